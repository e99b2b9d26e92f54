/*
 * Checks the pixel and depth storage of RenderTexture through its CPU calls, with plain tests that
 * use no render fixture. Colours and depths are written, cleared or copied and then read back, and
 * reads that have no pixel or depth value behind them return fixed defaults. Release drops the
 * storage and Create brings it back in its cleared state.
 */
#include "engine/render/RenderTexture.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "support/LogCapture.h"

using namespace engine;

TEST(RenderTexture, ClearQuantisesOnlyTheByteFormat) {
  const Color grey{0.3f, 0.3f, 0.3f, 1};
  RenderTexture bytes(4, 4);
  bytes.Clear(grey);
  EXPECT_EQ(bytes.GetPixel(3, 3), Color32::FromColor(grey).ToColor());
  EXPECT_NE(bytes.GetPixel(3, 3).r, 0.3f);
  RenderTexture floats(4, 4, 0, RenderTextureFormat::ARGBFloat);
  floats.Clear(Color{2.5f, 0.3f, 0, 1});
  EXPECT_FLOAT_EQ(floats.GetPixel(0, 0).r, 2.5f);
  EXPECT_FLOAT_EQ(floats.GetPixel(0, 0).g, 0.3f);
  EXPECT_EQ(floats.GetPixel(4, 0), Color::clear);
}

TEST(RenderTexture, DepthBufferOnlyWhenAsked) {
  RenderTexture none(2, 2, 0);
  EXPECT_FALSE(none.hasDepth());
  none.SetDepth(0, 0, 0.25f);
  // Without a depth buffer the write above is ignored and reads give 1, the cleared depth.
  EXPECT_FLOAT_EQ(none.GetDepth(0, 0), 1.0f);
  RenderTexture depth(2, 2, 24);
  EXPECT_EQ(depth.depthBits(), 24);
  depth.SetDepth(1, 1, 0.25f);
  EXPECT_FLOAT_EQ(depth.GetDepth(1, 1), 0.25f);
  depth.ClearDepth();
  EXPECT_FLOAT_EQ(depth.GetDepth(1, 1), 1.0f);
  // A request for 8 bits is raised to 16.
  EXPECT_EQ(RenderTexture(1, 1, 8).depthBits(), 16);
  depth.Release();
  EXPECT_FALSE(depth.IsCreated());
  EXPECT_EQ(depth.GetPixel(0, 0), Color::clear);
  depth.Create();
  // The depth is 1 again after Release and Create.
  EXPECT_FLOAT_EQ(depth.GetDepth(1, 1), 1.0f);
}

TEST(RenderTexture, ReadPixelsCopiesAClippedRectangle) {
  RenderTexture rt(4, 4);
  // Gives each pixel its own colour, so a copy from the wrong place can't pass.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) rt.SetPixel(x, y, Color{x / 4.0f, y / 4.0f, 0, 1});
  Texture2D target(3, 3);
  // Source (2,2)-(4,4) lands at (1,1); the part past the target's edge is dropped.
  ASSERT_TRUE(rt.ReadPixels(Rect{2, 2, 3, 3}, target, 1, 1));
  EXPECT_EQ(target.GetPixel(1, 1), rt.GetPixel(2, 2));
  EXPECT_EQ(target.GetPixel(2, 2), rt.GetPixel(3, 3));
  EXPECT_EQ(target.GetPixel(0, 0), Color::clear);
  EXPECT_EQ(target.GetPixel(0, 2), Color::clear);

  LogCapture log;
  // The second argument makes the destination unreadable, and ReadPixels must then refuse to write
  // into it.
  target.Apply(false, true);
  EXPECT_FALSE(rt.ReadPixels(Rect{0, 0, 4, 4}, target, 0, 0));
  EXPECT_TRUE(log.containsAt(LogLevel::Error, "not readable"));

  auto copy = rt.ToTexture2D();
  EXPECT_EQ(copy->GetPixel(3, 1), rt.GetPixel(3, 1));
}
