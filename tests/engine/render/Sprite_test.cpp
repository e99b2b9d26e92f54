/*
 * Checks the geometry that Sprite::Create derives from a rectangle, pivot and pixels per unit, the
 * input it refuses, and that TextAsset keeps its bytes unchanged.
 */
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/TextAsset.h"
#include "support/LogCapture.h"

using namespace engine;

TEST(Sprite, BoundsFollowPivotAndPixelsPerUnit) {
  auto texture = Texture2D::Create(256, 128, TextureFormat::RGBA8, "atlas");
  auto centred = Sprite::Create(texture, Rect{0, 0, 200, 100});
  ASSERT_TRUE(centred);
  EXPECT_EQ(centred->pixelsPerUnit(), 100.0f);
  // Bounds holds centre and half size: 200x100 pixels at 100 per unit is 2x1 units, so the half
  // size is (1, 0.5).
  EXPECT_EQ(centred->bounds(), (Bounds{Vector3::zero, Vector3{1, 0.5f, 0}}));
  auto bottomLeft = Sprite::Create(texture, Rect{56, 28, 200, 100}, {0, 0}, 50);
  // At 50 pixels per unit the sprite is 4x2 units, and a bottom-left pivot puts its centre at (2,
  // 1).
  EXPECT_EQ(bottomLeft->bounds(), (Bounds{Vector3{2, 1, 0}, Vector3{2, 1, 0}}));
  EXPECT_EQ(bottomLeft->textureRectUV(), (Rect{56 / 256.0f, 28 / 128.0f, 200 / 256.0f, 100 / 128.0f}));
  EXPECT_EQ(bottomLeft->texture(), texture);
  EXPECT_EQ(bottomLeft->name(), "atlas");
}

TEST(Sprite, CreateRefusesBadInput) {
  auto texture = Texture2D::Create(64, 64);
  LogCapture log;
  EXPECT_FALSE(Sprite::Create(nullptr, Rect{0, 0, 1, 1}));
  // One pixel too wide: 32 + 33 = 65 in a 64 pixel texture.
  EXPECT_FALSE(Sprite::Create(texture, Rect{32, 0, 33, 10}));
  EXPECT_FALSE(Sprite::Create(texture, Rect{0, 0, 10, 10}, {0.5f, 0.5f}, 0));
  EXPECT_EQ(log.count("Sprite::Create"), 3);
}

TEST(TextAsset, TextIsTheBytesAsTheyAre) {
  // The explicit length keeps the bytes after the NUL.
  std::string withNul("a\0b", 3);
  TextAsset asset("Main.lua.bytes", std::vector<uint8_t>(withNul.begin(), withNul.end()));
  EXPECT_EQ(asset.name(), "Main.lua.bytes");
  EXPECT_EQ(asset.text(), withNul);
  EXPECT_EQ(asset.view().size(), 3u);
}
