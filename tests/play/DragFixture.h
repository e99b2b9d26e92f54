// A 200 x 200 screen seen by an orthographic camera of size 5 at z -10, so 20 pixels are one world
// unit and the screen's centre is the world's origin; the pointer is driven one frame at a time.
#pragma once

#include <string>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "support/ScriptFixture.h"

namespace testing_support {

// Records the named messages its object receives, as "name:argument".
struct MessageLog {
  std::vector<std::string> seen;
  void Listen(engine::Component* c, const std::vector<std::string>& names) {
    for (const std::string& name : names)
      c->HandleMessage(name, [this, name, c](const engine::Value& v) { seen.push_back(name + ":" + Describe(c, v)); });
  }
  static std::string Describe(engine::Component* c, const engine::Value& v) {
    if (auto ref = v.get<engine::ObjectRef>()) {
      auto* o = dynamic_cast<engine::SceneObject*>(engine::Object::Resolve(ref->id));
      if (o) return o->name();
      auto* comp = dynamic_cast<engine::Component*>(engine::Object::Resolve(ref->id));
      return comp ? comp->sceneObject()->name() : "?";
    }
    if (v.kind() == engine::ValueKind::List) {
      std::string out = "[";
      for (const engine::Value& x : v.asList()) out += (out.size() > 1 ? "," : "") + Describe(c, x);
      return out + "]";
    }
    return v.isNil() ? "nil" : "?";
  }
};

struct Recorder : engine::Component {};

template <class Base = EngineTest>
class PointerTest : public ScriptTest<Base> {
 protected:
  void SetUp() override {
    ScriptTest<Base>::SetUp();
    // The camera's screen is the graphics device's.
    auto device = engine::GraphicsDevice::CreateHeadless(200, 200);
    if (!device) GTEST_SKIP() << "no headless graphics device: " << device.error();
    device_ = std::move(device).value();
    this->engine().application().screenWidth = 200;
    this->engine().application().screenHeight = 200;
    auto* cam = engine::SceneObject::Create("Main Camera");
    cam->transform()->localPosition = {0, 0, -10};
    camera = cam->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
  }
  // A sprite with a box collider of `size` at a world point.
  engine::SceneObject* Sprite(const std::string& name, engine::Vector3 at, engine::Vector2 size = {1, 1}) {
    auto* so = engine::SceneObject::Create(name);
    so->transform()->localPosition = at;
    so->AddComponent<engine::SpriteRenderer>();
    so->AddComponent<engine::BoxCollider2D>()->setSize(size);
    return so;
  }
  static engine::Vector2 Pixel(float worldX, float worldY) { return {100 + worldX * 20, 100 + worldY * 20}; }
  void Mouse(engine::InputEvent::Type type, engine::Vector2 at) {
    this->engine().input().Queue(engine::InputEvent::Mouse(type, 0, at));
  }
  void Down(float x, float y) { Mouse(engine::InputEvent::Type::Down, Pixel(x, y)), this->step(); }
  void Move(float x, float y) { Mouse(engine::InputEvent::Type::Move, Pixel(x, y)), this->step(); }
  void Up(float x, float y) { Mouse(engine::InputEvent::Type::Up, Pixel(x, y)), this->step(); }

  void TearDown() override {
    ScriptTest<Base>::TearDown();
    device_.reset();
  }

  engine::Camera* camera = nullptr;
  std::unique_ptr<engine::GraphicsDevice> device_;
};

}  // namespace testing_support
