// Scenes of 2D bodies for the physics tests: one fixed step per frame.
#pragma once

#include <string>
#include <vector>

#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/Collision2DCallbacks.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

namespace testing_support {

// Writes "receiver:Event:other" for every 2D event its object receives.
class EventLog2D : public engine::Component, public engine::Collision2DCallbacks {
 public:
  // Not owned. listen() points it at the fixture's log; while it is null, lines are dropped but
  // onEvent still runs.
  std::vector<std::string>* log = nullptr;
  // Gets the bare event name, such as "CollisionEnter", after the line has been logged, so a hook
  // may inspect both log and lastCollision.
  std::function<void(const std::string& event)> onEvent;
  // Changed by collision events only; triggers and joint breaks leave the previous record in
  // place.
  engine::Collision2D lastCollision;

  void OnCollisionEnter2D(engine::Collision2D& c) override { note("CollisionEnter", c); }
  void OnCollisionStay2D(engine::Collision2D& c) override { note("CollisionStay", c); }
  void OnCollisionExit2D(engine::Collision2D& c) override { note("CollisionExit", c); }
  void OnTriggerEnter2D(engine::Collider2D& o) override { write("TriggerEnter", o.sceneObject()->name()); }
  void OnTriggerStay2D(engine::Collider2D& o) override { write("TriggerStay", o.sceneObject()->name()); }
  void OnTriggerExit2D(engine::Collider2D& o) override { write("TriggerExit", o.sceneObject()->name()); }
  // No other object is named, so the line ends in a colon: "Bead:JointBreak:".
  void OnJointBreak2D(engine::Joint2D&) override { write("JointBreak", ""); }

 private:
  void note(const char* what, engine::Collision2D& c) {
    // Must come before write(), whose hook may read the record.
    lastCollision = c;
    write(what, c.gameObject() ? c.gameObject()->name() : "?");
  }
  void write(const char* what, const std::string& other) {
    std::string line = sceneObject()->name() + ":" + what + ":" + other;
    if (log) log->push_back(line);
    if (onEvent) onEvent(what);
  }
};

class Physics2DTest : public EngineTest {
 protected:
  // Seconds per step, so 50 steps make one second.
  static constexpr double kFixed = 0.02;

  void fixedSteps(int n = 1) { step(n, kFixed); }

  // Without dynamic there is no Rigidbody2D and the box stays where it is put. The size is the
  // full extent: height 1 at y = 0 reaches from -0.5 to 0.5. The z value matters to depth filters
  // and front-to-back order in queries.
  engine::SceneObject* box(const std::string& name, engine::Vector2 at, engine::Vector2 size, bool dynamic,
                           float z = 0) {
    auto* so = engine::SceneObject::Create(name);
    so->transform()->localPosition = {at.x, at.y, z};
    if (dynamic) so->AddComponent<engine::Rigidbody2D>();
    so->AddComponent<engine::BoxCollider2D>()->setSize(size);
    return so;
  }
  engine::SceneObject* circle(const std::string& name, engine::Vector2 at, float radius, bool dynamic,
                              float z = 0) {
    auto* so = engine::SceneObject::Create(name);
    so->transform()->localPosition = {at.x, at.y, z};
    if (dynamic) so->AddComponent<engine::Rigidbody2D>();
    so->AddComponent<engine::CircleCollider2D>()->setRadius(radius);
    return so;
  }
  // Listeners share one log, so lines from different objects stand in the order they were
  // delivered.
  EventLog2D* listen(engine::SceneObject* so) {
    auto* l = so->AddComponent<EventLog2D>();
    l->log = &log;
    return l;
  }

  std::vector<std::string> log;
};

}  // namespace testing_support
