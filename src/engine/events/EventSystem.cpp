/*
 * Turns each frame's sampled touches or mouse state into handler calls on scene objects. The first
 * enabled event system hooks the input phase; for each pointer it raycasts, sorts the hits, then
 * runs press, release, hover, drag and scroll in that order on a record kept between frames. Any
 * handler may destroy objects or disable the event system, so targets are carried as ids and
 * looked up again after every send, and the records are not cleared until routing has returned.
 * Raw object pointers in a record are usable only between a dropDead and the next handler call or
 * frame.
 */
#include "engine/events/EventSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/events/ExecuteEvents.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/render/Camera.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// Enabled event systems in the order they were enabled; the front one is current. The
// function-local static is built on first use, so no other static's initialization can run ahead
// of it.
std::vector<EventSystem*>& EventSystems() {
  static std::vector<EventSystem*> list;
  return list;
}

// The cast is unchecked: pass only ids taken from scene objects. The result is good until the next
// handler runs.
SceneObject* Live(ObjectId id) { return static_cast<SceneObject*>(Object::Resolve(id)); }
ObjectId IdOf(const SceneObject* o) { return o ? o->id() : ObjectId{}; }

// Compares addresses without dereferencing r, so it may be asked about a raycaster that could
// already be gone.
bool IsListed(const BaseRaycaster* r) {
  const auto& all = BaseRaycaster::All();
  return r && std::find(all.begin(), all.end(), r) != all.end();
}

// Two overlay hits both give infinity, which compares equal, so the order then falls through to
// the sorting layer and the later keys.
float CameraDepth(const BaseRaycaster* r) {
  Camera* camera = r->eventCamera();
  // Hits seen by no camera (overlay canvases) are in front of every camera's.
  return camera ? camera->depth : std::numeric_limits<float>::infinity();
}

// One key for every pair, so the order is consistent whichever raycasters meet: the raycasters'
// priorities and kind, the camera's depth, then the hit's sorting layer and order, distance, UI
// drawing depth and the raycaster's own order.
bool Above(const RaycastResult& a, const RaycastResult& b) {
  // Both modules are dereferenced, so every result must name its raycaster before it is sorted;
  // CollectFrom fills in the missing ones.
  const BaseRaycaster* ma = a.module;
  const BaseRaycaster* mb = b.module;
  if (ma->sortOrderPriority() != mb->sortOrderPriority())
    return ma->sortOrderPriority() > mb->sortOrderPriority();
  if (ma->renderOrderPriority() != mb->renderOrderPriority())
    return ma->renderOrderPriority() > mb->renderOrderPriority();
  if (ma->kind() != mb->kind()) return ma->kind() < mb->kind();
  if (float da = CameraDepth(ma), db = CameraDepth(mb); da != db) return da > db;
  if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
  // Distance is the one hit key where the smaller value wins: with equal layer and order, a hit at
  // 2 sorts before one at 5, whatever their UI depths.
  if (a.distance != b.distance) return a.distance < b.distance;
  if (a.depth != b.depth) return a.depth > b.depth;
  return a.index < b.index;
}

void CollectFrom(const PointerEventData& data, std::vector<RaycastResult>& results, bool uiOnly) {
  // A raycaster may not enable or disable others while it runs, but copy in case one does.
  std::vector<BaseRaycaster*> raycasters = BaseRaycaster::All();
  for (BaseRaycaster* r : raycasters) {
    // The list test must come first: an earlier raycaster in this loop may have removed r, and
    // only a listed one may be asked whether it is enabled.
    if (!IsListed(r) || !r->isActiveAndEnabled()) continue;
    if (uiOnly && r->kind() != RaycasterKind::UI) continue;
    // Only results from this index on belong to r. Entries the caller already had keep their
    // module and id, though the final sort mixes them with the new ones.
    std::size_t first = results.size();
    r->Raycast(data, results);
    for (std::size_t i = first; i < results.size(); ++i) {
      if (!results[i].module) results[i].module = r;
      // The id is taken while the object is known to be there; routing later resolves the id
      // instead of trusting the pointer.
      results[i].objectId = IdOf(results[i].gameObject);
    }
  }
  EventSystem::SortResults(results);
}

}  // namespace

