// Reads the plain records that arrive as JSON text (the packaged configuration, server lists from
// the native SDK). Members are matched by name; a missing member keeps the record's default and an
// unknown one is ignored. A member of the wrong JSON type fails the read (the caller decides
// whether that rejects the record or keeps the member's default). Integer members take any
// integral number that fits, 2.0 included.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class JsonRecordReader {
 public:
  // Parses `text` as one JSON object (nesting limited). The failure says why, whatever the cause
  // (syntax, a number beyond double range, depth).
  static engine::Result<nlohmann::json> ParseObject(const std::string& text);

  // Each reader leaves `field` untouched when the member is absent (or null) and fails, naming the
  // member, when it has another type.
  static engine::Status Read(const nlohmann::json& object, const char* name, int* field);
  static engine::Status Read(const nlohmann::json& object, const char* name, bool* field);
  static engine::Status Read(const nlohmann::json& object, const char* name, std::string* field);
  // An array member: `element(entry, &value)` returns a Status for each entry; a failure fails the
  // read and leaves `field` untouched.
  template <class T, class ReadElement>
  static engine::Status ReadArray(const nlohmann::json& object, const char* name, std::vector<T>* field,
                                  ReadElement element) {
    const nlohmann::json* member = find(object, name);
    if (!member) return engine::Ok();
    if (!member->is_array()) return typeError(name, "an array");
    std::vector<T> values;
    for (const auto& entry : *member) {
      T value{};
      if (engine::Status read = element(entry, &value); !read) return read;
      values.push_back(std::move(value));
    }
    *field = std::move(values);
    return engine::Ok();
  }

 private:
  static const nlohmann::json* find(const nlohmann::json& object, const char* name);
  static engine::Error typeError(const char* name, const char* expected);
};

}  // namespace engine
