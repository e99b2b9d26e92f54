/*
 * Checks the conversion of a TextureAtlas XML into frame data the game can load. One test takes
 * the whole path: XML and picture are converted, the folder is packed into a bundle, and the
 * frames are read back through TextureFrames. The other hands XML text and a picture size straight
 * to FramesFromTextureAtlas and looks for the right error message, with no files involved.
 */
#include "tools/FrameAtlasPacker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetBundle.h"
#include "engine/render/Texture2D.h"
#include "play/TextureFrames.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "tools/BundlePacker.h"

namespace {

// Creates the parent folders first, since an ofstream does not. Binary mode and the explicit
// length keep PNG bytes unchanged, zeros included.
void Write(const std::string& path, std::string_view bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// walk_0 is trimmed and upright, while walk_1 is rotated and has no frame attributes, so the two
// cover both forms. Both fit the 64 x 32 picture the test creates.
const char* kAtlas = R"(<?xml version="1.0"?>
<TextureAtlas imagePath="hero.png">
  <SubTexture name="walk_0" x="0" y="0" width="20" height="30" frameX="-2" frameY="-1" frameWidth="24" frameHeight="32"/>
  <SubTexture name="walk_1" x="20" y="2" width="30" height="20" rotated="true"/>
</TextureAtlas>)";

TEST(FrameAtlasPacker, TheToolsAtlasFormReadsBackAsTheFramesOfTheXml) {
  testing_support::TempDir dir;
  auto picture = engine::Texture2D::Create(64, 32, engine::TextureFormat::RGBA8, "hero");
  auto png = picture->EncodeToPNG();
  Write(dir.path("art/hero.png"), std::string(png.begin(), png.end()));
  Write(dir.path("art/hero.xml"), kAtlas);
  // The order matters: PackFrames writes its output into the art folder, and PackBundle then packs
  // that folder as it stands.
  ASSERT_TRUE(tools::PackFrames(dir.path("art/hero.xml"), dir.path("art/hero.data.json")));
  ASSERT_TRUE(tools::PackBundle(dir.path("art"), dir.path("hero.abx")));
  auto bundle = engine::AssetBundle::LoadFromFile(dir.path("hero.abx"));
  ASSERT_TRUE(bundle);
  auto atlas = sprout::TextureFrames::Load(*bundle, "hero.data.json");
  ASSERT_TRUE(atlas);
  ASSERT_EQ(atlas->frames.size(), 2u);
  const auto& walk0 = *atlas->GetTextureFrame("walk_0");
  EXPECT_EQ(walk0.rect, (engine::Rect{0, 0, 20, 30}));
  // The XML offsets change sign on the way: frameX -2 and frameY -1 become 2 and 1. The size 24 x
  // 32 is the frame before trimming, larger than the 20 x 30 rect.
  EXPECT_EQ(walk0.frameSize, (engine::Rect{2, 1, 24, 32}));
  EXPECT_EQ(walk0.atlasTextureSize, (engine::Vector2{64, 32}));
  EXPECT_FALSE(walk0.isRotated);
  const auto& walk1 = *atlas->GetTextureFrame("walk_1");
  EXPECT_TRUE(walk1.isRotated);
  EXPECT_EQ(walk1.frameSize, (engine::Rect{0, 0, 30, 20}));  // untrimmed
  // The material the tool wrote shows the picture.
  ASSERT_TRUE(walk0.material);
  // The frame shares the material held in the atlas's list.
  EXPECT_EQ(walk0.material, atlas->materials.at(0));
  ASSERT_TRUE(walk0.material->mainTexture());
  EXPECT_EQ(walk0.material->mainTexture()->width(), 64);
}

TEST(FrameAtlasPacker, FramesWithoutNamesOrNumbersOrOutsideThePictureAreErrors) {
  struct Case {
    const char* name;
    const char* xml;
    const char* error;
  };
  const Case cases[] = {
      {"not xml", "<TextureAtlas", "does not parse"},
      {"no atlas", "<Atlas/>", "no TextureAtlas element"},
      {"no frames", "<TextureAtlas/>", "has no frames"},
      {"nameless", R"(<TextureAtlas><f x="0" y="0" width="1" height="1"/></TextureAtlas>)", "frame 0 has no name"},
      {"no number", R"(<TextureAtlas><f name="a" x="0" y="z" width="1" height="1"/></TextureAtlas>)",
       "frame 'a' lacks a number"},
      {"outside", R"(<TextureAtlas><f name="a" x="60" y="0" width="5" height="1"/></TextureAtlas>)",
       "frame 'a' (60, 0, 5 x 1) lies outside the 64 x 32 picture"},
      {"half a frame size", R"(<TextureAtlas><f name="a" x="0" y="0" width="1" height="1" frameX="1"/></TextureAtlas>)",
       "frame 'a' lacks a number in frameX"},
      // Found by fuzzing: the tool wrote an offset the atlas reader then refused.
      {"offset past what the reader takes",
       R"(<TextureAtlas><f name="a" x="0" y="0" width="1" height="1" frameX="-211111111111" frameY="0" )"
       R"(frameWidth="2" frameHeight="2"/></TextureAtlas>)",
       "frame 'a' lacks a number in frameX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case is given the same 64 x 32 picture, which decides the "outside" one: x 60 plus
    // width 5 is 65, one past the right edge.
    auto out = tools::FramesFromTextureAtlas({c.xml, 64, 32, "a.mat.json"});
    ASSERT_FALSE(out);
    // Only a part of the message is compared, so its wording around that part may change. The full
    // error is printed on failure.
    EXPECT_NE(out.error().find(c.error), std::string::npos) << out.error();
  }
}

}  // namespace