// Keeps the list free of dead entries even when the object goes away without a prior onDisable.
EventSystem::~EventSystem() { std::erase(EventSystems(), this); }

EventSystem* EventSystem::current() {
  auto& list = EventSystems();
  return list.empty() ? nullptr : list.front();
}

void EventSystem::ExpectFor(Component& target, bool* warned) {
  Runtime* engine = Runtime::Current();
  if (*warned || !engine) return;
  Handle<Component> handle(&target);
  // Posted rather than checked now, so an event system enabled later in the same setup still
  // counts. The handle is resolved before warned is read, because the flag's storage goes with the
  // component.
  engine->Post([handle, warned] {
    Component* component = handle.get();
    // The flag lives in the component: it is there exactly when the component is.
    if (!component || *warned || current() || !component->isActiveAndEnabled()) return;
    *warned = true;
    Log::Warning(fmt::format(
        "EventSystem>> {} ({}) takes pointer events, but its scene has no event system: it gets none. Add an "
        "object with an Engine.EventSystem component",
        component->sceneObject()->name(), component->typeName()));
  });
}

void EventSystem::onEnable() {
  auto& list = EventSystems();
  // A repeated enable must not list the system twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  if (Runtime* engine = Runtime::Current(); engine && !hook_) {
    hookEngine_ = engine;
    // Every enabled system has its own hook, but only the current one routes. When the front one
    // is disabled, the next takes over without any new registration.
    hook_ = engine->AddFrameHook(FramePhase::Input, [this] {
      if (current() == this) Process();
    });
  }
}

void EventSystem::onDisable() {
  std::erase(EventSystems(), this);
  // The stored engine is compared before it is used: if another one is current, or none, the hook
  // is not removed through the old pointer. Zero in hook_ means no hook, which lets onEnable add
  // one again.
  if (hook_ && hookEngine_ == Runtime::Current()) hookEngine_->RemoveFrameHook(hook_);
  hook_ = 0;
  hookEngine_ = nullptr;
  // A handler may disable the event system while it routes: the records go once routing returns.
  if (processing_)
    clearPending_ = true;
  else
    pointers_.clear();
}

void EventSystem::SortResults(std::vector<RaycastResult>& results) {
  // Stable, so hits that tie on every key keep the order in which they were collected.
  std::stable_sort(results.begin(), results.end(), Above);
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
  CollectFrom(data, results, false);
}

void EventSystem::RaycastUI(const PointerEventData& data, std::vector<RaycastResult>& results) {
  CollectFrom(data, results, true);
}

const PointerEventData* EventSystem::pointerData(int pointerId) const {
  for (const Pointer& p : pointers_)
    if (p.data->pointerId == pointerId) return p.data.get();
  return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  for (const Pointer& p : pointers_)
    if (p.data->pointerId == pointerId) return p.overUI;
  return false;
}

// Finds or adds the record for an id. The reference points into pointers_, so it lasts only until
// the next call that adds a record.
EventSystem::Pointer& EventSystem::pointer(int pointerId, Vector2 position, bool* created) {
  for (Pointer& p : pointers_)
    if (p.data->pointerId == pointerId) {
      *created = false;
      return p;
    }
  Pointer p;
  p.data = std::make_shared<PointerEventData>();
  p.data->pointerId = pointerId;
  // Starting at the current position makes the first delta zero instead of a jump from the origin.
  p.data->position = position;
  pointers_.push_back(std::move(p));
  *created = true;
  return pointers_.back();
}

void EventSystem::Process() {
  InputState* input = Input::state();
  // A handler that calls Process gets nothing: nested routing could grow pointers_ and invalidate
  // the record the outer call is working on.
  if (!input || processing_) return;
  processing_ = true;
  routeAll(*input);
  processing_ = false;
  if (clearPending_) {
    clearPending_ = false;
    pointers_.clear();
  }
}

