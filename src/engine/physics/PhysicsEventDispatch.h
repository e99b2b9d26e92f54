// The events of a fixed step, shared by the 2D and 3D worlds: collected while the world steps and
// sent after it, when scripts may change the scene. Joint breaks come in the order the joints
// broke; each pair's event goes to the first-created collider's side, then the other's. An event
// stops as soon as either collider leaves the world, so none reaches an object that has gone.
//
// Traits are a PhysicsBackend with the receivers' callbacks (OnCollision, OnTrigger: the enter,
// stay or exit callback by the event's kind), the prefix of the events' names in the log (kEventPrefix),
// MakeRecord(self, other, relativeVelocity) and JointBroke(receiver, joint, breakForce).
#pragma once

#include <utility>
#include <vector>

#include "engine/physics/PhysicsBackend.h"

#include "engine/physics/WorldMembers.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace engine {


template <class Traits>
class PhysicsEventDispatch {
 public:
  using Collider = typename Traits::Collider;
  using Vector = typename Traits::Vector;
  using Contact = typename Traits::Contact;
  using Callbacks = typename Traits::Callbacks;

  struct Event {
    PhysicsEventKind kind = PhysicsEventKind::Enter;
    bool trigger = false;
    ObjectId a, b;  // colliders; for a joint break `a` is the joint
    Vector velocityA, velocityB;
    std::vector<Contact> contacts;  // normals point from b towards a
    float breakForce = 0;
  };

  // The step's event of a pair someone listens to: enter, stay or exit by whether the contact
  // began this step and whether it still touches (a pair that touched and parted within the step
  // gets both enter and exit). An enter carries the velocities from the start of the contact,
  // the others `velocityA` and `velocityB`, the bodies' velocities now.
  template <class Pair>
  void pairEvent(const Pair& pair, Vector velocityA, Vector velocityB, std::vector<Contact> contacts) {
    using enum PhysicsEventKind;
    Event e;
    e.kind = pair.entered ? Enter : pair.touching ? Stay : Exit;
    e.trigger = pair.trigger;
    e.a = pair.idA;
    e.b = pair.idB;
    e.velocityA = pair.entered ? pair.velocityA : velocityA;
    e.velocityB = pair.entered ? pair.velocityB : velocityB;
    if (pair.entered && !pair.touching) {
      Event exit = e;
      exit.kind = Exit;
      events_.push_back(std::move(e));
      events_.push_back(std::move(exit));
      return;
    }
    e.contacts = std::move(contacts);
    events_.push_back(std::move(e));
  }

  void jointBroke(ObjectId joint, float breakForce) {
    Event e;
    e.kind = PhysicsEventKind::JointBreak;
    e.a = joint;
    e.breakForce = breakForce;
    events_.push_back(std::move(e));
  }

  void dispatch() {
    std::vector<Event> events;
    events.swap(events_);
    for (Event& e : events) {
      if (e.kind == PhysicsEventKind::JointBreak) {
        sendJointBreak(e);
        continue;
      }
      Collider* a = Live(e.a);
      Collider* b = Live(e.b);
      if (!a || !b) continue;
      send(e, *a, *b, e.velocityA, e.velocityB, false);
      if ((a = Live(e.a)) && (b = Live(e.b))) send(e, *b, *a, e.velocityB, e.velocityA, true);
    }
  }

  // The enabled components that hear of a collider's events: its object's, and its body's object's.
  static std::vector<Callbacks*> ReceiversOf(const Collider& c) {
    std::vector<Callbacks*> out;
    auto collect = [&](SceneObject* so) {
      for (auto& component : so->components()) {
        if (component->destroyRequested() || !component->isActiveAndEnabled()) continue;
        if (auto* r = dynamic_cast<Callbacks*>(component.get())) out.push_back(r);
      }
    };
    collect(c.sceneObject());
    if (auto* body = c.attachedRigidbody(); body && body->sceneObject() != c.sceneObject())
      collect(body->sceneObject());
    return out;
  }

 private:
  // Still in the world and not on its way out.
  static Collider* Live(ObjectId id) {
    auto* c = dynamic_cast<Collider*>(Object::Resolve(id));
    return c && c->inWorld() && !PhysicsMemberDeparted(c) ? c : nullptr;
  }

  static void send(const Event& e, Collider& self, Collider& other, Vector selfVelocity, Vector otherVelocity,
                   bool flipNormals) {
    typename Traits::Record record;
    if (!e.trigger) {
      record = Traits::MakeRecord(self, other, otherVelocity - selfVelocity);
      if (e.kind != PhysicsEventKind::Exit) record.contacts = e.contacts;
      if (flipNormals)
        for (auto& c : record.contacts) c.normal = -c.normal;
    }
    ObjectId selfId = self.id(), otherId = other.id();
    for (Callbacks* r : ReceiversOf(self)) {
      if (!Live(selfId) || !Live(otherId)) return;
      auto* component = dynamic_cast<Component*>(r);
      if (!component || component->destroyRequested()) continue;
      const char* what = e.trigger ? "trigger event" : "collision event";
      GuardedPhysicsCall(Traits::kEventPrefix, what, component, [&] {
        if (e.trigger)
          Traits::OnTrigger(*r, e.kind, other);
        else
          Traits::OnCollision(*r, e.kind, record);
      });
    }
  }

  // The joint's object hears of it first; then the joint goes.
  static void sendJointBreak(const Event& e) {
    auto* joint = dynamic_cast<typename Traits::Joint*>(Object::Resolve(e.a));
    if (!joint || joint->destroyRequested()) return;
    for (auto& component : joint->sceneObject()->components()) {
      auto* r = dynamic_cast<Callbacks*>(component.get());
      if (!r || component->destroyRequested() || !component->isActiveAndEnabled()) continue;
      GuardedPhysicsCall(Traits::kEventPrefix, "joint break event", component.get(),
                         [&] { Traits::JointBroke(*r, *joint, e.breakForce); });
    }
    if (Object::Resolve(e.a)) Destroy(joint);
  }

  std::vector<Event> events_;
};

}  // namespace engine
