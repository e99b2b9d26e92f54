// The records the native SDK sends as JSON text with its callback messages (ad reports, rewards,
// the microphone, picked pictures). A missing or null member keeps the record's default.
#pragma once

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Result.h"
#include "engine/reflect/Convert.h"

namespace sprout {

class SdkRecord {
 public:
  // The text as one JSON object, or why it is not one.
  static engine::Result<SdkRecord> Parse(const std::string& text);

  // Reads the member into `field`, unless an earlier read failed. An integer member takes any
  // number that fits (a fraction is cut toward zero); one that does not fit fails instead of
  // being cast.
  template <class T>
  SdkRecord& Read(const char* key, T* field) {
    if (!status_) return *this;
    auto it = object_.find(key);
    if (it == object_.end() || it->is_null()) return *this;
    if constexpr (std::is_integral_v<T>) {
      auto value = engine::IntegerFromJson<T>(*it);
      if (!value) {
        status_ = engine::Fail(fmt::format("\"{}\" is not an integer in range: {}", key, it->dump()));
        return *this;
      }
      *field = *value;
    } else {
      try {
        *field = it->get<T>();
      } catch (const nlohmann::json::exception& e) {
        status_ = engine::Fail(e.what());
      }
    }
    return *this;
  }

  // Ok, or the first read that failed.
  const engine::Status& status() const { return status_; }

 private:
  explicit SdkRecord(nlohmann::json object) : object_(std::move(object)) {}

  nlohmann::json object_;
  engine::Status status_;
};

}  // namespace sprout
