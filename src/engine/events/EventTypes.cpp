// What scripts see of pointer routing. Event data reach handlers as Engine.PointerEventData; the
// objects it names are read through their ids, so data kept past the event never points at a
// destroyed object.
#include "engine/events/EventTypes.h"

#include "engine/events/EventSystem.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// The record starts with the struct's defaults: pointer id -1, left button, no objects. It is not
// among the event system's own records, so routing never updates it.
std::shared_ptr<PointerEventData> newPointerEventData() { return std::make_shared<PointerEventData>(); }

// Asks for the front of the list at each call, so the answer changes as soon as the first event
// system is disabled.
EventSystem* currentEventSystem() { return EventSystem::current(); }
// An id that has no record, such as a finger that never touched, gives false. A lifted finger
// keeps its last answer until the next routing pass.
bool overGameObject(EventSystem& e, int pointerId) { return e.IsPointerOverGameObject(pointerId); }
// Copied because routing overwrites the pointer's current hit every frame; a script that keeps the
// result would otherwise see it change.
std::shared_ptr<RaycastResult> currentRaycast(PointerEventData& d) {
  return std::make_shared<RaycastResult>(d.pointerCurrentRaycast);
}
// The source is written only at a press, so between presses this still describes the last one, and
// before the first it is a default result.
std::shared_ptr<RaycastResult> pressRaycast(PointerEventData& d) {
  return std::make_shared<RaycastResult>(d.pointerPressRaycast);
}
// Goes through liveObject rather than the raw gameObject field, since a script may ask long after
// the object was destroyed.
SceneObject* hitObject(RaycastResult& r) { return r.liveObject(); }
// Can turn from true to false on the same result, once the object is destroyed.
bool hitValid(RaycastResult& r) { return r.liveObject() != nullptr; }

}  // namespace

void RegisterEventTypes(Registry& r) {
  // The numbers repeat those of the C++ enum and must change together with it. Routing itself only
  // ever sets Left.
  r.enumeration<PointerButton>("Engine.PointerButton", {{"Left", 0}, {"Right", 1}, {"Middle", 2}});
  // The raw object pointer, its id and the raycaster are left unbound; scripts reach the object
  // through GetGameObject. Results obtained from event data are copies, so writing a field there
  // does not affect routing.
  r.cls<RaycastResult>("Engine.RaycastResult")
      .doc("One object under a pointer: what was hit, where, and how it sorts.")
      .method("GetGameObject", &hitObject)
      .doc("The object hit; nil when there was none or it has been destroyed.")
      .method("IsValid", &hitValid)
      .doc("True when the result names an object that still exists.")
      .field("worldPosition", &RaycastResult::worldPosition)
      .doc("The hit point in world space.")
      .field("worldNormal", &RaycastResult::worldNormal)
      .doc("The surface normal at the hit point (zero for UI hits).")
      .field("screenPosition", &RaycastResult::screenPosition)
      .doc("The pointer's screen position in pixels, (0, 0) bottom left.")
      .field("distance", &RaycastResult::distance)
      .doc("Distance from the event camera in world units.")
      .field("sortingLayer", &RaycastResult::sortingLayer)
      .doc("Sorting layer value of the hit.")
      .field("sortingOrder", &RaycastResult::sortingOrder)
      .doc("Order in the sorting layer of the hit.")
      .field("depth", &RaycastResult::depth)
      .doc("UI hits: the graphic's drawing depth; higher is in front.");
  // Handlers get the pointer's own record, so writes to its fields steer routing: clearing
  // eligibleForClick in OnPointerDown, for instance, suppresses the click. Each press sets
  // eligibleForClick, dragging and useDragThreshold afresh, so such a change lasts for one press
  // at most. The objects are bound as properties with just a getter that resolves the id, so a
  // script cannot put an object there that recordIds would then dereference.
  r.cls<PointerEventData>("Engine.PointerEventData")
      .doc("One pointer (a finger or the mouse) as the event system routes it.")
      .staticMethod("New", &newPointerEventData)
      .doc("A left-button pointer at no position, for scripts that drive drag handlers themselves.")
      .field("pointerId", &PointerEventData::pointerId)
      .doc("The finger id, or -1 for the left mouse button.")
      .field("button", &PointerEventData::button)
      .doc("The mouse button, an Engine.PointerButton (Left for fingers).")
      .field("position", &PointerEventData::position)
      .doc("Screen position in pixels, (0, 0) bottom left.")
      .field("delta", &PointerEventData::delta)
      .doc("Movement since the last frame in pixels.")
      .field("pressPosition", &PointerEventData::pressPosition)
      .doc("Where the current press began.")
      .field("scrollDelta", &PointerEventData::scrollDelta)
      .doc("The mouse wheel's movement this frame.")
      .field("clickCount", &PointerEventData::clickCount)
      .doc("Presses of the same object in a row, each within 0.3 s of the last.")
      .field("clickTime", &PointerEventData::clickTime)
      .doc("Unscaled time of the last press, seconds.")
      .field("eligibleForClick", &PointerEventData::eligibleForClick)
      .doc("True while a release would be a click (cleared once a drag begins).")
      .field("dragging", &PointerEventData::dragging)
      .doc("True while a drag is in progress; a handler may set it to start one at once.")
      .field("useDragThreshold", &PointerEventData::useDragThreshold)
      .doc("False makes a drag begin at the first move (set it in OnInitializePotentialDrag).")
      .field("used", &PointerEventData::used)
      .doc("A handler may mark the event used.")
      .property("pointerEnter", &PointerEventData::liveEnter)
      .doc("The object the pointer is over; nil when none.")
      .property("pointerPress", &PointerEventData::livePress)
      .doc("The object that received the press; nil when none.")
      .property("rawPointerPress", &PointerEventData::liveRawPress)
      .doc("The object under the pointer at the press, handler or not.")
      .property("lastPress", &PointerEventData::liveLastPress)
      .doc("The object that received the previous press.")
      .property("pointerDrag", &PointerEventData::liveDrag)
      .doc("The object being dragged (or that would be); nil when none.")
      .property("worldPosition", &PointerEventData::worldPosition)
      .doc("World position of the current raycast hit.")
      .method("GetCurrentRaycast", &currentRaycast)
      .doc("A copy of the topmost hit under the pointer this frame.")
      .method("GetPressRaycast", &pressRaycast)
      .doc("A copy of the topmost hit at the press.");
  // The threshold is read again whenever a drag might begin, so a script's change applies to a
  // press already under way; 0 starts a drag at the first movement. The default argument has to be
  // given here, because overGameObject takes its id without one, and it must stay equal to
  // kMousePointerId.
  r.cls<EventSystem>("Engine.EventSystem")
      .doc("Routes pointer events to the topmost object under each pointer, every frame before the updates.")
      .base<Component>()
      .field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
      .doc("Pixels a pressed pointer must move before a drag begins (10 by default).")
      .staticProperty("current", &currentEventSystem)
      .doc("The first enabled event system; nil when there is none.")
      .method("IsPointerOverGameObject", &overGameObject, Defaults{Value(std::int64_t{-1})})
      .doc("Whether a UI graphic was under the pointer (finger id, or -1 the mouse) when last routed.");
}

}  // namespace engine
