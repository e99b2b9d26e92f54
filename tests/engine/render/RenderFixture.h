// A headless graphics device per test, and comparison of rendered targets with reference PNGs
// under tests/engine/render/reference. SPROUT_UPDATE_REFERENCES=1 rewrites the references (look at
// them before committing).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "support/Files.h"

namespace testing_support {

// SetUp skips the test on a machine that cannot create a device, so the body of a test may use
// device() without checking it. GoogleTest still runs TearDown after a skip, with device_ null.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto device = engine::GraphicsDevice::CreateHeadless(64, 64);
    if (!device) GTEST_SKIP() << "no headless graphics device: " << device.error();
    device_ = std::move(device).value();
  }
  void TearDown() override {
    // The active target is a static setting that would outlast this test, so it is cleared while
    // the device still exists.
    engine::RenderTexture::SetActive(nullptr);
    device_.reset();
  }

  engine::GraphicsDevice& device() { return *device_; }

  std::unique_ptr<engine::GraphicsDevice> device_;
};

inline std::string ReferencePath(const std::string& name) {
  return std::string(SPROUT_SOURCE_DIR) + "/tests/engine/render/reference/" + name + ".png";
}

// Every pixel within `tolerance` (0..255) per channel of the reference.
inline ::testing::AssertionResult MatchesReference(const engine::RenderTexture& target,
                                                   const std::string& name, int tolerance = 3) {
  auto actual = target.ToTexture2D();
  std::string path = ReferencePath(name);
  const char* update = std::getenv("SPROUT_UPDATE_REFERENCES");
  // Only the exact value 1 rewrites the file. The comparison below still runs, now against the
  // image just written.
  if (update && std::string(update) == "1") {
    auto png = actual->EncodeToPNG();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // ReadFile opens the same path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  }
  std::string bytes = ReadFile(path);
  if (bytes.empty()) return ::testing::AssertionFailure() << "no reference image " << path;
  engine::Texture2D expected(0, 0);
  if (!expected.LoadImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}))
    return ::testing::AssertionFailure() << "cannot read " << path;
  // The loop below indexes both arrays with one counter, so the sizes have to match first.
  if (expected.width() != actual->width() || expected.height() != actual->height())
    return ::testing::AssertionFailure() << "size " << actual->width() << "x" << actual->height()
                                         << ", reference " << expected.width() << "x" << expected.height();
  auto want = expected.GetPixels32(), got = actual->GetPixels32();
  for (size_t i = 0; i < want.size(); ++i) {
    // Walks the channels from r as four consecutive bytes, so it depends on Color32 keeping r, g,
    // b, a in that order. In the message, index 130 of a 64 wide image is pixel (2, 2).
    const uint8_t* a = &want[i].r;
    const uint8_t* b = &got[i].r;
    for (int c = 0; c < 4; ++c)
      if (std::abs(a[c] - b[c]) > tolerance)
        return ::testing::AssertionFailure()
               << "pixel (" << i % actual->width() << ", " << i / actual->width() << ") is " << got[i]
               << ", reference " << want[i] << " (" << name << ")";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support

#include "support/EngineFixture.h"

namespace testing_support {

// An engine with a headless device; the engine goes first so that its objects release their GPU
// resources while the device lives.
class SceneRenderTest : public EngineTest {
 protected:
  void SetUp() override {
    auto device = engine::GraphicsDevice::CreateHeadless(64, 64);
    if (!device) GTEST_SKIP() << "no headless graphics device: " << device.error();
    device_ = std::move(device).value();
  }
  void TearDown() override {
    engine::RenderTexture::SetActive(nullptr);
    // The explicit order matters: left to the destructors, device_, a member of this derived
    // class, would go before anything the base class holds.
    engine_.reset();
    device_.reset();
  }
  engine::GraphicsDevice& device() { return *device_; }

  std::unique_ptr<engine::GraphicsDevice> device_;
};

// Eight bits per channel hold 0 and 1 exactly, so colours such as red can be compared for equality
// after drawing; 0.5 would be rounded to a step of 1/255.
inline std::shared_ptr<engine::Texture2D> SolidTexture(engine::Color color, int size = 4,
                                                       const std::string& name = "solid") {
  auto texture = engine::Texture2D::Create(size, size, engine::TextureFormat::RGBA8, name);
  texture->Fill(color);
  texture->Apply();
  return texture;
}

}  // namespace testing_support
