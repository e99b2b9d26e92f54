// The play helpers (PimoUtils.*); the folder's entry calls the groups in registration order.
#include "play/PlayTypes.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "play/InputUtil.h"
#include "play/MathUtil.h"
#include "play/Particle2DTypes.h"
#include "play/TransformExtension.h"

namespace sprout {
namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Transform;
using engine::Value;
using engine::ValueList;

// The shuffled list travels back as the return value, so a script uses the result and does not
// expect its argument to change.
ValueList randomSort(ValueList items) { return MathUtil::RandomSort(items); }
// Both rectangles are taken by value, so whatever normalising the test does stays in these copies.
bool intersect(Rect a, Rect b) { return MathUtil::Intersect(a, b); }
// Rectangles reach scripts as copies, so the normalised one is handed back.
Rect flipNegative(Rect r) {
  // Works in place on the local copy. A rectangle with x 10 and width -4 covers 6 to 10, so it
  // comes back as x 6 and width 4.
  MathUtil::FlipNegative(r);
  return r;
}

// Turns the pointer a script hands over into a reference, throwing a readable error for nil before
// anything can dereference it.
template <class T>
T& required(T* t) {
  if (!t) throw engine::ArgumentError("expected a transform, got nil");
  return *t;
}

// The static form takes the transform first: TransformExtension.SetPosX(t, x).
template <class T, void (*F)(T&, float)>
void staticSetter(T* t, float v) {
  // F is a template argument, so each setter gets its own plain function whose address fits a
  // table row without any captured state. The nil check finishes before F is entered.
  F(required(t), v);
}

void registerMath(engine::Registry& r) {
  r.cls<MathUtil>("PimoUtils.MathUtil")
      .doc("Random order and rectangle overlap.")
      .staticMethod("RandomSort", &randomSort)
      .doc("A new array with the same elements in random order.")
      .staticMethod("Intersect", &intersect)
      .doc("Whether the rectangles overlap, after normalising negative sizes; shared edges do not.")
      .staticMethod("FlipNegative", &flipNegative)
      .doc("The same area with non-negative width and height.");
}

// isOnUI is a static field, one flag shared by all scripts, and both checks consult it before
// doing any hit testing.
void registerInput(engine::Registry& r) {
  r.cls<InputUtil>("PimoUtils.InputUtil")
      .doc("Whether the pointer is over the UI.")
      .staticField("isOnUI", &InputUtil::isOnUI)
      .doc("Set by scripts: while true the pointer counts as over the UI.")
      .staticMethod("CheckMouseOnUI", &InputUtil::CheckMouseOnUI)
      .doc("isOnUI, else whether the mouse or any finger is over a UI element.")
      .staticMethod("IsPointerOverGameObject", &InputUtil::IsPointerOverGameObject)
      .doc("isOnUI, else whether the canvas's UI hit tester finds an element at the screen position.");
}

// One row describes a setter in its two script forms under one name. The reference form serves
// t:SetPosX(x), where the object is already there; the pointer form takes the transform as an
// argument and so has to cope with nil.
struct Setter {
  const char* name;
  void (*transform)(Transform&, float);
  void (*staticForm)(Transform*, float);
  const char* doc;
};

// A separate type because a pointer to a function taking RectTransform& does not convert to one
// taking Transform&, whatever the relation between the classes.
struct RectSetter {
  const char* name;
  void (*transform)(RectTransform&, float);
  void (*staticForm)(RectTransform*, float);
  const char* doc;
};

using X = TransformExtension;

// Every row names its setter twice, directly and as the template argument. The two must agree: a
// mismatch still compiles, but the method and the static form would then set different
// coordinates.
const Setter kSetters[] = {
    {"SetPosX", &X::SetPosX, &staticSetter<Transform, &X::SetPosX>, "Sets x of the world position."},
    {"SetPosY", &X::SetPosY, &staticSetter<Transform, &X::SetPosY>, "Sets y of the world position."},
    {"SetPosZ", &X::SetPosZ, &staticSetter<Transform, &X::SetPosZ>, "Sets z of the world position."},
    {"SetLocalPosX", &X::SetLocalPosX, &staticSetter<Transform, &X::SetLocalPosX>,
     "Sets x of the local position."},
    {"SetLocalPosY", &X::SetLocalPosY, &staticSetter<Transform, &X::SetLocalPosY>,
     "Sets y of the local position."},
    {"SetLocalPosZ", &X::SetLocalPosZ, &staticSetter<Transform, &X::SetLocalPosZ>,
     "Sets z of the local position."},
    {"SetLocalScaleX", &X::SetLocalScaleX, &staticSetter<Transform, &X::SetLocalScaleX>,
     "Sets x of the local scale."},
    {"SetLocalScaleY", &X::SetLocalScaleY, &staticSetter<Transform, &X::SetLocalScaleY>,
     "Sets y of the local scale."},
    {"SetLocalScaleZ", &X::SetLocalScaleZ, &staticSetter<Transform, &X::SetLocalScaleZ>,
     "Sets z of the local scale."},
};

// These need the rectangle's own data, so they are offered as methods on RectTransform only.
const RectSetter kRectSetters[] = {
    {"SetAnchoredPosX", &X::SetAnchoredPosX, &staticSetter<RectTransform, &X::SetAnchoredPosX>,
     "Sets x of the anchored position."},
    {"SetAnchoredPosY", &X::SetAnchoredPosY, &staticSetter<RectTransform, &X::SetAnchoredPosY>,
     "Sets y of the anchored position."},
    {"SetWidth", &X::SetWidth, &staticSetter<RectTransform, &X::SetWidth>, "Sets x of the size delta."},
    {"SetHeight", &X::SetHeight, &staticSetter<RectTransform, &X::SetHeight>, "Sets y of the size delta."},
};

// Walks both tables and registers each row twice. The SetPosX row yields
// TransformExtension.SetPosX(t, 3) and t:SetPosX(3), both ending in the same C++ function.
void registerTransformExtension(engine::Registry& r) {
  auto statics = r.cls<TransformExtension>("PimoUtils.TransformExtension")
                     .doc("Setters of one coordinate; also methods of transforms (t:SetPosX(x)).");
  auto transform = r.cls<Transform>("Engine.Transform");
  for (const Setter& s : kSetters) {
    statics.staticMethod(s.name, s.staticForm).doc(s.doc);
    transform.method(s.name, s.transform).doc(s.doc);
  }
  auto rect = r.cls<RectTransform>("Engine.RectTransform");
  // The static forms of this table join those of the first on the same class, so names have to be
  // unique across both tables: nine there and four here make thirteen statics.
  for (const RectSetter& s : kRectSetters) {
    statics.staticMethod(s.name, s.staticForm).doc(s.doc);
    rect.method(s.name, s.transform).doc(s.doc);
  }
}

}  // namespace

// The folder's single entry point. Nothing registers itself, so a new group needs its call added
// here. The first three helpers are private to this file; the other four are defined elsewhere.
void RegisterPlayTypes(engine::Registry& r) {
  registerMath(r);
  registerInput(r);
  registerTransformExtension(r);
  RegisterPlayPaintTypes(r);
  RegisterPlayCheckTypes(r);
  RegisterPlaySpriteTypes(r);
  RegisterParticle2DTypes(r);
}

}  // namespace sprout
