// Helpers shared by the 2D and 3D worlds for the components that are their members.
#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

// Destroyed, or under an object whose destruction is pending: out of the world at once.
inline bool PhysicsMemberDeparted(const Component* c) {
  if (c->destroyRequested()) return true;
  for (Transform* t = c->transform(); t; t = t->parent())
    if (t->sceneObject()->destroyRequested()) return true;
  return false;
}

// Calls remove(member) for each departed member; remove takes it off `members`.
template <class T, class Remove>
void RemoveDepartedMembers(std::vector<T*>& members, Remove remove) {
  for (std::size_t i = 0; i < members.size();)
    if (PhysicsMemberDeparted(members[i]))
      remove(members[i]);
    else
      ++i;
}

// Puts a member on its world's list once; false when it already was.
template <class T>
bool Enlist(std::vector<T*>& members, T* member, bool& listed) {
  if (listed) return false;
  listed = true;
  members.push_back(member);
  return true;
}

template <class T>
void Delist(std::vector<T*>& members, T* member, bool& listed) {
  listed = false;
  std::erase(members, member);
}

// The nearest body in the world on the collider's object or an ancestor.
template <class Body>
Body* NearestBodyInWorld(const Component* collider) {
  for (Transform* t = collider->transform(); t; t = t->parent())
    if (auto* body = t->sceneObject()->template GetComponent<Body>(); body && body->inWorld()) return body;
  return nullptr;
}

// A script callback that throws is logged and does not stop the others.
inline void GuardedPhysicsCall(const char* what, Component* receiver, const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Exception(fmt::format("{} on '{}' failed: {}", what,
                               receiver->sceneObject() ? receiver->sceneObject()->name() : "", e.what()));
  }
}

}  // namespace engine
