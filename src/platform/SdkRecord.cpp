#include "platform/SdkRecord.h"

#include "engine/core/JsonInput.h"

namespace sprout {

nlohmann::json SdkRecord::Parse(const std::string& text) {
  auto parsed = engine::ParseJsonInput(text);
  if (!parsed) throw std::runtime_error(parsed.error());
  nlohmann::json j = std::move(*parsed);
  if (!j.is_object()) throw std::runtime_error("expected a JSON object, got " + std::string(j.type_name()));
  return j;
}

}  // namespace sprout
