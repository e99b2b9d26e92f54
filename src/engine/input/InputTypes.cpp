// What scripts see of the pointer state. A touch crosses as an Engine.Touch copy of this frame's.
#include "engine/input/InputTypes.h"

#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"

namespace engine {
namespace {

// The result is a new Touch on every call, so a script may keep it across frames or change its
// fields without touching the input state, and two calls for the same index give two separate
// objects. The index is not checked here; an error from Input::GetTouch passes straight through to
// the caller.
std::shared_ptr<Touch> getTouch(int index) { return std::make_shared<Touch>(Input::GetTouch(index)); }

}  // namespace

// In each chain a doc text belongs to the entry registered just before it, so a new field or
// method has to go in together with its own text, not between another entry and its text.
void RegisterInputTypes(Registry& r) {
  // These numbers repeat the values of the TouchPhase enum by hand, so a phase added or renumbered
  // there has to be changed here too.
  r.enumeration<TouchPhase>("Engine.TouchPhase",
                            {{"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3}, {"Canceled", 4}});
  r.cls<Touch>("Engine.Touch")
      .doc("One finger on the screen in this frame.")
      .field("fingerId", &Touch::fingerId)
      .doc("The finger's id, the same while it stays down.")
      .field("position", &Touch::position)
      .doc("Screen position in pixels, (0, 0) bottom left.")
      .field("deltaPosition", &Touch::deltaPosition)
      .doc("Movement since the last frame in pixels.")
      .field("phase", &Touch::phase)
      .doc("An Engine.TouchPhase: Began in the frame it went down, Ended in the frame it lifted.")
      .field("tapCount", &Touch::tapCount)
      .doc("Taps in this sequence (1).");
  // GetTouch is bound to the local wrapper, not to Input::GetTouch, so that scripts receive a
  // shared object. Only multiTouchEnabled is given a setter.
  r.cls<Input>("Engine.Input")
      .doc("The mouse and the touches of this frame, sampled before the per-frame updates.")
      .staticProperty("mousePosition", &Input::mousePosition)
      .doc("The mouse in screen pixels, (0, 0) bottom left; follows the first finger.")
      .staticMethod("GetMouseButton", &Input::GetMouseButton)
      .doc("True while the button (0 left, 1 right, 2 middle) is held; the first finger holds button 0.")
      .staticMethod("GetMouseButtonDown", &Input::GetMouseButtonDown)
      .doc("True in the frame the button went down.")
      .staticMethod("GetMouseButtonUp", &Input::GetMouseButtonUp)
      .doc("True in the frame the button was released.")
      .staticProperty("mouseScrollDelta", &Input::mouseScrollDelta)
      .doc("The mouse wheel's movement this frame; y is positive away from the user.")
      .staticProperty("touchCount", &Input::touchCount)
      .doc("Fingers on the screen this frame, those lifted in it included.")
      .staticMethod("GetTouch", &getTouch)
      .doc("The touch at this index (0..touchCount-1); raises outside that range.")
      .staticProperty("multiTouchEnabled", &Input::multiTouchEnabled, &Input::setMultiTouchEnabled)
      .doc("When false, a second finger is ignored while one is down (true by default).")
      .staticProperty("touchSupported", &Input::touchSupported)
      .doc("True on a phone or tablet, or once a finger has touched.");
}

}  // namespace engine
