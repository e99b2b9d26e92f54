/*
 * Drives a checker that works in texture coordinates from 0 to 1 and measures how many of a
 * record's points a brush has covered. Points come from a prepared record, from a picture's alpha,
 * or from JSON. A checker is given its brush and record, then Reset loads the working list that
 * strokes and taps shrink. A stroke is a run of Drawing calls closed by EndDraw, while ClickDraw
 * acts alone. Progress is the share of the points present at the last load that are now gone.
 */
#include "play/PaintCompleteChecker3D.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonAsset.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

using engine::Vector2;
using sprout::PaintCompleteChecker3D;
using sprout::ScribbleCheckData;

// Every texel has alpha 255, so the number of points found depends on the sampling step alone.
std::shared_ptr<engine::Texture2D> Opaque(int w, int h,
                                          engine::TextureFormat format = engine::TextureFormat::RGBA8) {
  auto texture = engine::Texture2D::Create(w, h, format, "picture");
  texture->Fill(engine::Color(1, 1, 1, 1));
  return texture;
}

std::shared_ptr<ScribbleCheckData> Record(std::vector<Vector2> points) {
  auto data = std::make_shared<ScribbleCheckData>();
  data->checkPoints = std::move(points);
  return data;
}

class Checker3DTest : public testing_support::EngineTest {
 protected:
  // Without a record the checker is left unloaded, for tests that build one from a texture or want
  // none. With a record, Reset must follow setCheckData, because Reset is what takes the points
  // in.
  PaintCompleteChecker3D* Checker(float brush, std::shared_ptr<ScribbleCheckData> data = nullptr) {
    auto* checker = engine::SceneObject::Create("Mug")->AddComponent<PaintCompleteChecker3D>();
    checker->_brushSize = brush;
    if (data) {
      checker->setCheckData(std::move(data));
      checker->Reset();
    }
    return checker;
  }
};

