#include "shell/JsonRecordReader.h"

#include <limits>

namespace sprout {

bool JsonRecordReader::ParseObject(const std::string& text, nlohmann::json* object, std::string* error) {
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    if (error) *error = "invalid JSON";
    // The parser's own message says where; it costs a second pass only on bad input.
    try {
      nlohmann::json again = nlohmann::json::parse(text);
      (void)again;
    } catch (const nlohmann::json::parse_error& e) {
      if (error) *error = e.what();
    }
    return false;
  }
  if (!parsed.is_object()) {
    if (error) *error = "JSON text is not an object";
    return false;
  }
  *object = std::move(parsed);
  return true;
}

const nlohmann::json* JsonRecordReader::find(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

bool JsonRecordReader::typeError(const char* name, const char* expected, std::string* error) {
  if (error) *error = std::string("member \"") + name + "\" is not " + expected;
  return false;
}

bool JsonRecordReader::Read(const nlohmann::json& object, const char* name, int* field, std::string* error) {
  const nlohmann::json* member = find(object, name);
  if (!member) return true;
  if (member->is_number_integer()) {
    const bool fits = member->is_number_unsigned()
                          ? member->get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<int>::max()}
                          : member->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                member->get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (fits) {
      *field = static_cast<int>(member->get<std::int64_t>());
      return true;
    }
    return typeError(name, "a 32-bit integer", error);
  }
  return typeError(name, "an integer", error);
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
