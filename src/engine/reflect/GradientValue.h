// Gradients as templates and scripts write them:
//   {"mode": "Blend", "colorKeys": [{"color": [1, 0, 0, 1], "time": 0}, ...],
//    "alphaKeys": [{"alpha": 1, "time": 0}, ...]}
// Missing members keep the default gradient's. A gradient field of a component reads back to
// scripts as an Engine.Gradient of its own (a copy: changing it changes nothing until written back).
#pragma once

#include <memory>

#include "engine/math/Gradient.h"
#include "engine/reflect/Convert.h"

namespace engine {

// ArgumentError naming the member for a key that is not an object with a number time and a colour
// (four numbers) or an alpha number.
Gradient GradientFromMap(const ValueMap& map);

template <>
struct Converter<Gradient> {
  static TypeDesc type() { return {TypeKind::Asset, RegisteredName(typeid(Gradient)), typeid(Gradient)}; }
  static Value to(const Gradient& g) { return AssetRef::Of(std::make_shared<Gradient>(g)); }
  static Gradient from(const Value& v) {
    if (v.isNil()) return Gradient();
    if (auto a = v.get<AssetRef>())
      if (auto g = a->as<Gradient>()) return *g;
    if (v.kind() == ValueKind::Map) return GradientFromMap(v.asMap());
    ThrowConversion(type(), v);
  }
};

}  // namespace engine
