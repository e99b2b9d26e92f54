/*
 * Converts the dynamic value to concrete types without failing on a mismatch: each conversion
 * tries the alternatives it can use and otherwise falls back to a neutral result such as 0, an
 * empty container or null. Equality and kind names are defined here too.
 */
#include "engine/core/Value.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

// Out of line: Value is complete only here, which clang needs for the returned vector.
std::vector<Value> Callable::CallOrThrow(const std::vector<Value>& args) { return Call(args); }

// Only nil, false and numeric zero are false; an empty string or list counts as true.
bool Value::asBool() const {
  if (auto b = get<bool>()) return *b;
  if (auto i = get<std::int64_t>()) return *i != 0;
  if (auto d = get<double>()) return *d != 0;
  return !isNil();
}

std::int64_t Value::asInt() const {
  if (auto i = get<std::int64_t>()) return *i;
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  if (auto d = get<double>()) return static_cast<std::int64_t>(std::llround(*d));
  if (auto b = get<bool>()) return *b ? 1 : 0;
  return 0;
}

double Value::asNumber() const {
  if (auto d = get<double>()) return *d;
  if (auto i = get<std::int64_t>()) return static_cast<double>(*i);
  if (auto b = get<bool>()) return *b ? 1 : 0;
  return 0;
}

std::string Value::asString() const {
  if (auto s = get<std::string>()) return *s;
  if (auto i = get<std::int64_t>()) return fmt::format("{}", *i);
  if (auto d = get<double>()) return fmt::format("{}", *d);
  if (auto b = get<bool>()) return *b ? "true" : "false";
  return {};
}

const ValueList& Value::asList() const {
  // The static gives the returned reference something to refer to when there is no list.
  static const ValueList empty;
  if (auto l = get<std::shared_ptr<ValueList>>()) return **l;
  return empty;
}

const ValueMap& Value::asMap() const {
  static const ValueMap empty;
  if (auto m = get<std::shared_ptr<ValueMap>>()) return **m;
  return empty;
}

std::shared_ptr<Callable> Value::asFunction() const {
  if (auto f = get<std::shared_ptr<Callable>>()) return *f;
  return nullptr;
}

bool Value::operator==(const Value& other) const {
  // Lists and maps compare by content; the variant's own comparison would only compare their
  // shared pointers, as it does for functions. Different kinds are never equal, so int 1 differs
  // from number 1.0.
  if (kind() == ValueKind::List && other.kind() == ValueKind::List) return asList() == other.asList();
  if (kind() == ValueKind::Map && other.kind() == ValueKind::Map) return asMap() == other.asMap();
  return v_ == other.v_;
}

const char* ValueKindName(ValueKind kind) {
  // Indexed by the enum's value, so the order must follow ValueKind, which in turn follows the
  // alternatives of Value::Storage.
  static const char* names[] = {"nil",     "bool",       "int",   "number", "string", "Vector2", "Vector3",
                                "Vector4", "Quaternion", "Color", "Rect",   "object", "asset",   "list", "function",
                                "map"};
  return names[static_cast<int>(kind)];
}

}  // namespace engine