void EventSystem::routeAll(InputState& input) {
  // A lifted finger stops counting as over anything, but keeps its record: the next press of the
  // same finger continues its click sequence.
  for (Pointer& p : pointers_)
    if (p.released) {
      // Cleared one routing pass late, so IsPointerOverGameObject still answers for the finger
      // during the rest of the frame in which it was lifted.
      p.released = false;
      p.overUI = false;
    }
  if (input.touchCount() > 0) {
    // A copy, so the loop does not depend on the input's own list while handlers run.
    std::vector<Touch> touches = input.touches();
    for (const Touch& t : touches) {
      // A handler for an earlier finger disabled the system; the remaining fingers are skipped.
      if (clearPending_) return;
      bool created = false;
      Pointer& p = pointer(t.fingerId, t.position, &created);
      bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      route(p, t.position, t.phase == TouchPhase::Began, released, t.phase == TouchPhase::Canceled, true);
    }
  } else if (!input.mouseFollowsTouch()) {
    Vector3 mouse = input.mousePosition();
    Vector2 position{mouse.x, mouse.y};
    bool created = false;
    Pointer& p = pointer(kMousePointerId, position, &created);
    p.data->scrollDelta = input.mouseScrollDelta();
    // The mouse still exists after its button goes up, so its release does not end hovering as a
    // lifted finger's does.
    route(p, position, input.GetMouseButtonDown(0), input.GetMouseButtonUp(0), false, false);
  }
}

// Dereferences each object, so it must run while they are all alive: before a handler call and at
// the end of routing.
void EventSystem::recordIds(PointerEventData& d) {
  d.ids.enter = IdOf(d.pointerEnter);
  d.ids.press = IdOf(d.pointerPress);
  d.ids.rawPress = IdOf(d.rawPointerPress);
  d.ids.lastPress = IdOf(d.lastPress);
  d.ids.drag = IdOf(d.pointerDrag);
}

// Tests the recorded ids, never the pointers, which may already dangle. It therefore relies on
// recordIds having run after the last change to these fields.
void EventSystem::dropDead(PointerEventData& d) {
  auto check = [](SceneObject*& object, ObjectId id) {
    if (object && !Object::Resolve(id)) object = nullptr;
  };
  check(d.pointerEnter, d.ids.enter);
  check(d.pointerPress, d.ids.press);
  check(d.rawPointerPress, d.ids.rawPress);
  check(d.lastPress, d.ids.lastPress);
  check(d.pointerDrag, d.ids.drag);
  for (RaycastResult* r : {&d.pointerCurrentRaycast, &d.pointerPressRaycast}) {
    if (r->gameObject && !Object::Resolve(r->objectId)) r->gameObject = nullptr;
    if (r->module && !IsListed(r->module)) r->module = nullptr;
  }
}

template <class H>
SceneObject* EventSystem::send(Pointer& p, SceneObject* target, void (H::*fn)(PointerEventData&),
                               bool hierarchy) {
  PointerEventData& d = *p.data;
  // With hierarchy the nearest ancestor that has H is used; without it only the target itself,
  // which may have no such handler.
  SceneObject* handler = hierarchy ? ExecuteEvents::GetEventHandler<H>(target) : target;
  if (!handler) return nullptr;
  ObjectId handlerId = handler->id();
  recordIds(d);
  bool received = ExecuteEvents::Execute<H>(handler, d, fn);
  dropDead(d);
  // Null means that nobody received the event or that the receiver did not survive it.
  return received ? Live(handlerId) : nullptr;
}

