/*
 * Describes the two drag components, the sprite layer input manager and its touch record to the
 * engine's registry, under the names scripts use. RegisterDragTypes enters the enumerations first
 * and then calls one function per group of classes; what both drags have in common goes through
 * registerShared, so it is spelled once and lands on each class. Small free functions stand
 * between scripts and methods where a signature needs adapting: an optional argument, an event
 * that may be nil, or a token for a subscribed check. The code keeps no state of its own; the
 * results go into the registry passed in.
 */
#include "play/DragTypes.h"

#include "engine/physics2d/Collider2D.h"
#include "engine/reflect/Registry.h"
#include "play/DragBehaviour.h"
#include "play/SpriteDrag.h"
#include "play/SpriteLayerInputManager.h"
#include "play/TouchEvent.h"
#include "play/UGUIDrag.h"

namespace sprout {
namespace {

// Turns a pointer to a DragBehaviour member into a pointer to the same member seen through T,
// which must derive from DragBehaviour. The caller names T and M is deduced, so
// Own<SpriteDrag>(&DragBehaviour::raycastDepth) yields a float SpriteDrag::*. Without the cast the
// type would be float DragBehaviour::*, since C++ types a member pointer by the class that
// declares the member, and a template deducing the class from it would find the base instead of T.
template <class T, class M>
M T::*Own(M DragBehaviour::*member) {
  return static_cast<M T::*>(member);
}

// The settings, state and callbacks both drag components have, registered on each.
template <class T>
void registerShared(engine::ClassBuilder<T>& b) {
  // The order of calls matters in these chains: a doc text goes to the entry registered just
  // before it, so a new entry and its doc are inserted as a pair. Both drag classes name
  // engine::Component as their registry base, not DragBehaviour, so the shared members have to be
  // entered on each. canDrag is a property and not a field because a write has to pass through
  // setCanDrag, which clears the press and drag flags on false.
  b.field("triggerPos", Own<T>(&DragBehaviour::triggerPos))
      .doc("Centre of the drop-target query; the dragged transform when not set.")
      .field("raycastDepth", Own<T>(&DragBehaviour::raycastDepth))
      .doc("The query covers colliders whose z lies in -raycastDepth..raycastDepth.")
      .field("isDragOriginPoint", Own<T>(&DragBehaviour::isDragOriginPoint))
      .doc("The origin follows the finger (plus dragOffset) instead of keeping the grab offset.")
      .field("dragOffset", Own<T>(&DragBehaviour::dragOffset))
      .doc("Offset of the origin from the finger.")
      .field("dragOffsetZ", Own<T>(&DragBehaviour::dragOffsetZ))
      .doc("Added to the world z while dragged.")
      .field("dragChangeScale", Own<T>(&DragBehaviour::dragChangeScale))
      .doc("Scale factor while dragged.")
      .field("dragChangeRotate", Own<T>(&DragBehaviour::dragChangeRotate))
      .doc("Degrees added to the local z rotation while dragged.")
      .field("triggerType", Own<T>(&DragBehaviour::triggerType))
      .doc("Shape of the drop-target query.")
      .field("triggerRadius", Own<T>(&DragBehaviour::triggerRadius))
      .doc("Radius of the Circle query.")
      .field("triggerRange", Own<T>(&DragBehaviour::triggerRange))
      .doc("Half extents of the Range box.")
      .field("sendHoverEvent", Own<T>(&DragBehaviour::sendHoverEvent))
      .doc("Run the drop-target query while dragging and on release.")
      .field("onHoverMethodName", Own<T>(&DragBehaviour::onHoverMethodName))
      .doc("Message to the targets under the trigger while dragging (\"OnHover\").")
      .field("onHoverOutMethodName", Own<T>(&DragBehaviour::onHoverOutMethodName))
      .doc("Message to the own object when nothing is under the trigger (\"OnHoverOut\").")
      .field("onDropMethodName", Own<T>(&DragBehaviour::onDropMethodName))
      .doc("Message to the targets under the trigger on release (\"OnDrop\").")
      .field("releaseAutoBack", Own<T>(&DragBehaviour::releaseAutoBack))
      .doc("Run the back effect on release.")
      .field("backEffect", Own<T>(&DragBehaviour::backEffect))
      .doc("The back effect.")
      .field("backDuring", Own<T>(&DragBehaviour::backDuring))
      .doc("Duration of the back effect in seconds.")
      .field("tweenEase", Own<T>(&DragBehaviour::tweenEase))
      .doc("Ease of the back tweens.")
      .property("isDragging", &DragBehaviour::isDragging)
      .doc("Pressed and dragging.")
      .property("canDrag", &DragBehaviour::canDrag, &DragBehaviour::setCanDrag)
      .doc("Writing false also ends the press and the drag.")
      .property("orginToTriggerOffset", &DragBehaviour::orginToTriggerOffset)
      .doc("The dragged transform's world position minus the trigger's.")
      .event("OnTweenStartAction", Own<T>(&DragBehaviour::OnTweenStartAction))
      .doc("(drag) when a back effect starts.")
      .event("OnHoverColliderOutAction", Own<T>(&DragBehaviour::OnHoverColliderOutAction))
      .doc("(drag) a drag frame with nothing under the trigger; replaces the message.")
      .event("OnHoverColliderAction", Own<T>(&DragBehaviour::OnHoverColliderAction))
      .doc("(drag, colliders) a drag frame's targets; replaces the messages.")
      .event("OnDropColliderAction", Own<T>(&DragBehaviour::OnDropColliderAction))
      .doc("(drag, colliders) the targets on release; replaces the messages.");
}

// Tokens count up from 1 and are not reused; an empty function is not stored and returns 0. Every
// stored check is called, but the last answer decides: false followed by true gives true.
int addValidCheck(SpriteDrag& d, std::function<bool()> check) { return d.DragValidCheckEvent.Add(std::move(check)); }
// An unknown token, 0 included, matches nothing and leaves the checks as they are. With checks 1,
// 2 and 3, removing 3 makes check 2 the one that decides.
void removeValidCheck(SpriteDrag& d, int token) { d.DragValidCheckEvent.Remove(token); }
// Joins the two ways of calling BackPosition into one script method. A script that leaves the
// argument out gets the nil default given at registration, which selects the configured effect;
// DragBackEffect::None is an effect like the others and takes the second branch.
void backPosition(SpriteDrag& d, engine::Value effect) {
  if (effect.isNil())
    d.BackPosition();
  else
    d.BackPosition(engine::FromValue<DragBackEffect>(effect));
}

// The builder has a name because the chain is broken in the middle: first the sprite's own
// settings, then registerShared, which needs the builder by reference, then the state, methods and
// events.
void registerSpriteDrag(engine::Registry& r) {
  auto b = r.cls<SpriteDrag>("PimoSprite.SpriteDrag");
  b.doc("Drags a sprite object with one finger and drops it on 2D targets or sends it back.")
      .base<engine::Component>()
      .field("dragTarget", &SpriteDrag::dragTarget)
      .doc("The transform that moves; this object's when not set.")
      .field("rayCastCamera", &SpriteDrag::rayCastCamera)
      .doc("Camera of the screen/world conversions; the main camera when not set.")
      .field("dragRayCastMask", &SpriteDrag::dragRayCastMask)
      .doc("Layers of the press test.")
      .field("dropRayCastMask", &SpriteDrag::dropRayCastMask)
      .doc("Layers of the drop-target query.")
      .field("dragCheckUGUI", &SpriteDrag::dragCheckUGUI)
      .doc("Ignore a press over a UI element.")
      .field("dragIgnoreTop", &SpriteDrag::dragIgnoreTop)
      .doc("Accept a press only when this object is the first collider under the finger.")
      .field("dropIgnoreBottom", &SpriteDrag::dropIgnoreBottom)
      .doc("Message only the first drop target.")
      .field("dragSortLayerName", &SpriteDrag::dragSortLayerName)
      .doc("Sorting layer of the sprites while dragged; the object's own when empty.")
      .field("dragChangeOrder", &SpriteDrag::dragChangeOrder)
      .doc("Added to every sprite's sorting order while dragged.");
  registerShared(b);
  // mouseDownTime and mousePressPosition are registered without a setter, so they are there for
  // scripts to read. BackPosition needs the wrapper for its optional argument; the SetDefault
  // methods are bound directly.
  b.property("mouseDownTime", &SpriteDrag::mouseDownTime)
      .doc("Real time since start-up at the press, seconds.")
      .property("mousePressPosition", &SpriteDrag::mousePressPosition)
      .doc("Screen position of the press.")
      .method("BackPosition", &backPosition, engine::Defaults{engine::Value()})
      .doc("Runs the given back effect once, or the configured one.")
      .method("SetDefaultPosition", &SpriteDrag::SetDefaultPosition)
      .doc("Puts the world position taken at start back.")
      .method("SetDefaultRotation", &SpriteDrag::SetDefaultRotation)
      .doc("Puts the local angles taken at start back.")
      .method("SetDefaultScale", &SpriteDrag::SetDefaultScale)
      .doc("Puts the local scale taken at start back.")
      .event("OnPrevBeginDragAction", &SpriteDrag::OnPrevBeginDragAction)
      .doc("(drag) before a drag starts.")
      .event("OnBeginDragAction", &SpriteDrag::OnBeginDragAction)
      .doc("(drag) when a drag has started.")
      .event("OnDragAction", &SpriteDrag::OnDragAction)
      .doc("(drag) every drag frame.")
      .event("OnPrevEndDragAction", &SpriteDrag::OnPrevEndDragAction)
      .doc("(drag) on release, before anything moves back.")
      .event("OnEndDragAction", &SpriteDrag::OnEndDragAction)
      .doc("(drag) on release, last.")
      .event("OnTweenBackAction", &SpriteDrag::OnTweenBackAction)
      .doc("(drag) when a back tween has completed.")
      .method("AddDragValidCheckEvent", &addValidCheck)
      .doc("A check asked before a drag starts (the last one's answer counts); the token to remove it.")
      .method("RemoveDragValidCheckEvent", &removeValidCheck)
      .doc("Removes the check of this token.");
}

// TouchEvent gets no base: it is a record handed to callbacks and messages, not something attached
// to an object. Neither class here shares members with the drags, so each is one unbroken chain
// and no builder is kept.
void registerLayerInput(engine::Registry& r) {
  r.cls<TouchEvent>("PimoSprite.TouchEvent")
      .doc("One touch from its press to its release, in world units.")
      .field("pressPosition", &TouchEvent::pressPosition)
      .doc("World point of the press.")
      .field("position", &TouchEvent::position)
      .doc("World point of the latest sample.")
      .field("detal", &TouchEvent::detal)
      .doc("Movement since the previous sample; zero until the first move.")
      .field("pressObject", &TouchEvent::pressObject)
      .doc("The object pressed, nil when the press found none.")
      .field("pointerOnObject", &TouchEvent::pointerOnObject)
      .doc("The object under the pointer at the latest move or release, or nil.");
  r.cls<SpriteLayerInputManager>("PimoSprite.SpriteLayerInputManager")
      .doc("Touch events on 2D sprite objects: to subscribers, or as the messages \"OnDown\", \"OnMove\", "
           "\"OnUp\", \"OnClick\" and \"OnClickNone\" with the touch.")
      .base<engine::Component>()
      .field("isCheckOnUGUI", &SpriteLayerInputManager::isCheckOnUGUI)
      .doc("Ignore presses over the UI.")
      .field("layerMask", &SpriteLayerInputManager::layerMask)
      .doc("Layers of the point query.")
      .field("raycastCamera", &SpriteLayerInputManager::raycastCamera)
      .doc("Camera of the screen-to-world conversion; the main camera when not set.")
      .field("messageReceiver", &SpriteLayerInputManager::messageReceiver)
      .doc("When set, every message goes to it alone.")
      .field("clickDelta", &SpriteLayerInputManager::clickDelta)
      .doc("Longest press, in seconds, that still counts as a click.")
      .field("clickMoveValid", &SpriteLayerInputManager::clickMoveValid)
      .doc("A click on an object ends less than this far (world units) from its press.")
      .field("clickNoneMoveValid", &SpriteLayerInputManager::clickNoneMoveValid)
      .doc("The same for a click on empty space.")
      .event("OnDown", &SpriteLayerInputManager::OnDown)
      .doc("(touch) a press on an object.")
      .event("OnMove", &SpriteLayerInputManager::OnMove)
      .doc("(touch) every frame the finger is down, the press frame included.")
      .event("OnUp", &SpriteLayerInputManager::OnUp)
      .doc("(touch) the release.")
      .event("OnClick", &SpriteLayerInputManager::OnClick)
      .doc("(touch) a quick release on the object pressed.")
      .event("OnClickNone", &SpriteLayerInputManager::OnClickNone)
      .doc("(touch) a quick tap on empty space.");
}

using Pointer = UGUIDrag::Pointer;
// UI checks also receive the pointer event, so the sprite's wrapper, whose checks take no
// arguments, does not fit. Tokens and the deciding last answer work the same way.
int addUiValidCheck(UGUIDrag& d, std::function<bool(Pointer)> check) { return d.DragValidCheckEvent.Add(std::move(check)); }
// The token must come from the same component: each one counts its own from 1, so an equal number
// on another drag belongs to a different check.
void removeUiValidCheck(UGUIDrag& d, int token) { d.DragValidCheckEvent.Remove(token); }
void uiBackPosition(UGUIDrag& d, engine::Value effect) {
  if (effect.isNil())
    d.BackPosition();
  else
    d.BackPosition(engine::FromValue<DragBackEffect>(effect));
}
// Scripts pass event data of their own (or nil for an empty one); the component may mark it.
template <void (UGUIDrag::*F)(engine::PointerEventData&)>
void pointerCall(UGUIDrag& d, Pointer e) {
  // The handlers take a reference, so a nil event has to become a real one before it is
  // dereferenced. A script's own event is passed on itself, not as a copy, and so keeps the marks
  // the component makes; a fresh one is dropped when the call returns.
  if (!e) e = std::make_shared<engine::PointerEventData>();
  (d.*F)(*e);
}

// Goes through the same three stages as the sprite registration. The drag's own callbacks carry
// the pointer event as a second argument, except OnDragTargetMoveAction and OnTweenOverAction, so
// a handler written for the sprite drag receives one argument more here. The shared hover, drop
// and tween-start events have the same arguments on both.
void registerUGUIDrag(engine::Registry& r) {
  auto b = r.cls<UGUIDrag>("PimoUGUI.UGUIDrag");
  b.doc("Drags a UI element with one finger onto 2D physics targets, lifted under a drag parent.")
      .base<engine::Component>()
      .field("dragTarget", &UGUIDrag::dragTarget)
      .doc("The rectangle that moves; this object's own when not set.")
      .field("rayCastCamera", &UGUIDrag::rayCastCamera)
      .doc("Camera of the screen-to-rectangle conversion; the main camera when not set.")
      .field("rayCastMask", &UGUIDrag::rayCastMask)
      .doc("Layers of the drop-target query (none by default).")
      .field("dragingParentNode", &UGUIDrag::dragingParentNode)
      .doc("Parent while dragged.")
      .field("dragingParent", &UGUIDrag::dragingParent)
      .doc("Name of the object to use as parent while dragged when dragingParentNode is not set (\"Canvas\"); "
           "empty keeps the parent.")
      .field("dragOnPointerDown", &UGUIDrag::dragOnPointerDown)
      .doc("Start dragging when the finger goes down instead of after the drag threshold.")
      .field("backKeepTop", &UGUIDrag::backKeepTop)
      .doc("Keep the element on top (a sorting canvas of its own) while a back tween runs.");
  registerShared(b);
  // Each pointer handler gets its own pointerCall instance: the handler is a template argument, so
  // the result is a plain function taking (UGUIDrag&, Pointer) with nothing to capture. prevParent
  // has no setter, while dragTargetWorldPos has one, so scripts can steer the element.
  b.property("prevParent", &UGUIDrag::prevParent)
      .doc("The parent at drag start.")
      .property("dragTargetWorldPos", &UGUIDrag::dragTargetWorldPos, &UGUIDrag::setDragTargetWorldPos)
      .doc("The world point the element heads for.")
      .method("OnPointerDown", &pointerCall<&UGUIDrag::OnPointerDown>)
      .doc("As the event system's pointer-down.")
      .method("OnPointerUp", &pointerCall<&UGUIDrag::OnPointerUp>)
      .doc("As the event system's pointer-up.")
      .method("OnBeginDrag", &pointerCall<&UGUIDrag::OnBeginDrag>)
      .doc("As the event system's begin-drag.")
      .method("OnDrag", &pointerCall<&UGUIDrag::OnDrag>)
      .doc("As the event system's drag.")
      .method("OnEndDrag", &pointerCall<&UGUIDrag::OnEndDrag>)
      .doc("As the event system's end-drag.")
      .method("BackPosition", &uiBackPosition, engine::Defaults{engine::Value()})
      .doc("Runs the given back effect once, or the configured one.")
      .method("SetDefaultPosition", &UGUIDrag::SetDefaultPosition)
      .doc("Puts the local position taken at start back.")
      .method("SetDefaultRotation", &UGUIDrag::SetDefaultRotation)
      .doc("Puts the local angles taken at start back.")
      .method("SetDefaultScale", &UGUIDrag::SetDefaultScale)
      .doc("Puts the local scale taken at start back.")
      .method("SetDefaultIndex", &UGUIDrag::SetDefaultIndex)
      .doc("Puts the sibling index taken at start back.")
      .event("OnPrevBeginDragAction", &UGUIDrag::OnPrevBeginDragAction)
      .doc("(drag, event) before a drag starts.")
      .event("OnBeginDragAction", &UGUIDrag::OnBeginDragAction)
      .doc("(drag, event) when a drag has started.")
      .event("OnDragAction", &UGUIDrag::OnDragAction)
      .doc("(drag, event) every drag event.")
      .event("OnPrevEndDragAction", &UGUIDrag::OnPrevEndDragAction)
      .doc("(drag, event) on release first; the event is nil after a focus loss.")
      .event("OnEndDragAction", &UGUIDrag::OnEndDragAction)
      .doc("(drag, event) on release last; the event is nil after a focus loss.")
      .event("OnDragTargetMoveAction", &UGUIDrag::OnDragTargetMoveAction)
      .doc("(drag) a frame in which the element still moves towards the finger.")
      .event("OnTweenOverAction", &UGUIDrag::OnTweenOverAction)
      .doc("(drag) when a back tween has completed.")
      .method("AddDragValidCheckEvent", &addUiValidCheck)
      .doc("A check asked with the event before a drag starts (the last one's answer counts); its token.")
      .method("RemoveDragValidCheckEvent", &removeUiValidCheck)
      .doc("Removes the check of this token.");
}

}  // namespace

void RegisterDragTypes(engine::Registry& r) {
  // The numbers repeat the declaration order of the enum class by hand, from None as 0 to Keep as
  // 7. An enumerator inserted in the middle moves the C++ values after it, and this table has to
  // move with them: one put after Immediately would become 2 and push TweenPosition to 3.
  r.enumeration<DragBackEffect>("PimoSprite.DragBackEffect",
                                {{"None", 0}, {"Immediately", 1}, {"TweenPosition", 2}, {"TweenScale", 3},
                                 {"ScaleDestroy", 4}, {"FadeOutDestroy", 5}, {"Destroy", 6}, {"Keep", 7}});
  // The same rule holds here: Range is declared third and so is 2, the value the switch in
  // QueryDropTargets compares with.
  r.enumeration<TriggerType>("PimoSprite.TriggerType", {{"Point", 0}, {"Circle", 1}, {"Range", 2}});
  // Both enumerations are in place before the first class whose backEffect and triggerType fields
  // use them.
  registerSpriteDrag(r);
  registerLayerInput(r);
  registerUGUIDrag(r);
}

}  // namespace sprout
