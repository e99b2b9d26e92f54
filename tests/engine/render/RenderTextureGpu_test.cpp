/*
 * Draws, clears and reads render targets on a real headless device, to check that the CPU and GPU
 * copies of the pixels agree whichever side wrote last. Pixels go up when a target written on the
 * CPU is sampled, and come back when GetPixel or ReadPixels asks for them. The later tests cover
 * what surrounds that exchange: refused sizes, resizing, reading from the active target or the
 * screen, and the device's record of the bound target.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/RenderTexture.h"

using namespace engine;
using testing_support::RenderTest;

TEST_F(RenderTest, EveryTargetFormatClearsOnTheGpuAndReadsBack) {
  struct Case {
    const char* name;
    RenderTextureFormat format;
    Color clear;
    Color expected;
    float tolerance;
  };
  // Channels a format lacks read back as 0 for colour and 1 for alpha, which is why RHalf turns
  // {3, 9, 9, 9} into {3, 0, 0, 1}. The half and float rows use values above 1 or below 0 to show
  // that nothing is clamped. The tolerance is about one step of the coarsest channel: 1/255 for
  // eight bits, 1/31 for five.
  const Case cases[] = {
      {"ARGB32", RenderTextureFormat::ARGB32, {0.2f, 0.4f, 0.6f, 0.8f}, {0.2f, 0.4f, 0.6f, 0.8f}, 1 / 255.0f},
      {"RGB565", RenderTextureFormat::RGB565, {1, 0.5f, 0, 0.3f}, {1, 0.5f, 0, 1}, 1 / 31.0f},
      {"ARGBHalf", RenderTextureFormat::ARGBHalf, {2.5f, -1, 0.25f, 0.5f}, {2.5f, -1, 0.25f, 0.5f}, 1e-3f},
      {"RGHalf", RenderTextureFormat::RGHalf, {1.5f, 0.75f, 9, 9}, {1.5f, 0.75f, 0, 1}, 1e-3f},
      {"RHalf", RenderTextureFormat::RHalf, {3, 9, 9, 9}, {3, 0, 0, 1}, 1e-3f},
      {"ARGBFloat", RenderTextureFormat::ARGBFloat, {100, 0.125f, -2, 1}, {100, 0.125f, -2, 1}, 1e-5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto rt = RenderTexture::Create(3, 2, 16, c.format, c.name);
    rt->Clear(true, true, c.clear);
    // The last pixel of the 3x2 target, so a clear or a read that stops short is noticed.
    Color got = rt->GetPixel(2, 1);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expected[i], c.tolerance) << "channel " << i;
  }
}

TEST_F(RenderTest, CpuWritesReachTheGpuAndGpuDrawsReachTheCpu) {
  auto source = RenderTexture::Create(2, 2, 0, RenderTextureFormat::ARGB32, "source");
  source->SetPixel(0, 0, Color::red);
  source->SetPixel(1, 1, Color::blue);
  auto copy = RenderTexture::Create(2, 2, 0, RenderTextureFormat::ARGB32, "copy");
  // With point sampling each pixel of the copy takes exactly one texel, so the exact comparisons
  // below do not depend on interpolation.
  source->filterMode = FilterMode::Point;
  ASSERT_TRUE(Graphics::Blit(source, copy));
  EXPECT_EQ(copy->GetPixel(0, 0), Color::red);
  EXPECT_EQ(copy->GetPixel(1, 1), Color::blue);
  EXPECT_EQ(copy->GetPixel(1, 0), Color::clear);
  // A CPU write after GPU drawing keeps the drawn pixels.
  copy->SetPixel(1, 0, Color::green);
  // Writing one pixel on the CPU has to fetch the drawn ones first; otherwise a stale copy would
  // replace this red. The blit after it needs the opposite step, sending the changed copy up
  // before it is sampled.
  EXPECT_EQ(copy->GetPixel(0, 0), Color::red);
  ASSERT_TRUE(Graphics::Blit(copy, source));
  EXPECT_EQ(source->GetPixel(1, 0), Color::green);
}

// A target the GPU draws and samples (the screen, a painter's layer) holds no CPU copy of its
// pixels, until something reads them; a fresh one still samples as transparent black.
TEST_F(RenderTest, ATargetDrawnOnlyOnTheGpuHoldsNoCpuCopy) {
  auto target = RenderTexture::Create(64, 32, 24, RenderTextureFormat::ARGB32, "target");
  auto fresh = RenderTexture::Create(4, 4, 0, RenderTextureFormat::ARGBHalf, "fresh");
  fresh->filterMode = FilterMode::Point;
  ASSERT_TRUE(Graphics::Blit(fresh, target));  // the fresh one goes up, the target is drawn
  EXPECT_EQ(target->cpuCopyBytes(), 0u);
  EXPECT_EQ(fresh->cpuCopyBytes(), 0u);
  // The clear happens on the GPU, so it does not create a CPU copy either. The cleared depth can
  // also be answered without one, as the count is still 0 after GetDepth.
  target->Clear(true, true, Color::red, 0.25f);
  EXPECT_EQ(target->cpuCopyBytes(), 0u);
  EXPECT_FLOAT_EQ(target->GetDepth(5, 5), 0.25f);  // depth is the CPU's alone
  EXPECT_EQ(target->cpuCopyBytes(), 0u);
  target->SetDepth(5, 5, 0.5f);
  EXPECT_FLOAT_EQ(target->GetDepth(5, 5), 0.5f);
  EXPECT_FLOAT_EQ(target->GetDepth(6, 5), 0.25f);
  EXPECT_EQ(target->GetPixel(3, 3), Color::red);  // read back on first use
  // One Color32 and one depth float per pixel: 64 * 32 = 2048 pixels of 4 + 4 bytes make 16384.
  EXPECT_EQ(target->cpuCopyBytes(), 64u * 32u * (sizeof(Color32) + sizeof(float)));

  ASSERT_TRUE(Graphics::Blit(fresh, target));
  // The CPU copy made above still holds red, so the draw must mark it out of date for this read to
  // see the new pixels.
  EXPECT_EQ(target->GetPixel(3, 3), Color::clear);
}

TEST_F(RenderTest, BadSizesAreErrorsAndDrawNothing) {
  for (auto [w, h] : {std::pair{0, 0}, {20000, 4}, {4, 20000}, {-1, 3}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    // A new capture for each size, so a message from an earlier round cannot satisfy the checks of
    // this one.
    LogCapture log;
    auto rt = RenderTexture::Create(w, h, 0, RenderTextureFormat::ARGB32, "bad");
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "outside 1..16384"));
    // A bad size still yields an object, not null, with width 0; drawing into it is what fails.
    EXPECT_EQ(rt->width(), 0);
    EXPECT_FALSE(Graphics::Blit(nullptr, rt, Material::Create(Shader::Find(BuiltinShaders::kUnlitColor))));
    EXPECT_TRUE(log.contains("0x0 target cannot be drawn into"));
  }
  auto rt = RenderTexture::Create(4, 4);
  EXPECT_FALSE(rt->Resize(0, 4));
  // A refused resize leaves the target as it was.
  EXPECT_EQ(rt->width(), 4);
}

TEST_F(RenderTest, ResizeKeepsFormatAndDepthAndDrawsAtTheNewSize) {
  auto rt = RenderTexture::Create(4, 4, 16, RenderTextureFormat::ARGBHalf, "grow");
  rt->Clear(Color::red);
  ASSERT_TRUE(rt->Resize(8, 2));
  EXPECT_EQ(rt->width(), 8);
  EXPECT_EQ(rt->height(), 2);
  EXPECT_EQ(rt->format(), RenderTextureFormat::ARGBHalf);
  EXPECT_TRUE(rt->hasDepth());
  // The old contents are dropped, not stretched, so this is clear and not red. Column 7 did not
  // exist before the resize.
  EXPECT_EQ(rt->GetPixel(7, 1), Color::clear);
  rt->Clear(Color{0.5f, 2, 0, 1});
  // A green of 2 survives only in a float format, so this checks the new storage itself and not
  // just what format() reports.
  EXPECT_FLOAT_EQ(rt->GetPixel(7, 1).g, 2);
}

TEST_F(RenderTest, ReadPixelsCopiesFromTheActiveTargetOrTheScreen) {
  auto rt = RenderTexture::Create(4, 4, 0, RenderTextureFormat::ARGB32, "active");
  RenderTexture::SetActive(rt);
  GL::Clear(false, true, Color::cyan);
  GL::LoadPixelMatrix();
  auto colour = Material::Create(Shader::Find(BuiltinShaders::kUnlitColor), "red");
  colour->SetColor("_Color", Color::red);
  ASSERT_TRUE(colour->SetPass());
  GL::Begin(GL::QUADS);  // the top-left pixel of the pixel matrix is row 3
  GL::Vertex3(0, 0, 0);
  GL::Vertex3(1, 0, 0);
  GL::Vertex3(1, 1, 0);
  GL::Vertex3(0, 1, 0);
  GL::End();
  auto into = Texture2D::Create(3, 3);
  // Copies columns 0 to 1 and rows 2 to 3 of the target to (1, 1) onwards, so target (x, y) lands
  // on (x + 1, y - 1). The red pixel (0, 3) arrives at (1, 2), its neighbour (1, 3) at (2, 2), and
  // (0, 0) is not written.
  ASSERT_TRUE(into->ReadPixels(Rect{0, 2, 2, 2}, 1, 1));
  EXPECT_EQ(into->GetPixel(1, 2), Color::red);
  EXPECT_EQ(into->GetPixel(2, 2), Color::cyan);
  EXPECT_EQ(into->GetPixel(1, 1), Color::cyan);
  EXPECT_EQ(into->GetPixel(0, 0), Color::clear);

  RenderTexture::SetActive(nullptr);
  GL::Clear(true, true, Color::yellow);
  ASSERT_TRUE(into->ReadPixels(Rect{10, 10, 1, 1}, 0, 0));
  EXPECT_EQ(into->GetPixel(0, 0), Color::yellow);
}

TEST_F(RenderTest, ATargetThatGoesAwayOrReleasesIsNoLongerTheBoundOne) {
  auto red = Texture2D::Create(1, 1, TextureFormat::RGBA8, "red");
  red->Fill(Color(1, 0, 0, 1));
  red->Apply();
  // An ASSERT inside a lambda leaves only the lambda, so the test goes on after a failure here.
  // The target is taken by reference to add no owner, which lets the reset() below drop the last
  // one held by this test.
  auto drawInto = [&](const std::shared_ptr<RenderTexture>& target) {
    ASSERT_TRUE(Graphics::Blit(red, target));
    ASSERT_EQ(device().boundTarget(), target.get());
  };
  auto released = RenderTexture::Create(4, 4, 0, RenderTextureFormat::ARGB32, "released");
  drawInto(released);
  released->Release();
  EXPECT_EQ(device().boundTarget(), nullptr);
  auto temporary = RenderTexture::Create(4, 4, 0, RenderTextureFormat::ARGB32, "temporary");
  drawInto(temporary);
  temporary.reset();
  // boundTarget() is a plain pointer and does not keep its target alive. If destruction did not
  // clear it, it would dangle, and a later target allocated at the same address could pass for the
  // bound one.
  EXPECT_EQ(device().boundTarget(), nullptr);
  // The next draw (its material reads the bound target's size) binds its own target.
  auto next = RenderTexture::Create(4, 4, 0, RenderTextureFormat::ARGB32, "next");
  drawInto(next);
  EXPECT_EQ(next->GetPixel(1, 1), Color(1, 0, 0, 1));
}
