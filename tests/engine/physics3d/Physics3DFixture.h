// Scenes of 3D bodies for the physics tests: one fixed step per frame, and meshes with uv.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/Collision.h"
#include "engine/physics3d/CollisionCallbacks.h"
#include "engine/physics3d/MeshCollider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

namespace testing_support {

// Records physics callbacks as lines of the form "Owner:Event:Other", for example
// "Ball:CollisionEnter:Floor". Several listeners can write to one log, which makes the order of
// events between objects visible.
class EventLog3D : public engine::Component, public engine::CollisionCallbacks {
 public:
  // Not owned, and null until someone sets it; a null log means that no lines are kept.
  std::vector<std::string>* log = nullptr;
  // Called after the line is logged, with the event's name alone. A handler may destroy objects or
  // read the last collision.
  std::function<void(const std::string& event)> onEvent;
  // A copy, so it can still be read after the callback has returned. A later stay or exit
  // overwrites it.
  engine::Collision lastCollision;
  float lastBreakForce = 0;

  void OnCollisionEnter(engine::Collision& c) override { note("CollisionEnter", c); }
  void OnCollisionStay(engine::Collision& c) override { note("CollisionStay", c); }
  void OnCollisionExit(engine::Collision& c) override { note("CollisionExit", c); }
  void OnTriggerEnter(engine::Collider& o) override { write("TriggerEnter", o.sceneObject()->name()); }
  void OnTriggerStay(engine::Collider& o) override { write("TriggerStay", o.sceneObject()->name()); }
  void OnTriggerExit(engine::Collider& o) override { write("TriggerExit", o.sceneObject()->name()); }
  void OnJointBreak(float force) override {
    // Stored before the handler runs, as with the collision record. The line has no other object
    // to name and ends in a colon: "Bob:JointBreak:".
    lastBreakForce = force;
    write("JointBreak", "");
  }

 private:
  void note(const char* what, engine::Collision& c) {
    // The record must be stored first, because the handler called from write may read it.
    lastCollision = c;
    write(what, c.gameObject() ? c.gameObject()->name() : "?");
  }
  void write(const char* what, const std::string& other) {
    if (log) log->push_back(sceneObject()->name() + ":" + what + ":" + other);
    if (onEvent) onEvent(what);
  }
};

class Physics3DTest : public EngineTest {
 protected:
  // 50 steps make one simulated second.
  void fixedSteps(int n = 1) { step(n, 0.02); }

  // The size goes to the collider, not to the transform's scale. Without the dynamic flag there is
  // no rigidbody, and the cube is a static obstacle.
  engine::SceneObject* cube(const std::string& name, engine::Vector3 at, engine::Vector3 size, bool dynamic) {
    auto* so = engine::SceneObject::Create(name);
    so->transform()->localPosition = at;
    if (dynamic) so->AddComponent<engine::Rigidbody>();
    so->AddComponent<engine::BoxCollider>()->setSize(size);
    return so;
  }
  engine::SceneObject* ball(const std::string& name, engine::Vector3 at, float radius, bool dynamic) {
    auto* so = engine::SceneObject::Create(name);
    so->transform()->localPosition = at;
    if (dynamic) so->AddComponent<engine::Rigidbody>();
    so->AddComponent<engine::SphereCollider>()->setRadius(radius);
    return so;
  }
  engine::SceneObject* meshObject(const std::string& name, std::shared_ptr<engine::Mesh> mesh) {
    auto* so = engine::SceneObject::Create(name);
    // The mesh may be null, which leaves the collider without a shape.
    so->AddComponent<engine::MeshCollider>()->setSharedMesh(std::move(mesh));
    return so;
  }
  // The listener writes to the fixture's shared log, so lines from different objects interleave in
  // the order they were sent.
  EventLog3D* listen(engine::SceneObject* so) {
    auto* l = so->AddComponent<EventLog3D>();
    l->log = &log;
    return l;
  }

  // The unit square in the xy plane facing -z, uv (0, 0) at (-1, -1) and (1, 1) at (1, 1).
  static std::shared_ptr<engine::Mesh> Quad() {
    auto mesh = std::make_shared<engine::Mesh>("Quad");
    mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    mesh->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The diagonal from (-1, -1) to (1, 1) splits the quad. Triangle 0 lies below it, on the
    // right, and triangle 1 above it, on the left.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
  }

  // A unit sphere of rings from the top (v = 1) to the bottom (v = 0); u follows the angle from +x
  // towards +z.
  static std::shared_ptr<engine::Mesh> Sphere(int rings = 32, int segments = 64) {
    auto mesh = std::make_shared<engine::Mesh>("Sphere");
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector2> uv;
    std::vector<int> triangles;
    const float pi = 3.14159265f;
    // Both loops include their end value. The last column repeats the positions of the first with
    // u = 1 instead of 0; sharing those vertices would squeeze the whole texture backwards into
    // the last strip.
    for (int i = 0; i <= rings; ++i)
      for (int j = 0; j <= segments; ++j) {
        float theta = pi * i / rings, phi = 2 * pi * j / segments;
        vertices.push_back(
            {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)});
        uv.push_back({static_cast<float>(j) / segments, 1 - static_cast<float>(i) / rings});
      }
    for (int i = 0; i < rings; ++i)
      for (int j = 0; j < segments; ++j) {
        // A row holds segments + 1 vertices, so b is the vertex right below a. With 64 segments, i
        // = 1 and j = 0 give a = 65 and b = 130.
        int a = i * (segments + 1) + j, b = a + segments + 1;
        // Two triangles fill a cell. In the first and last ring one of them has next to no area,
        // because two of its corners meet at the pole.
        triangles.insert(triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
      }
    mesh->SetVertices(vertices);
    mesh->SetUVs(uv);
    mesh->SetTriangles(triangles);
    return mesh;
  }

  // It grows until a test clears it, so tests that loop over several cases do so at the start of
  // each.
  std::vector<std::string> log;
};

}  // namespace testing_support
