/*
 * Parses text into a JSON object and copies single members into typed fields. The Read overloads
 * share one path: find the member, treat absence as success, check the JSON type, then assign, so
 * a failed read leaves the field as it was. Error pointers may be null, in which case the reason
 * is dropped.
 */
#include "shell/JsonRecordReader.h"

#include "engine/core/JsonInput.h"
#include "engine/reflect/Convert.h"

namespace sprout {

bool JsonRecordReader::ParseObject(const std::string& text, nlohmann::json* object, std::string* error) {
  auto parsed = engine::ParseJsonInput(text);
  if (!parsed) {
    if (error) *error = parsed.error();
    return false;
  }
  if (!parsed->is_object()) {
    if (error) *error = "JSON text is not an object";
    return false;
  }
  *object = std::move(*parsed);
  return true;
}

const nlohmann::json* JsonRecordReader::find(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  // An explicit null counts as absent, so {"resVersion": null} keeps the default without an error.
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

bool JsonRecordReader::typeError(const char* name, const char* expected, std::string* error) {
  if (error) *error = std::string("member \"") + name + "\" is not " + expected;
  // The constant false lets a reader report and fail in a single return statement.
  return false;
}

bool JsonRecordReader::Read(const nlohmann::json& object, const char* name, int* field, std::string* error) {
  const nlohmann::json* member = find(object, name);
  if (!member) return true;
  // true or "2" fails here; 2.5 and 3000000000 are numbers, so they pass and are refused by the
  // conversion below, with the other message.
  if (!member->is_number()) return typeError(name, "an integer", error);
  // Writers that keep every number as a double send 2.0 for 2.
  auto value = engine::IntegerFromJson<int>(*member, /*integralOnly=*/true);
  if (!value) return typeError(name, "a 32-bit integer", error);
  *field = *value;
  return true;
}

bool JsonRecordReader::Read(const nlohmann::json& object, const char* name, bool* field, std::string* error) {
  const nlohmann::json* member = find(object, name);
  if (!member) return true;
  if (!member->is_boolean()) return typeError(name, "a boolean", error);
  *field = member->get<bool>();
  return true;
}

bool JsonRecordReader::Read(const nlohmann::json& object, const char* name, std::string* field,
                            std::string* error) {
  const nlohmann::json* member = find(object, name);
  if (!member) return true;
  if (!member->is_string()) return typeError(name, "a string", error);
  *field = member->get<std::string>();
  return true;
}

}  // namespace sprout
