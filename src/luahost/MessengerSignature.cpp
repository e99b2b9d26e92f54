#include "luahost/MessengerSignature.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/reflect/Convert.h"

namespace sprout {
namespace {

struct NamedType {
  const char* name;
  std::type_index type;
};

// A type added here also needs a branch in Fits; without one it falls to the last rule there,
// which takes only objects, assets and nil.
const std::vector<NamedType>& Known() {
  static const std::vector<NamedType> known = {
      {"string", typeid(std::string)},           {"int", typeid(int)},
      {"long", typeid(std::int64_t)},            {"float", typeid(float)},
      {"double", typeid(double)},                {"bool", typeid(bool)},
      {"Vector2", typeid(engine::Vector2)},      {"Vector3", typeid(engine::Vector3)},
      {"Vector4", typeid(engine::Vector4)},      {"Color", typeid(engine::Color)},
      {"Quaternion", typeid(engine::Quaternion)}, {"Rect", typeid(engine::Rect)},
      {"object", typeid(engine::Value)},
  };
  return known;
}

std::string TypeName(std::type_index type) {
  for (const NamedType& k : Known())
    if (k.type == type) return k.name;
  // Types outside the table print their registered name, or the implementation-defined type_info
  // name if none is registered.
  std::string registered = engine::RegisteredName(type);
  return registered.empty() ? type.name() : registered;
}

// What the listener can take without a conversion failing in the middle of a dispatch.
template <class T>
bool FitsInteger(const engine::Value& v) {
  if (v.kind() == engine::ValueKind::Int) return engine::IntegerFrom<T>(*v.get<std::int64_t>()).has_value();
  if (v.kind() != engine::ValueKind::Number) return false;
  double d = v.asNumber();
  return std::trunc(d) == d && engine::IntegerFrom<T>(d).has_value();
}

bool FitsFloat(double d) {
  return !std::isfinite(d) || std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

bool Fits(std::type_index type, const engine::Value& v) {
  using engine::ValueKind;
  ValueKind kind = v.kind();
  if (type == typeid(engine::Value)) return true;
  if (type == typeid(std::string)) return kind == ValueKind::String;
  if (type == typeid(bool)) return kind == ValueKind::Bool;
  if (type == typeid(double)) return v.isNumber();
  if (type == typeid(float)) return v.isNumber() && FitsFloat(v.asNumber());
  if (type == typeid(int)) return FitsInteger<int>(v);
  if (type == typeid(std::int64_t)) return FitsInteger<std::int64_t>(v);
  if (type == typeid(engine::Vector2)) return kind == ValueKind::Vector2;
  if (type == typeid(engine::Vector3)) return kind == ValueKind::Vector3;
  if (type == typeid(engine::Vector4)) return kind == ValueKind::Vector4;
  if (type == typeid(engine::Color)) return kind == ValueKind::Color;
  if (type == typeid(engine::Quaternion)) return kind == ValueKind::Quaternion;
  if (type == typeid(engine::Rect)) return kind == ValueKind::Rect;
  return kind == ValueKind::Object || kind == ValueKind::Asset || kind == ValueKind::Nil;
}

}  // namespace

MessengerSignature MessengerSignature::FromNames(const std::vector<std::string>& names) {
  MessengerSignature s;
  for (const std::string& name : names) {
    bool found = false;
    for (const NamedType& k : Known())
      if (name == k.name) {
        s.types.push_back(k.type);
        found = true;
        break;
      }
    if (!found) throw engine::ArgumentError("unknown listener argument type '" + name + "'");
  }
  if (s.types.size() > 3) throw engine::ArgumentError("listeners take at most 3 arguments");
  return s;
}

std::string MessengerSignature::Name() const {
  if (types.empty()) return "Callback";
  std::string name = "Callback<";
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (i) name += ",";
    name += TypeName(types[i]);
  }
  return name + ">";
}

bool MessengerSignature::Accepts(const engine::ValueList& args) const {
  // The counts must agree first because the loop uses one index for both lists. An empty signature
  // therefore accepts only an empty argument list.
  if (args.size() != types.size()) return false;
  for (std::size_t i = 0; i < args.size(); ++i)
    if (!Fits(types[i], args[i])) return false;
  return true;
}

}  // namespace sprout
