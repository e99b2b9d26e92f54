// A 32 x 32 target seen by an orthographic camera 4 units high (8 pixels a unit, the world origin
// at pixel (16, 16)), white sprites on it and the sample's own sprite shaders, for the play
// components that draw through them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../engine/render/RenderFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "support/Files.h"

namespace testing_support {

constexpr int kTargetSize = 32;
constexpr float kPixelsPerUnit = 8;

// A shader of the sample's mask bundle, named as the bundle names it.
inline std::shared_ptr<engine::Shader> SampleShader(const std::string& bundle, const std::string& name) {
  std::string source =
      ReadFile(std::string(SPROUT_SOURCE_DIR) + "/content/sample/mainapp/" + bundle + "/" + name + ".shader");
  auto shader = engine::Shader::Parse(name, source);
  EXPECT_TRUE(shader) << shader.error();
  return shader ? *shader : nullptr;
}

inline std::shared_ptr<engine::RenderTexture> CameraTarget() {
  auto target = engine::RenderTexture::Create(kTargetSize, kTargetSize, 24, engine::RenderTextureFormat::ARGB32,
                                              "target");
  auto* object = engine::SceneObject::Create("camera");
  object->transform()->localPosition = {0, 0, -10};
  auto* camera = object->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = kTargetSize / kPixelsPerUnit / 2;
  camera->targetTexture = target;
  camera->backgroundColor = engine::Color::black;
  return target;
}

// A white sprite `side` units square around its object's origin.
inline engine::SpriteRenderer* WhiteSprite(float side, std::shared_ptr<engine::Material> material) {
  auto* object = engine::SceneObject::Create("sprite");
  auto* renderer = object->AddComponent<engine::SpriteRenderer>();
  renderer->setSprite(
      engine::Sprite::Create(SolidTexture(engine::Color::white, 4, "white"), engine::Rect{0, 0, 4, 4},
                             {0.5f, 0.5f}, 4 / side));
  renderer->setSharedMaterial(std::move(material));
  return renderer;
}

// The world point at the centre of a target pixel.
inline engine::Vector2 PixelCentre(int x, int y) {
  return {(x + 0.5f - kTargetSize / 2) / kPixelsPerUnit, (y + 0.5f - kTargetSize / 2) / kPixelsPerUnit};
}

}  // namespace testing_support

namespace testing_support {

// Every pixel is white where `shown(point)` holds and black elsewhere; pixels whose corners
// disagree (an edge runs through them) are not judged.
template <class Shown>
::testing::AssertionResult ShowsWhiteWhere(const engine::RenderTexture& target, Shown shown) {
  const float half = 0.5f / kPixelsPerUnit;
  int judged = 0;
  for (int y = 0; y < kTargetSize; ++y)
    for (int x = 0; x < kTargetSize; ++x) {
      engine::Vector2 c = PixelCentre(x, y);
      bool want = shown(c);
      bool edge = false;
      for (engine::Vector2 d : {engine::Vector2{-half, -half}, {half, -half}, {-half, half}, {half, half}})
        edge |= shown(engine::Vector2{c.x + d.x, c.y + d.y}) != want;
      if (edge) continue;
      ++judged;
      engine::Color got = target.GetPixel(x, y);
      if (got != (want ? engine::Color::white : engine::Color::black))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") at world (" << c.x << ", "
                                             << c.y << ") is " << got << ", expected "
                                             << (want ? "white" : "black");
    }
  return ::testing::AssertionSuccess() << judged << " pixels judged";
}

}  // namespace testing_support
