// The records the native SDK sends as JSON text with its callback messages (ad reports, rewards,
// the microphone, picked pictures). A missing or null member keeps the record's default.
#pragma once

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/reflect/Convert.h"

namespace sprout {

class SdkRecord {
 public:
  // The text as one JSON object; throws with the reason when it is not one.
  static nlohmann::json Parse(const std::string& text);

  // An integer member must be integral-valued or a fraction within range (truncated); one out of
  // range throws instead of being cast.
  template <class T>
  static void Read(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if constexpr (std::is_integral_v<T>) {
      auto value = engine::IntegerFromJson<T>(*it);
      if (!value)
        throw std::runtime_error(fmt::format("\"{}\" is not an integer in range: {}", key, it->dump()));
      out = *value;
    } else {
      out = it->get<T>();
    }
  }
};

}  // namespace sprout
