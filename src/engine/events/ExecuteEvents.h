// Sends one pointer event to the components of an object that implement its handler. Only active
// and enabled components receive it. A handler that throws is logged and the others still run; a
// component destroyed by an earlier handler is skipped.
#pragma once

#include <exception>
#include <vector>

#include "engine/events/PointerHandlers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

class ExecuteEvents {
 public:
  template <class H>
  using Function = void (H::*)(PointerEventData&);

  // True when at least one component of `target` received the event.
  template <class H>
  static bool Execute(SceneObject* target, PointerEventData& data, Function<H> fn) {
    if (!target) return false;
    std::vector<std::pair<ObjectId, H*>> receivers;
    for (auto& c : target->components())
      if (auto* h = dynamic_cast<H*>(c.get()); h && !c->destroyRequested() && c->isActiveAndEnabled())
        receivers.emplace_back(c->id(), h);
    for (auto& [id, handler] : receivers) {
      if (!Object::Resolve(id)) continue;
      try {
        (handler->*fn)(data);
      } catch (const std::exception& e) {
        ReportFailure(id, e);
      }
    }
    return !receivers.empty();
  }

  // Whether `target` itself has an active component with the handler.
  template <class H>
  static bool CanHandle(const SceneObject* target) {
    if (!target || !target->activeInHierarchy()) return false;
    for (auto& c : target->components())
      if (dynamic_cast<H*>(c.get()) && !c->destroyRequested() && c->isActiveAndEnabled()) return true;
    return false;
  }

  // The first object from `root` up through its parents that can handle H; null when none does.
  template <class H>
  static SceneObject* GetEventHandler(SceneObject* root) {
    for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent())
      if (CanHandle<H>(t->sceneObject())) return t->sceneObject();
    return nullptr;
  }

  // Sends the event to GetEventHandler<H>(root) and returns that object.
  template <class H>
  static SceneObject* ExecuteHierarchy(SceneObject* root, PointerEventData& data, Function<H> fn) {
    SceneObject* handler = GetEventHandler<H>(root);
    if (handler) Execute<H>(handler, data, fn);
    return handler;
  }

 private:
  static void ReportFailure(ObjectId component, const std::exception& error);
};

}  // namespace engine