void EventSystem::route(Pointer& p, Vector2 position, bool pressed, bool released, bool canceled,
                        bool removeOnRelease) {
  PointerEventData& d = *p.data;
  // Objects may have been destroyed since the last frame.
  dropDead(d);
  d.button = PointerButton::Left;
  d.delta = position - d.position;
  d.position = position;
  raycast(p);
  const ObjectId currentId = d.pointerCurrentRaycast.objectId;
  // Press before release, so a tap that begins and ends within one frame still gets both. Release
  // comes before drag, so movement in the release frame sends no OnDrag.
  if (pressed) press(p, Live(currentId));
  if (released) {
    release(p, Live(currentId), canceled);
    if (removeOnRelease) {
      enterExit(p, nullptr);
      p.released = true;
      recordIds(d);
      return;
    }
  }
  enterExit(p, Live(currentId));
  drag(p);
  if (d.scrollDelta.x != 0 || d.scrollDelta.y != 0)
    send<ScrollHandler>(p, Live(currentId), &ScrollHandler::OnScroll, true);
  recordIds(d);
}

void EventSystem::raycast(Pointer& p) {
  PointerEventData& d = *p.data;
  hits_.clear();
  RaycastAll(d, hits_);
  d.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
  // Looks at all hits, not just the topmost: a UI graphic behind another hit still counts.
  p.overUI = std::any_of(hits_.begin(), hits_.end(), [](const RaycastResult& r) {
    return r.module && r.module->kind() == RaycasterKind::UI;
  });
}

void EventSystem::press(Pointer& p, SceneObject* current) {
  PointerEventData& d = *p.data;
  const ObjectId currentId = IdOf(current);
  d.eligibleForClick = true;
  d.delta = {};
  d.dragging = false;
  d.useDragThreshold = true;
  d.pressPosition = d.position;
  d.pointerPressRaycast = d.pointerCurrentRaycast;
  // Hover is updated first, so a new finger's target gets enter before pointer down.
  enterExit(p, Live(currentId));

  current = Live(currentId);
  SceneObject* receiver = ExecuteEvents::GetEventHandler<PointerDownHandler>(current);
  if (!receiver) receiver = ExecuteEvents::GetEventHandler<PointerClickHandler>(current);
  const double now = hookEngine_ ? hookEngine_->time().unscaledTime : 0;
  // Compares press to press. On the same receiver, presses at 1.0 s and 1.2 s give a count of 2;
  // one at 1.6 s is 0.4 s later and starts again at 1. Done before the send so that OnPointerDown
  // sees the new count.
  if (receiver && receiver == d.lastPress && now - d.clickTime < kClickSequenceSeconds)
    ++d.clickCount;
  else
    d.clickCount = 1;
  d.clickTime = now;

  SceneObject* pressed = send<PointerDownHandler>(p, current, &PointerDownHandler::OnPointerDown, true);
  current = Live(currentId);
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<PointerClickHandler>(current);
  d.pointerPress = pressed;
  d.rawPointerPress = current;
  // Searched from the hit object, not from the pressed one, so a button inside a draggable list
  // can be pressed while the list is what would be dragged.
  d.pointerDrag = ExecuteEvents::GetEventHandler<DragHandler>(current);
  if (d.pointerDrag)
    send<InitializePotentialDragHandler>(p, d.pointerDrag,
                                         &InitializePotentialDragHandler::OnInitializePotentialDrag, false);
}

void EventSystem::release(Pointer& p, SceneObject* current, bool canceled) {
  PointerEventData& d = *p.data;
  const ObjectId currentId = IdOf(current);
  send<PointerUpHandler>(p, d.pointerPress, &PointerUpHandler::OnPointerUp, false);
  SceneObject* clickReceiver = ExecuteEvents::GetEventHandler<PointerClickHandler>(Live(currentId));
  // A click needs the handler found under the pointer now to be the pressed one; moving between
  // two children of the same button still clicks.
  if (!canceled && d.pointerPress && d.pointerPress == clickReceiver && d.eligibleForClick)
    send<PointerClickHandler>(p, d.pointerPress, &PointerClickHandler::OnPointerClick, false);
  const bool dragged = d.pointerDrag && d.dragging;
  if (dragged && !canceled) send<DropHandler>(p, Live(currentId), &DropHandler::OnDrop, true);
  d.eligibleForClick = false;
  // Remembered for the next press's click count. If a drag took the press away this is null, and
  // the next count starts at 1.
  d.lastPress = d.pointerPress;
  d.pointerPress = nullptr;
  d.rawPointerPress = nullptr;
  // OnDrop may have destroyed the dragged object, so it is tested again. A cancelled drag skips
  // the drop but still gets its end.
  if (dragged && d.pointerDrag) send<EndDragHandler>(p, d.pointerDrag, &EndDragHandler::OnEndDrag, false);
  d.dragging = false;
  d.pointerDrag = nullptr;
}

