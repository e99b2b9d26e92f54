/*
 * Checks the headless graphics device at its edges: the size of its screen target, drawing when no
 * device exists, and resources that live longer than their device. In the last two cases calls
 * must log or return a fallback value instead of crashing.
 */
#include "engine/render/GraphicsDevice.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/GL.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/RenderTexture.h"

using namespace engine;
using testing_support::RenderTest;

TEST_F(RenderTest, HeadlessDeviceHasAScreenTargetOfTheAskedSize) {
  EXPECT_EQ(GraphicsDevice::Current(), &device());
  EXPECT_EQ(device().screenWidth(), 64);
  EXPECT_EQ(device().screenHeight(), 64);
  EXPECT_FALSE(device().context().hasWindow());
  EXPECT_TRUE(device().screen()->hasDepth());
  ASSERT_TRUE(device().ResizeScreen(20, 30));
  EXPECT_EQ(device().screenHeight(), 30);
  // A zero, a negative and an oversized dimension are each refused.
  for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {20000, 10}}) {
    Status resized = device().ResizeScreen(w, h);
    ASSERT_FALSE(resized);
    EXPECT_NE(resized.error().find("outside"), std::string::npos);
  }
  // The refused sizes left the last good one, 20 by 30, in place.
  EXPECT_EQ(device().screenWidth(), 20);
}

TEST(GraphicsDeviceMissing, DrawingWithoutADeviceIsAnErrorNotACrash) {
  // This test uses no fixture, and it proves something only while no device is current.
  ASSERT_EQ(GraphicsDevice::Current(), nullptr);
  LogCapture log;
  auto material = Material::Create(Shader::Find(BuiltinShaders::kUnlitColor), "plain");
  EXPECT_FALSE(material->SetPass());
  GL::LoadPixelMatrix();
  GL::Begin(GL::QUADS);
  GL::Vertex3(0, 0, 0);
  GL::End();
  GL::Clear(true, true, Color::red);
  EXPECT_TRUE(log.contains("no graphics device"));
  // Without a device a render texture stays a CPU buffer.
  RenderTexture rt(2, 2);
  rt.Clear(Color::green);
  EXPECT_EQ(rt.GetPixel(1, 1), Color::green);
}

TEST_F(RenderTest, ResourcesOutlivingTheirDeviceAreDroppedQuietly) {
  auto rt = RenderTexture::Create(4, 4, 16, RenderTextureFormat::ARGB32, "survivor");
  rt->Clear(Color::blue);
  auto texture = Texture2D::Create(2, 2);
  texture->Apply();
  // Asking for the name makes sure a GL texture really exists before the device goes away.
  EXPECT_NE(texture->BindableName(), 0u);
  device_.reset();
  LogCapture log;
  // The GPU contents are gone with the context; reading says so instead of crashing.
  EXPECT_EQ(rt->GetPixel(0, 0), Color::clear);
  EXPECT_TRUE(log.contains("graphics context is gone"));
  // Both objects are released with no context left, so their cleanup has to cope without one.
  rt.reset();
  texture.reset();
}
