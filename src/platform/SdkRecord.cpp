/*
 * Turns JSON text into a record, failing with the parser's error or, for an array, number or other
 * non-object, with the type found.
 */
#include "platform/SdkRecord.h"

#include "engine/core/JsonInput.h"

namespace sprout {

engine::Result<SdkRecord> SdkRecord::Parse(const std::string& text) {
  auto parsed = engine::ParseJsonInput(text);
  if (!parsed) return engine::Fail(parsed.error());
  if (!parsed->is_object()) return engine::Fail("expected a JSON object, got " + std::string(parsed->type_name()));
  return SdkRecord(std::move(*parsed));
}

}  // namespace sprout
