/*
 * A small atlas description in JSON is read into frames, looked up by name, written back and
 * damaged in many ways. Good() supplies the valid document and Resolver() stands in for material
 * loading, so no asset files are needed. The tests cover field values and the round trip, lookups
 * after the frame list was edited directly, and the error text for each kind of bad value. Parsing
 * reports failure through its result, which has to be checked before the atlas is used.
 */
#include "play/TextureFrames.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/BuiltinShaders.h"

namespace {

using nlohmann::json;
using sprout::TextureFrames;

// The static keeps one material for all calls, so that tests can compare materials by pointer.
std::shared_ptr<engine::Material> Hero() {
  static auto material = engine::Material::Create(engine::Shader::Find(engine::BuiltinShaders::kSprite), "hero");
  return material;
}

// Knows a single name and answers null for others, which the parser has to report as a material
// that is not found.
TextureFrames::MaterialResolver Resolver() {
  return [](const std::string& name) { return name == "hero.mat.json" ? Hero() : nullptr; };
}

// Builds a new document on each call, so a test may alter its copy. The second frame leaves out
// material and isRotated, which shows that both are optional, and the third repeats the name of
// the first.
json Good() {
  return json::parse(R"({"format": 1, "materials": ["hero.mat.json"], "frames": [
    {"name": "walk_0", "rect": [0, 0, 64, 32], "frameSize": [2, 3, 70, 40], "material": 0,
     "atlasTextureSize": [128, 64], "isRotated": true},
    {"name": "walk_1", "rect": [64, 0, 64, 64], "frameSize": [0, 0, 64, 64], "atlasTextureSize": [128, 64]},
    {"name": "walk_0", "rect": [0, 32, 8, 8], "frameSize": [0, 0, 8, 8], "atlasTextureSize": [128, 64]}]})");
}

TEST(TextureFrames, ReadsEveryFieldAndWritesTheSameForm) {
  auto atlas = TextureFrames::FromJson("hero.data.json", Good(), Resolver());
  ASSERT_TRUE(atlas) << atlas.error();
  const auto& a = **atlas;
  ASSERT_EQ(a.frames.size(), 3u);
  const auto& f = *a.frames[0];
  EXPECT_EQ(f.rect, (engine::Rect{0, 0, 64, 32}));
  EXPECT_EQ(f.frameSize, (engine::Rect{2, 3, 70, 40}));
  EXPECT_EQ(f.atlasTextureSize, (engine::Vector2{128, 64}));
  EXPECT_TRUE(f.isRotated);
  EXPECT_EQ(f.material, Hero());
  EXPECT_EQ(a.frames[1]->material, nullptr);
  // The y offset has the opposite sense to x: -5 equals 64/2 - 70/2 - 2, while 7 equals 40/2 -
  // 32/2 + 3.
  EXPECT_EQ(f.frameOffset(), (engine::Vector3{-5, 7, 0}));
  EXPECT_EQ(a.GetTextureFrame("walk_0"), a.frames[0]);  // the first of the name
  EXPECT_EQ(a.GetTextureFrame("walk_1"), a.frames[1]);
  EXPECT_EQ(a.GetTextureFrame("Walk_1"), nullptr);  // names match exactly
  // What the pack tool writes reads back the same.
  const json written = a.ToJson({"hero.mat.json"});
  auto again = TextureFrames::FromJson("hero.data.json", written, Resolver());
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ((*again)->ToJson({"hero.mat.json"}), written);
  // Equal JSON alone would not notice a field lost in writing, as it would be missing both times,
  // so the values are also compared with the first atlas.
  EXPECT_EQ((*again)->frames[0]->frameSize, f.frameSize);
  EXPECT_EQ((*again)->frames[0]->material, Hero());
}

TEST(TextureFrames, LookupsStayRightAfterTheFramesChangeByHand) {
  auto atlas = *TextureFrames::FromJson("hero", Good(), Resolver());
  // Kept before the erase, which shifts the indices: walk_1 moves to 0 and the second walk_0 to 1,
  // where it becomes the first of its name.
  auto moved = atlas->frames[1];
  atlas->frames.erase(atlas->frames.begin());
  EXPECT_EQ(atlas->GetTextureFrame("walk_1"), moved);
  EXPECT_EQ(atlas->GetTextureFrame("walk_0"), atlas->frames[1]);
  atlas->frames.clear();
  // The same name was found a moment ago, so an answer remembered from then would show up here.
  EXPECT_EQ(atlas->GetTextureFrame("walk_1"), nullptr);
}

TEST(TextureFrames, BadValuesAreErrorsNamingTheFrame) {
  struct Case {
    const char* name;
    const char* pointer;  // what is replaced
    json value;
    const char* error;
  };
  // Each row damages one value of the good document. The rect row marks the limit: 65 + 64 = 129
  // passes the atlas width of 128, while the original 64 + 64 just fits. A frame whose name cannot
  // be read is reported by index, the others by name.
  const Case cases[] = {
      {"no format", "/format", nullptr, "\"format\" is not 1"},
      {"a later format", "/format", 2, "\"format\" is not 1"},
      {"unknown material", "/materials/0", "villain.mat.json", "material 'villain.mat.json' is not found"},
      {"frames not a list", "/frames", json::object(), "\"frames\" is not a list"},
      {"frame not an object", "/frames/1", 5, "frame 1: is not an object"},
      {"nameless", "/frames/0/name", 3, "frame 0: \"name\" is not a string"},
      {"short rect", "/frames/0/rect", json::array({1, 2, 3}), "frame 'walk_0': \"rect\" is not"},
      {"negative width", "/frames/0/rect/2", -1, "\"rect\" is not"},
      {"rect past the atlas", "/frames/1/rect/0", 65, "frame 'walk_1': \"rect\" lies outside the atlas"},
      {"frame size text", "/frames/0/frameSize/1", "3", "\"frameSize\" is not"},
      {"negative frame height", "/frames/0/frameSize/3", -40, "\"frameSize\" is not"},
      {"atlas size huge", "/frames/0/atlasTextureSize/0", 1e300, "\"atlasTextureSize\" is not"},
      {"rotation as a number", "/frames/0/isRotated", 1, "\"isRotated\" is not a boolean"},
      {"material past the list", "/frames/0/material", 1, "\"material\" is not an index below 1"},
      {"material negative", "/frames/0/material", -1, "\"material\" is not an index below 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json j = Good();
    // Null means "remove" and removes "format" whatever the row's pointer says, so just the first
    // row can use it.
    if (c.value.is_null())
      j.erase("format");
    else
      j[json::json_pointer(c.pointer)] = c.value;
    auto atlas = TextureFrames::FromJson("hero", j, Resolver());
    ASSERT_FALSE(atlas);
    EXPECT_NE(atlas.error().find(c.error), std::string::npos) << atlas.error();
    // rfind with position 0 matches at the very start only, so this checks that the message begins
    // with the atlas name.
    EXPECT_EQ(atlas.error().rfind("TextureFrames 'hero': ", 0), 0u) << atlas.error();
  }
  EXPECT_FALSE(TextureFrames::FromJson("hero", json::array(), Resolver()));
}

}  // namespace