// The step is the height times the brush in whole texels, and at least 1. For 1024 at 0.01 that is
// 10.24, cut to 10, so each axis visits 0, 10, up to 1020, which makes 103 stops. For the 8 x 4
// picture at 0.5 the step is 2 on both axes, giving 4 columns by 2 rows.
TEST_F(Checker3DTest, TexturesAreSampledEveryBrushOfTheirHeightUpToTheLastRow) {
  struct Case {
    const char* name;
    int w, h;
    float brush;
    int points;
    Vector2 last;  // the last point of the walk
  };
  const Case cases[] = {
      {"1024 at 0.01: every 10 texels", 1024, 1024, 0.01f, 103 * 103, {1020.0f / 1024, 1020.0f / 1024}},
      {"1024 at 0.001: every texel", 1024, 1024, 0.001f, 1024 * 1024, {1023.0f / 1024, 1023.0f / 1024}},
      {"a step under 2 is 1", 6, 4, 0.3f, 24, {5.0f / 6, 3.0f / 4}},
      {"the step follows the height", 8, 4, 0.5f, 8, {6.0f / 8, 2.0f / 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* checker = Checker(c.brush);
    checker->SetDataByTexture(Opaque(c.w, c.h));
    ASSERT_TRUE(checker->checkData());
    const auto& points = checker->checkData()->checkPoints;
    ASSERT_EQ(static_cast<int>(points.size()), c.points);
    // Points are texel indices divided by the picture's size, not texel centres, so the walk
    // starts at exactly 0.
    EXPECT_EQ(points.front(), (Vector2{0, 0}));
    EXPECT_FLOAT_EQ(points.back().x, c.last.x);
    EXPECT_FLOAT_EQ(points.back().y, c.last.y);
    // The record keeps the brush fraction itself, not the whole-texel step derived from it.
    EXPECT_EQ(checker->checkData()->gridSize, (Vector2{c.brush, c.brush}));
    EXPECT_EQ(checker->totalCount(), c.points);
    // No Reset was called here: building from a texture also loads the working list.
    EXPECT_EQ(checker->Progress(), 0);
  }
}

TEST_F(Checker3DTest, AlphaIsByteZeroOfAnArgbPicture) {
  // White with alpha 0: in RGBA32 byte 3 is 0; in ARGB32 byte 0 is, while byte 3 (blue) is 255.
  for (auto format : {engine::TextureFormat::RGBA32, engine::TextureFormat::ARGB32}) {
    SCOPED_TRACE(static_cast<int>(format));
    auto texture = engine::Texture2D::Create(4, 4, format, "clear");
    texture->Fill(engine::Color(1, 1, 1, 0));
    // A quarter of 4 rows is a step of 1, so all 16 texels are examined.
    auto* checker = Checker(0.25f);
    checker->SetDataByTexture(texture);
    EXPECT_TRUE(checker->checkData()->checkPoints.empty());
    // The second argument is the alpha limit. A limit of 254 still lets 255 through, and the new
    // record replaces the empty one.
    checker->SetDataByTexture(Opaque(4, 4, format), 254);
    EXPECT_EQ(checker->checkData()->checkPoints.size(), 16u);
  }
}

TEST_F(Checker3DTest, StrokesSweepByTheBrushAndTapsMovePoints) {
  // One sweep centre at (0.5, 0.5): the segment is exactly one step long.
  auto* checker = Checker(0.25f, Record({{0.5f, 0.75f}, {0.5f, 0.7499f}, {0.5f, 0.25f}, {0.9f, 0.9f}}));
  checker->Drawing({0.5f, 0.5f});
  EXPECT_EQ(checker->Progress(), 0) << "the first sample only places the brush";
  checker->Drawing({0.5f, 0.25f});
  checker->EndDraw();
  EXPECT_FLOAT_EQ(checker->Progress(), 0.25f);  // a point exactly one radius away stays
  EXPECT_EQ(checker->remainingPoints().front(), (Vector2{0.5f, 0.75f}));
  // The tap is 0.1 from (0.9, 0.9) and removes it. Points taken by a tap are kept in
  // removedPoints; the one swept by the stroke is not, hence a list of one.
  checker->ClickDraw({0.9f, 0.8f});
  EXPECT_FLOAT_EQ(checker->Progress(), 0.5f);
  ASSERT_EQ(checker->removedPoints().size(), 1u);
  EXPECT_EQ(checker->removedPoints()[0], (Vector2{0.9f, 0.9f}));
}

TEST_F(Checker3DTest, ResetsCopyOrConsumeTheRecord) {
  for (bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "copy" : "own list");
    auto data = Record({{0.1f, 0.1f}, {0.9f, 0.9f}});
    // Built by hand because the fixture's helper calls Reset before canResetData could be changed.
    auto* checker = engine::SceneObject::Create("Mug")->AddComponent<PaintCompleteChecker3D>();
    checker->canResetData = copy;
    checker->setCheckData(data);
    checker->Reset();
    checker->ClickDraw({0.1f, 0.1f});
    // With a copy, this refills both points from the record. Without one, the tap has already
    // shortened the record itself, so only one point is left to load and count.
    checker->Reset();
    EXPECT_EQ(checker->totalCount(), copy ? 2 : 1);
    EXPECT_EQ(data->checkPoints.size(), copy ? 2u : 1u);
  }
}

TEST_F(Checker3DTest, EmptyRecordsAndUnusableBrushesAnswerWithoutFailing) {
  engine::LogCapture logs;
  auto* bare = Checker(0.01f);
  EXPECT_EQ(bare->Progress(), 0);
  // A record with no points reports 0 here, not the NaN that dividing zero by zero would give.
  auto* empty = Checker(0.01f, Record({}));
  EXPECT_EQ(empty->Progress(), 0);
  // A zero brush would sweep for ever: refused, with the reason.
  auto* zero = Checker(0, Record({{0.5f, 0.5f}}));
  zero->Drawing({0, 0.5f});
  // The second sample completes a segment right across the point, yet nothing is removed, and the
  // two calls log the reason once.
  zero->Drawing({1, 0.5f});
  EXPECT_EQ(zero->Progress(), 0);
  EXPECT_EQ(logs.count("_brushSize 0 is not above zero"), 1);
}

TEST_F(Checker3DTest, StartBuildsFromTheTextureOrSaysWhyNot) {
  engine::LogCapture logs;
  auto* checker = Checker(0.25f);
  checker->_autoInit = true;
  checker->_tex = Opaque(4, 4);
  auto* unreadable = engine::SceneObject::Create("Cake")->AddComponent<PaintCompleteChecker3D>();
  unreadable->_autoInit = true;
  unreadable->_tex = Opaque(4, 4);
  // The second argument makes the texture unreadable to the CPU, so its alpha cannot be sampled.
  unreadable->_tex->Apply(false, true);
  // The first frame runs Start on both components, which is when _autoInit takes effect. One
  // failing leaves the other unaffected.
  step();
  EXPECT_EQ(checker->totalCount(), 16);
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "_tex Not readable. Obj:Cake"));
  EXPECT_FALSE(unreadable->checkData());
}

// A point may be a pair or an object with x and y. Any other element, such as the 7, is dropped
// with a log line while the rest of the record still loads.
TEST(ScribbleCheckDataTest, RecordsFromBundleDataEntries) {
  engine::LogCapture logs;
  auto entry = std::make_shared<engine::JsonAsset>(
      "mug.data.json",
      nlohmann::json::parse(
          R"({"gridSize": [0.01, 0.01], "checkPoints": [[0.25, 0.5], {"x": 1, "y": 0}, 7]})"));
  auto data = ScribbleCheckData::FromValue(engine::Value(engine::AssetRef::Of(entry)));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->name(), "mug.data.json");
  EXPECT_FLOAT_EQ(data->gridSize.x, 0.01f);
  ASSERT_EQ(data->checkPoints.size(), 2u);
  EXPECT_EQ(data->checkPoints[1], (Vector2{1, 0}));
  EXPECT_EQ(logs.count("ScribbleCheckData 'mug.data.json': skipped a point"), 1);
  // An empty value means no record and gives null, whereas a value of the wrong kind throws. JSON
  // that is not an object still gives a record, with no points.
  EXPECT_FALSE(ScribbleCheckData::FromValue(engine::Value()));
  EXPECT_ANY_THROW(ScribbleCheckData::FromValue(engine::Value(3)));
  auto notObject = ScribbleCheckData::FromJson("odd", nlohmann::json::array());
  EXPECT_TRUE(notObject->checkPoints.empty());
}

}  // namespace
