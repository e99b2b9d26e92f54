/*
 * Checks where a pixel's alpha byte sits in two texture formats, and which pixels the alpha walk
 * reports.
 */
#include "play/CheckPointLists.h"

#include <gtest/gtest.h>

namespace {

using engine::TextureFormat;
using sprout::CheckPointLists;

TEST(CheckPointListsTest, AlphaIsByteThreeButByteZeroForArgb) {
  EXPECT_EQ(CheckPointLists::AlphaByteOffset(TextureFormat::RGBA32), 3);
  EXPECT_EQ(CheckPointLists::AlphaByteOffset(TextureFormat::ARGB32), 0);
}

TEST(CheckPointListsTest, TheWalkVisitsEachGridPixelOnceBottomRowFirst) {
  auto texture = engine::Texture2D::Create(5, 3, TextureFormat::RGBA8, "grid");
  texture->Fill(engine::Color(1, 1, 1, 1));
  texture->SetPixel(2, 0, engine::Color(1, 1, 1, 0));
  std::vector<std::pair<int, int>> seen;
  // Steps of 2 over 5 x 3 pixels give columns 0, 2, 4 and rows 0, 2; the clear pixel (2, 0) is
  // skipped.
  CheckPointLists::WalkAlpha(*texture, 2, 2, 10, [&](int x, int y) { seen.emplace_back(x, y); });
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {4, 0}, {0, 2}, {2, 2}, {4, 2}};
  EXPECT_EQ(seen, expected);
}

}  // namespace
