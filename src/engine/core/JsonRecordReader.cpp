/*
 * Copies typed members of a JSON object into a caller's fields. ParseObject supplies the object,
 * and the Read overloads look members up through find. An absent or null member succeeds and
 * leaves the field as it was, so defaults must be set beforehand. A wrong type gives an error
 * naming the member, with the field again untouched.
 */
#include "engine/core/JsonRecordReader.h"

#include "engine/core/JsonInput.h"
#include "engine/core/IntegerFrom.h"

namespace engine {

engine::Result<nlohmann::json> JsonRecordReader::ParseObject(const std::string& text) {
  auto parsed = engine::ParseJsonInput(text);
  if (!parsed) return engine::Fail(parsed.error());
  if (!parsed->is_object()) return engine::Fail("JSON text is not an object");
  return std::move(*parsed);
}

// The result points into object, so it must not outlive it.
const nlohmann::json* JsonRecordReader::find(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

engine::Error JsonRecordReader::typeError(const char* name, const char* expected) {
  return engine::Fail(std::string("member \"") + name + "\" is not " + expected);
}

engine::Status JsonRecordReader::Read(const nlohmann::json& object, const char* name, int* field) {
  const nlohmann::json* member = find(object, name);
  if (!member) return engine::Ok();
  if (!member->is_number()) return typeError(name, "an integer");
  // Writers that keep every number as a double send 2.0 for 2.
  auto value = engine::IntegerFromJson<int>(*member, /*integralOnly=*/true);
  // Fractions and values out of range end here: 2.5 and 3000000000 are numbers, but neither fits
  // an int.
  if (!value) return typeError(name, "a 32-bit integer");
  *field = *value;
  return engine::Ok();
}

engine::Status JsonRecordReader::Read(const nlohmann::json& object, const char* name, bool* field) {
  const nlohmann::json* member = find(object, name);
  if (!member) return engine::Ok();
  if (!member->is_boolean()) return typeError(name, "a boolean");
  *field = member->get<bool>();
  return engine::Ok();
}

engine::Status JsonRecordReader::Read(const nlohmann::json& object, const char* name, std::string* field) {
  const nlohmann::json* member = find(object, name);
  if (!member) return engine::Ok();
  if (!member->is_string()) return typeError(name, "a string");
  *field = member->get<std::string>();
  return engine::Ok();
}

}  // namespace engine
