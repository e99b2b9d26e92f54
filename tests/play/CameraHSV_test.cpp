/*
 * Runs the camera's image filter on a plain red texture with the packaged shader and compares one
 * pixel of the result for each hue, saturation and value setting.
 */
#include "play/CameraHSV.h"

#include <gtest/gtest.h>

#include <string>

#include "../engine/render/RenderFixture.h"
#include "engine/assets/AssetBundle.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"

namespace sprout {
namespace {

using engine::Color;
using engine::RenderTexture;

class CameraHSVTest : public testing_support::SceneRenderTest {};

TEST_F(CameraHSVTest, TheImagePassTurnsHueAndScalesSaturationAndValue) {
  auto bundle = engine::AssetBundle::LoadFromFile(std::string(SPROUT_BINARY_DIR) +
                                                  "/sample/stage/packaged/mainapp/mainapp_fluid.abx");
  ASSERT_TRUE(bundle);
  auto material = bundle->LoadMaterial("hsv.mat.json");
  ASSERT_TRUE(material);
  auto* object = engine::SceneObject::Create("camera");
  auto* camera = object->AddComponent<engine::Camera>();
  auto* filter = object->AddComponent<CameraHSV>();
  // Only the shader is handed over; the filter makes its own material from it, which is checked
  // after the passes.
  filter->_shader = material->shader();
  struct Case {
    const char* name;
    float h, s, v;
    Color expected;
  };
  // Hue is in degrees, so 120 moves red to green. Saturation and value are factors: with s = 0 the
  // red loses its colour, and its value of 1 times 0.5 leaves 0.5 in each channel.
  const Case cases[] = {
      {"unchanged", 0, 1, 1, {1, 0, 0, 1}},
      {"red turned a third round is green", 120, 1, 1, {0, 1, 0, 1}},
      {"no saturation is grey of the value", 0, 0, 0.5f, {0.5f, 0.5f, 0.5f, 1}},
  };
  auto source = RenderTexture::Create(8, 8);
  source->Clear(Color(1, 0, 0, 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto destination = RenderTexture::Create(8, 8);
    filter->H = c.h;
    filter->S = c.s;
    filter->V = c.v;
    ASSERT_TRUE(filter->onRenderImage(*camera, source, destination));
    const Color got = destination->GetPixel(4, 4);
    EXPECT_NEAR(got.r, c.expected.r, 0.02f);
    EXPECT_NEAR(got.g, c.expected.g, 0.02f);
    EXPECT_NEAR(got.b, c.expected.b, 0.02f);
  }
  ASSERT_NE(filter->_material, nullptr);
  // The material made at run time carries the flag that keeps it from being saved with the scene.
  EXPECT_EQ(filter->_material->hideFlags, engine::HideFlags::DontSave);
  bundle->Unload(false);
}

}  // namespace
}  // namespace sprout
