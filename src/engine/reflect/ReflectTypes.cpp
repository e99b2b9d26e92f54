// What scripts see of the value types the converters carry as objects.
#include "engine/reflect/ReflectTypes.h"

#include <memory>

#include "engine/math/Gradient.h"
#include "engine/reflect/GradientValue.h"
#include "engine/reflect/Registry.h"

namespace engine {
namespace {

std::shared_ptr<Gradient> newGradient() { return std::make_shared<Gradient>(); }
// Parses into a separate gradient first, so a bad key throws before `g` is touched. Only the keys
// are copied over, which leaves the mode of `g` as it was; a nil list brings the default keys.
void setKeys(Gradient& g, Value colorKeys, Value alphaKeys) {
  Gradient parsed = GradientFromMap(ValueMap{{"colorKeys", colorKeys}, {"alphaKeys", alphaKeys}});
  g.SetKeys(parsed.colorKeys(), parsed.alphaKeys());
}

}  // namespace

// Each `doc` describes the entry just before it. GradientMode is registered first, so the `mode`
// field can be described by its script name and set as "Fixed" or 1.
void RegisterReflectTypes(Registry& r) {
  r.enumeration<GradientMode>("Engine.GradientMode", {{"Blend", 0}, {"Fixed", 1}});
  r.cls<Gradient>("Engine.Gradient")
      .doc("A colour ramp over 0..1 made of colour keys and alpha keys.")
      .staticMethod("New", &newGradient)
      .doc("White and opaque from 0 to 1.")
      .method("Evaluate", &Gradient::Evaluate)
      .doc("The colour at this time (clamped to 0..1).")
      .method("SetKeys", &setKeys)
      .doc("Replaces the keys: lists of {color = Color, time = t} and {alpha = a, time = t}.")
      .field("mode", &Gradient::mode)
      .doc("Blend interpolates between keys; Fixed holds each key's value up to its time.");
}

}  // namespace engine
