// Small builders for UI trees in tests: rectangles under a parent, and an overlay canvas sized to
// the screen; the system font and an engine drawing into a small headless device, for text.
#pragma once

#include <memory>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "support/EngineFixture.h"

namespace testing_support {

inline engine::RectTransform* RectOf(engine::SceneObject* object) {
  return dynamic_cast<engine::RectTransform*>(object->transform());
}

// A rectangle of `size` centred on its anchors, which sit at the parent's centre.
inline engine::SceneObject* UiObject(const std::string& name, engine::SceneObject* parent,
                                     engine::Vector2 size, engine::Vector2 position = {0, 0}) {
  engine::SceneObject* object = engine::SceneObject::Create(name, engine::TransformKind::Rect);
  if (parent) object->transform()->SetParent(parent->transform(), false);
  engine::RectTransform* rt = RectOf(object);
  rt->sizeDelta = size;
  rt->anchoredPosition = position;
  return object;
}

inline engine::SceneObject* OverlayCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
  engine::SceneObject* object = engine::SceneObject::Create(name, engine::TransformKind::Rect);
  object->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  return object;
}

// The CJK font scripts/setup installs; its ideographs are one em wide.
inline constexpr const char* kFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// An engine drawing into a 160 x 80 headless device behind a black clear; skipped without a device.
class TextRenderTest : public EngineTest {
 protected:
  void SetUp() override {
    auto device = engine::GraphicsDevice::CreateHeadless(160, 80);
    if (!device) GTEST_SKIP() << "no headless graphics device: " << device.error();
    device_ = std::move(device).value();
    auto* clear = engine::SceneObject::Create("Clear")->AddComponent<engine::Camera>();
    clear->cullingMask = 0;
    clear->depth = -100;
    clear->backgroundColor = engine::Color{0, 0, 0, 1};
  }
  void TearDown() override {
    engine::RenderTexture::SetActive(nullptr);
    engine_.reset();
    device_.reset();
  }
  std::unique_ptr<engine::GraphicsDevice> device_;
};

}  // namespace testing_support
