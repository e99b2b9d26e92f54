// Narrowing numbers to integers, checked; shared by the JSON readers and the script converters.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>
#include <utility>

namespace engine {

// Every number that becomes a narrower integer goes through these: casting a NaN, an infinity or
// a value outside the target's range is undefined, and a wrapped index picks the wrong object.
// Doubles truncate toward zero, as a cast does.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) std::optional<T> IntegerFrom(double d) {
  if (!std::isfinite(d)) return std::nullopt;
  double t = std::trunc(d);
  // Both bounds are powers of two (or zero), so they are exact doubles.
  const double low = static_cast<double>(std::numeric_limits<T>::min());
  const double high = std::ldexp(1.0, std::numeric_limits<T>::digits);
  if (t < low || t >= high) return std::nullopt;
  return static_cast<T>(t);
}
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) std::optional<T> IntegerFrom(std::int64_t i) {
  if (!std::in_range<T>(i)) return std::nullopt;
  return static_cast<T>(i);
}
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) std::optional<T> IntegerFrom(std::uint64_t i) {
  if (!std::in_range<T>(i)) return std::nullopt;
  return static_cast<T>(i);
}
// A JSON number as T; nullopt for other JSON types and numbers that do not fit. With
// `integralOnly`, 2.0 is accepted and 2.5 is not.
template <class T>
std::optional<T> IntegerFromJson(const nlohmann::json& j, bool integralOnly = false) {
  if (j.is_number_unsigned()) return IntegerFrom<T>(j.get<std::uint64_t>());
  if (j.is_number_integer()) return IntegerFrom<T>(j.get<std::int64_t>());
  if (!j.is_number_float()) return std::nullopt;
  double d = j.get<double>();
  if (integralOnly && std::trunc(d) != d) return std::nullopt;
  return IntegerFrom<T>(d);
}
}  // namespace engine
