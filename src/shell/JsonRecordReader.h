// Reads the plain records that arrive as JSON text (the packaged configuration, server lists from
// the native SDK). Members are matched by name; a missing member keeps the record's default and an
// unknown one is ignored. A member of the wrong JSON type fails the read (the caller decides
// whether that rejects the record or keeps the member's default). Integer members take any
// integral number that fits, 2.0 included.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sprout {

class JsonRecordReader {
 public:
  // Parses `text` as one JSON object (nesting limited). On failure `error` says why, whatever the
  // cause (syntax, a number beyond double range, depth), and false is returned.
  static bool ParseObject(const std::string& text, nlohmann::json* object, std::string* error);

  // Each reader leaves `field` untouched when the member is absent (or null) and returns false,
  // with `error` naming the member, when it has another type.
  static bool Read(const nlohmann::json& object, const char* name, int* field, std::string* error);
  static bool Read(const nlohmann::json& object, const char* name, bool* field, std::string* error);
  static bool Read(const nlohmann::json& object, const char* name, std::string* field, std::string* error);
  // An array member: `element` is called for each entry; it returns false to fail the read.
  template <class T, class ReadElement>
  static bool ReadArray(const nlohmann::json& object, const char* name, std::vector<T>* field,
                        ReadElement element, std::string* error) {
    const nlohmann::json* member = find(object, name);
    if (!member) return true;
    if (!member->is_array()) return typeError(name, "an array", error);
    std::vector<T> values;
    for (const auto& entry : *member) {
      T value{};
      if (!element(entry, &value, error)) return false;
      values.push_back(std::move(value));
    }
    *field = std::move(values);
    return true;
  }

 private:
  static const nlohmann::json* find(const nlohmann::json& object, const char* name);
  static bool typeError(const char* name, const char* expected, std::string* error);
};

}  // namespace sprout