void EventSystem::drag(Pointer& p) {
  PointerEventData& d = *p.data;
  if (!d.pointerDrag || (d.delta.x == 0 && d.delta.y == 0)) return;
  // If OnInitializePotentialDrag set dragging, both the threshold and OnBeginDrag are skipped.
  if (!d.dragging) {
    Vector2 moved = d.position - d.pressPosition;
    float threshold = static_cast<float>(pixelDragThreshold);
    // Squares avoid a root, and the distance runs from the press point, so slow movement adds up.
    // With a threshold of 10, (6, 7) gives 85 < 100 and waits; (6, 8) gives 100 and begins the
    // drag.
    if (d.useDragThreshold && moved.x * moved.x + moved.y * moved.y < threshold * threshold) return;
    send<BeginDragHandler>(p, d.pointerDrag, &BeginDragHandler::OnBeginDrag, false);
    d.dragging = true;
  }
  if (!d.dragging || !d.pointerDrag) return;
  // A drag is never also a click; the pressed object hears the release now if it is not the dragged one.
  d.eligibleForClick = false;
  // Clearing the press here keeps release from sending a second pointer up.
  if (d.pointerPress != d.pointerDrag) {
    send<PointerUpHandler>(p, d.pointerPress, &PointerUpHandler::OnPointerUp, false);
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
  }
  if (d.pointerDrag) send<DragHandler>(p, d.pointerDrag, &DragHandler::OnDrag, false);
}

void EventSystem::enterExit(Pointer& p, SceneObject* target) {
  PointerEventData& d = *p.data;
  const ObjectId targetId = IdOf(target);
  // Also reached when the hovered object was destroyed: its surviving ancestors get exit here and,
  // if still above the new target, enter again below.
  if (!target || !d.pointerEnter) {
    std::vector<ObjectId> hovered = std::move(p.hovered);
    p.hovered.clear();
    for (ObjectId id : hovered)
      if (SceneObject* o = Live(id))
        send<PointerExitHandler>(p, o, &PointerExitHandler::OnPointerExit, false);
    if (!Live(targetId)) {
      d.pointerEnter = nullptr;
      return;
    }
  }
  target = Live(targetId);
  if (d.pointerEnter == target) return;

  // Objects between the old and the new target and their closest common ancestor.
  std::vector<ObjectId> oldChain, newChain;
  for (Transform* t = d.pointerEnter ? d.pointerEnter->transform() : nullptr; t; t = t->parent())
    oldChain.push_back(t->sceneObject()->id());
  for (Transform* t = target->transform(); t; t = t->parent()) newChain.push_back(t->sceneObject()->id());
  // Moving from C in A/B/C to D in A/D gives the chains C, B, A and D, A, so common is A: C and B
  // exit, D enters and A hears nothing. With no shared ancestor both walks run to the root.
  ObjectId common;
  for (ObjectId id : newChain)
    if (std::find(oldChain.begin(), oldChain.end(), id) != oldChain.end()) {
      common = id;
      break;
    }
  for (ObjectId id : oldChain) {
    if (id == common) break;
    std::erase(p.hovered, id);
    if (SceneObject* o = Live(id)) send<PointerExitHandler>(p, o, &PointerExitHandler::OnPointerExit, false);
  }
  // Set between the two walks: exit handlers still see the old object, enter handlers the new one.
  d.pointerEnter = Live(targetId);
  for (ObjectId id : newChain) {
    if (id == common) break;
    SceneObject* o = Live(id);
    if (!o) continue;
    p.hovered.push_back(id);
    send<PointerEnterHandler>(p, o, &PointerEnterHandler::OnPointerEnter, false);
  }
}

}  // namespace engine
