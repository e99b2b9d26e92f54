// Helpers shared by the 2D and 3D worlds for the components that are their members.
#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <cstring>
#include <exception>
#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

// Bitwise, so that a NaN left in a transform counts as unchanged rather than as a new pose.
template <class T>
bool SamePose(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Notes where the transform puts a member; false when that is where it was last noted.
inline bool NotePose(const Transform& t, Vector3& position, Quaternion& rotation) {
  Vector3 p = t.position();
  Quaternion q = t.rotation();
  if (SamePose(p, position) && SamePose(q, rotation)) return false;
  position = p;
  rotation = q;
  return true;
}

// Notes the pose and the world scale a collider is built for.
inline void NoteTransform(const Transform& t, Vector3& position, Quaternion& rotation, Vector3& scale) {
  NotePose(t, position, rotation);
  scale = t.lossyScale();
}

// Destroyed, or under an object whose destruction is pending: out of the world at once.
inline bool PhysicsMemberDeparted(const Component* c) {
  if (c->destroyRequested()) return true;
  for (Transform* t = c->transform(); t; t = t->parent())
    if (t->sceneObject()->destroyRequested()) return true;
  return false;
}

// The nearest body in the world on the collider's object or an ancestor.
template <class Body>
Body* NearestBodyInWorld(const Component* collider) {
  for (Transform* t = collider->transform(); t; t = t->parent())
    if (auto* body = t->sceneObject()->template GetComponent<Body>(); body && body->inWorld()) return body;
  return nullptr;
}

inline void WarnNoShape(const Component& collider, const std::string& reason) {
  Log::Warning(fmt::format("{} on '{}' has no shape: {}", collider.typeName(), collider.sceneObject()->name(),
                           reason));
}

// A script callback that throws is logged ("<prefix><what> on '<object>' failed: ...") and does not
// stop the others.
inline void GuardedPhysicsCall(const char* prefix, const char* what, Component* receiver,
                               const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Exception(fmt::format("{}{} on '{}' failed: {}", prefix, what,
                               receiver->sceneObject() ? receiver->sceneObject()->name() : "", e.what()));
  }
}

// The colliders, bodies and joints of a world as they join and leave it, each on its list once.
// The world (which derives from this) says what a member's flag is (Listed), makes its backend on
// the first member (ensureWorld), and does its own part when a member has joined (joined) or is
// about to leave (leaving); releaseIfEmpty lets it go with the last.
template <class World, class Traits>
class WorldMembers {
 public:
  using Collider = typename Traits::Collider;
  using Body = typename Traits::Body;
  using Joint = typename Traits::Joint;

  template <class Member>
  void add(Member* m) {
    bool& listed = World::Listed(*m);
    if (listed) return;
    listed = true;
    listOf(m).push_back(m);
    self().ensureWorld();
    self().joined(m);
  }

  template <class Member>
  void remove(Member* m) {
    bool& listed = World::Listed(*m);
    if (!listed) return;
    self().leaving(m);
    listed = false;
    std::erase(listOf(m), m);
    self().releaseIfEmpty();
  }

  std::size_t colliderCount() const { return colliders_.size(); }

 protected:
  bool noMembers() const { return colliders_.empty() && bodies_.empty() && joints_.empty(); }

  // Destroyed members, or members under an object on its way out, leave at once.
  void purgeDeparted() {
    removeDeparted(joints_);
    removeDeparted(colliders_);
    removeDeparted(bodies_);
  }

  std::vector<Collider*> colliders_;
  std::vector<Body*> bodies_;
  std::vector<Joint*> joints_;

 private:
  World& self() { return static_cast<World&>(*this); }
  std::vector<Collider*>& listOf(Collider*) { return colliders_; }
  std::vector<Body*>& listOf(Body*) { return bodies_; }
  std::vector<Joint*>& listOf(Joint*) { return joints_; }

  template <class Member>
  void removeDeparted(std::vector<Member*>& members) {
    for (std::size_t i = 0; i < members.size();)
      if (PhysicsMemberDeparted(members[i]))
        remove(members[i]);
      else
        ++i;
  }
};

}  // namespace engine
