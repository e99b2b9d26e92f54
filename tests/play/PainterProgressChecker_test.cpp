/*
 * Tests how a checker turns strokes, taps and pictures into a progress share on a painted quad.
 * Positions are local units, or screen points taken through a camera and the object's transform.
 * The record supplies the points and Reset loads them. Drawing sweeps discs along each segment
 * between samples, EndDraw breaks the chain, and ClickDraw places a single disc or, in reverse,
 * returns points taken by earlier taps. The disc radius is three quarters of the half brush and
 * the sweep step is the half brush.
 */
#include "play/PainterProgressChecker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "play/Painter.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

using engine::Vector2;
using sprout::PainterCheckData;
using sprout::PainterProgressChecker;

// The program only has to declare _MainTex, so that the pen material can carry the brush texture
// whose size Start reads.
constexpr const char* kShader = R"(property _MainTex texture
#vertex
#version 300 es
in vec3 a_position;
uniform mat4 u_MVP;
void main() { gl_Position = u_MVP * vec4(a_position, 1.0); }
#fragment
#version 300 es
precision mediump float;
out vec4 o;
void main() { o = vec4(1.0); }
)";

std::shared_ptr<engine::Texture2D> Pen(int w, int h) { return engine::Texture2D::Create(w, h); }

std::shared_ptr<PainterCheckData> Record(std::vector<Vector2> points) {
  auto data = std::make_shared<PainterCheckData>();
  data->checkPoints = std::move(points);
  return data;
}

class CheckerTest : public testing_support::EngineTest {
 protected:
  // A brush of half-size 1 x 1: radius 0.75, sweep step 1.
  PainterProgressChecker* Checker(std::shared_ptr<PainterCheckData> data, bool canReset = true) {
    // The object has no painter, so the brush size must be given by hand. The mode and record are
    // set before Reset, which loads the list according to both.
    auto* checker = engine::SceneObject::Create("Canvas")->AddComponent<PainterProgressChecker>();
    checker->canResetData = canReset;
    checker->setCheckData(std::move(data));
    checker->setLerpSize({1, 1});
    checker->Reset();
    return checker;
  }
};

// With 9 points on the line, a tap at 2 takes 1.5, 2 and 2.5, hence 3/9. The stroke from 0 to 1
// places one disc at 0 and takes 0 and 0.5, then the tap at 4 takes 3.5 and 4, hence 4/9. A stroke
// to 4.5 is long enough for a disc at 4, which clears the last point.
TEST_F(CheckerTest, ProgressOfStrokesAndTapsOnPreparedPoints) {
  struct Case {
    const char* name;
    std::vector<Vector2> points;
    std::vector<Vector2> stroke;
    std::vector<Vector2> taps;
    float progress;
  };
  // Points along the x axis, 0.5 apart, from 0 to 4.
  std::vector<Vector2> line;
  for (int i = 0; i <= 8; ++i) line.push_back({i * 0.5f, 0});
  const Case cases[] = {
      {"fresh", line, {}, {}, 0},
      {"first sample of a stroke removes nothing", line, {{0, 0}}, {}, 0},
      // Discs at x = 0, 1, 2, 3 (radius 0.75) cover every point short of 3.75; 4 stays.
      {"stroke sweeps in steps of the half brush", line, {{0, 0}, {4, 0}}, {}, 8.0f / 9},
      {"stroke reaching past the end", line, {{0, 0}, {4.5f, 0}}, {}, 1},
      {"a tap takes its disc only", line, {}, {{2, 0}}, 3.0f / 9},
      {"strokes and taps add up", line, {{0, 0}, {1, 0}}, {{4, 0}}, 4.0f / 9},
      {"a point exactly at the radius stays", {{0.75f, 0}, {0.7499f, 0}}, {}, {{0, 0}}, 0.5f},
      {"points off the stroke stay", {{0, 2}, {1, 0.5f}}, {{0, 0}, {2, 0}}, {}, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* checker = Checker(Record(c.points));
    for (Vector2 p : c.stroke) checker->DrawingAt(p);
    // Called even for cases with no stroke, so ending a stroke that was not begun must be
    // harmless.
    checker->EndDraw();
    for (Vector2 p : c.taps) checker->ClickDrawAt(p);
    EXPECT_FLOAT_EQ(checker->Progress(), c.progress);
  }
}

// Points removed by a stroke are gone until a reload, while points removed by a tap wait in
// removedPoints and can be put back.
TEST_F(CheckerTest, OnlyTapRemovedPointsComeBackWithAReverseTap) {
  auto* checker = Checker(Record({{0, 0}, {3, 0}}));
  checker->DrawingAt({-0.1f, 0});
  // The segment is 0.2 long, shorter than one step, but a disc is still placed at its start, 0.1
  // from the point at 0.
  checker->DrawingAt({0.1f, 0});
  checker->EndDraw();
  checker->ClickDrawAt({3, 0});
  EXPECT_FLOAT_EQ(checker->Progress(), 1);
  // The second argument asks about the points removed by taps instead of those still waiting. The
  // stroke's point is in neither list.
  EXPECT_FALSE(checker->CheckPosValidAt({0, 0}, true));
  EXPECT_TRUE(checker->CheckPosValidAt({3, 0}, true));

  // Nothing in the removed list lies near 0, so this reverse tap changes nothing; the next one
  // restores (3, 0) and brings progress to one half.
  checker->ClickDrawAt({0, 0}, true);
  checker->ClickDrawAt({3, 0}, true);
  EXPECT_FLOAT_EQ(checker->Progress(), 0.5f);
  // 3.5 is half a unit from the restored point, inside the radius of 0.75.
  EXPECT_TRUE(checker->CheckPosValidAt({3.5f, 0}));
  EXPECT_FALSE(checker->CheckPosValidAt({0, 0}));
  EXPECT_TRUE(checker->removedPoints().empty());
}

TEST_F(CheckerTest, ResetRestoresACopyButNotTheRecordsOwnList) {
  auto data = Record({{0, 0}, {2, 0}, {4, 0}});
  auto* copying = Checker(data, true);
  copying->ClickDrawAt({0, 0});
  copying->Reset();
  EXPECT_FLOAT_EQ(copying->Progress(), 0);
  EXPECT_EQ(data->checkPoints.size(), 3u);

  // Shares the record the copying checker used, which still has its three points because only the
  // copy was tapped.
  auto* consuming = Checker(data, false);
  consuming->ClickDrawAt({0, 0});
  EXPECT_EQ(data->checkPoints.size(), 2u);
  // Reset takes what is left as the new total, so progress returns to 0 with two points and the
  // next tap counts as one of two.
  consuming->Reset();
  EXPECT_EQ(consuming->totalCount(), 2);
  EXPECT_FLOAT_EQ(consuming->Progress(), 0);
  consuming->ClickDrawAt({2, 0});
  EXPECT_FLOAT_EQ(consuming->Progress(), 0.5f);
}

TEST_F(CheckerTest, WithoutPointsProgressIsNotANumberAndNothingBreaks) {
  auto* empty = Checker(Record({}));
  // Zero removed out of zero points is 0 / 0, so callers must expect NaN before showing or
  // comparing the value.
  EXPECT_TRUE(std::isnan(empty->Progress()));
  auto* none = Checker(nullptr);
  // With no record at all, a full stroke, a tap and a query must all pass quietly.
  none->DrawingAt({0, 0});
  none->DrawingAt({1, 0});
  none->ClickDrawAt({0, 0});
  EXPECT_FALSE(none->CheckPosValidAt({0, 0}));
  EXPECT_TRUE(std::isnan(none->Progress()));
}

// With a zero step a sweep could not advance, so reaching the last check is itself part of the
// test. The point lies right under the stroke's start and still stays, since a point must be
// strictly inside the radius.
TEST_F(CheckerTest, AZeroBrushSweepsOnceWithoutHanging) {
  auto* checker = Checker(Record({{0, 0}}));
  checker->setLerpSize({0, 0});
  checker->DrawingAt({0, 0});
  checker->DrawingAt({1, 0});
  EXPECT_FLOAT_EQ(checker->Progress(), 0);
}

TEST_F(CheckerTest, StartTakesThePainterAndItsBrushSize) {
  auto shader = engine::Shader::Parse("Test/Flat", kShader);
  ASSERT_TRUE(shader) << shader.error();
  auto* go = engine::SceneObject::Create("Canvas");
  auto* painter = go->AddComponent<sprout::Painter>();
  painter->penMat = engine::Material::Create(*shader, "pen");
  painter->penMat->setMainTexture(Pen(64, 32));
  painter->brushScale = 2;
  auto* checker = go->AddComponent<PainterProgressChecker>();
  checker->setCheckData(Record({{0, 0}}));
  // Start runs in this frame. It finds the painter on the same object, takes the brush from it,
  // and loads the record, which is why no Reset is called.
  step();
  ASSERT_EQ(checker->painter(), painter);
  // The pen's 64 texels at scale 2 are 128, half is 64, and 100 texels make a unit: 0.64. The
  // height of 32 gives 0.32 the same way.
  EXPECT_FLOAT_EQ(checker->lerpSize().x, 0.64f);
  EXPECT_FLOAT_EQ(checker->lerpSize().y, 0.32f);
  EXPECT_EQ(checker->totalCount(), 1);
  EXPECT_FLOAT_EQ(checker->Progress(), 0);
}

// The object is moved by 1 and doubled, so local (1, 0) is world 3 and local (0, 0) is world 1.
// World 2 falls at local 0.5, between the points.
TEST_F(CheckerTest, ScreenPositionsGoThroughTheCameraAndTheObjectsTransform) {
  auto* cameraObject = engine::SceneObject::Create("camera");
  cameraObject->transform()->localPosition = {0, 0, -10};
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographic = true;
  auto* checker = Checker(Record({{1, 0}, {0, 0}}));
  checker->transform()->localPosition = {1, 0, 0};
  checker->transform()->localScale = {2, 2, 1};
  // This brush is in the object's local units: radius 0.075 and step 0.1, not doubled by the
  // scale.
  checker->setLerpSize({0.1f, 0.1f});
  const engine::Vector3 onPoint = camera->WorldToScreenPoint({3, 0, 0});
  EXPECT_TRUE(checker->CheckPosValid(onPoint, camera));
  EXPECT_FALSE(checker->CheckPosValid(camera->WorldToScreenPoint({2, 0, 0}), camera));
  checker->ClickDraw(onPoint, camera);
  EXPECT_FLOAT_EQ(checker->Progress(), 0.5f);
  checker->Drawing(camera->WorldToScreenPoint({0.8f, 0, 0}), camera);
  // World 0.8 to 1.2 is local -0.1 to 0.1. The first disc, at -0.1, falls short of the point at 0;
  // the next one, a step further, takes it.
  checker->Drawing(camera->WorldToScreenPoint({1.2f, 0, 0}), camera);
  EXPECT_FLOAT_EQ(checker->Progress(), 1);
}

// An 8 x 8 picture whose alpha is given per raw row (row 0 first, the bottom of the picture).
std::shared_ptr<engine::Texture2D> Picture(const std::vector<std::uint8_t>& alphaByRow,
                                           engine::TextureFormat format = engine::TextureFormat::RGBA8) {
  auto texture = engine::Texture2D::Create(8, 8, format, "picture");
  // Dividing by 255 lets each alpha come back as the same byte, which the case with 10 against 11
  // depends on.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) texture->SetPixel(x, y, engine::Color(1, 1, 1, alphaByRow[y] / 255.0f));
  return texture;
}

// The grid is the scaled pen divided by 4 in whole texels, and a point is its texel less half the
// picture, over 100: texel 0 gives (0 - 4) / 100 = -0.04. With pen 8 the grid is 2, so row 0
// yields texels 0, 2, 4 and 6. With pen 3 the grid is 0, and the result is an empty record, not an
// endless walk.
TEST_F(CheckerTest, RecordsBuiltFromATexturesAlpha) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> alpha;  // per row
    int pen;
    std::uint8_t minAlpha;
    std::vector<Vector2> points;
    Vector2 grid;
    engine::TextureFormat format = engine::TextureFormat::RGBA8;
  };
  const std::vector<std::uint8_t> opaque(8, 255);
  const Case cases[] = {
      // Pen 16 at scale 1: grid 4, so texels 0 and 4 of rows 0 and 4, centred on (4, 4).
      {"opaque", opaque, 16, 10, {{-0.04f, -0.04f}, {0, -0.04f}, {-0.04f, 0}, {0, 0}}, {4, 4}},
      {"transparent", std::vector<std::uint8_t>(8, 0), 16, 10, {}, {4, 4}},
      {"bottom raw row only", {255, 0, 0, 0, 0, 0, 0, 0}, 16, 10, {{-0.04f, -0.04f}, {0, -0.04f}}, {4, 4}},
      {"alpha must exceed the minimum", {10, 0, 0, 0, 11, 0, 0, 0}, 16, 10, {{-0.04f, 0}, {0, 0}}, {4, 4}},
      {"a grid of 2",
       {255, 0, 0, 0, 0, 0, 0, 0},
       8,
       10,
       {{-0.04f, -0.04f}, {-0.02f, -0.04f}, {0, -0.04f}, {0.02f, -0.04f}},
       {2, 2}},
      {"a brush under 4 texels gives no grid", opaque, 3, 10, {}, {0, 0}},
      {"ARGB32 keeps alpha in byte 0",
       {255, 0, 0, 0, 0, 0, 0, 0},
       16,
       10,
       {{-0.04f, -0.04f}, {0, -0.04f}},
       {4, 4},
       engine::TextureFormat::ARGB32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    // Starts with a point that no case expects, so a record left unreplaced would show up.
    auto* checker = Checker(Record({{9, 9}}));
    checker->SetDataByTexture(Picture(c.alpha, c.format), Pen(c.pen, c.pen), 1, c.minAlpha);
    ASSERT_TRUE(checker->checkData());
    EXPECT_EQ(checker->checkData()->gridSize.x, c.grid.x);
    EXPECT_EQ(checker->checkData()->gridSize.y, c.grid.y);
    const auto& got = checker->checkData()->checkPoints;
    ASSERT_EQ(got.size(), c.points.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_FLOAT_EQ(got[i].x, c.points[i].x) << i;
      EXPECT_FLOAT_EQ(got[i].y, c.points[i].y) << i;
    }
    // The total matches without a Reset, so building the record also loads it.
    EXPECT_EQ(checker->totalCount(), static_cast<int>(c.points.size()));
  }
}

TEST_F(CheckerTest, ProgressOnATextureBuiltRecord) {
  auto* checker = Checker(nullptr);
  // 64-texel pen: grid 16, half brush 0.32, radius 0.24 local units.
  auto picture = engine::Texture2D::Create(64, 64);
  picture->Fill(engine::Color(1, 1, 1, 1));
  auto pen = Pen(64, 64);
  checker->SetDataByTexture(picture, pen, 1);
  // Building from a pen sets only the grid, so the brush is given separately.
  checker->setLerpSize({0.32f, 0.32f});
  ASSERT_EQ(checker->totalCount(), 16);
  // Points at -0.32, -0.16, 0, 0.16 on each axis; a stroke along y = 0 takes the rows within
  // 0.24 of it, leaving the row at -0.32, of which a tap takes all but the far end.
  checker->DrawingAt({-0.5f, 0});
  // The step is 0.32, so disc centres fall at -0.18 and 0.14, each close enough to two columns to
  // take them in all three rows within reach.
  checker->DrawingAt({0.5f, 0});
  EXPECT_FLOAT_EQ(checker->Progress(), 12.0f / 16);
  // Its neighbours at -0.32 and 0 are 0.16 away and go with it; the point at 0.16 is 0.32 away and
  // stays.
  checker->ClickDrawAt({-0.16f, -0.32f});
  EXPECT_FLOAT_EQ(checker->Progress(), 15.0f / 16);
}

TEST_F(CheckerTest, UnusableTexturesLeaveTheRecordAlone) {
  auto data = Record({{0, 0}});
  auto* checker = Checker(data);
  engine::LogCapture log;
  // This format has three bytes a pixel and no alpha to read, so it is refused with an error.
  checker->SetDataByTexture(Picture(std::vector<std::uint8_t>(8, 255), engine::TextureFormat::RGB24),
                            Pen(16, 16), 1);
  checker->SetDataByTexture(nullptr, Pen(16, 16), 1);
  // Compares the pointers: the checker still holds the same record object, not an equal new one.
  EXPECT_EQ(checker->checkData(), data);
  EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "4 bytes a pixel"));
}

// Both spellings of a point are read in order, and the malformed one is skipped with a single log
// line instead of failing the whole record.
TEST(PainterCheckDataTest, PreparedRecordsFromJson) {
  engine::LogCapture log;
  auto data =
      PainterCheckData::FromJson("pic", nlohmann::json::parse(R"({"twoDOrThreeD": false, "gridSize": [16, 8],
                                       "checkPoints": [[0.1, 0.2], {"x": -1, "y": 2}, "bad"]})"));
  EXPECT_FALSE(data->twoDOrThreeD);
  EXPECT_EQ(data->gridSize.x, 16);
  EXPECT_EQ(data->gridSize.y, 8);
  ASSERT_EQ(data->checkPoints.size(), 2u);
  EXPECT_FLOAT_EQ(data->checkPoints[1].x, -1);
  EXPECT_FLOAT_EQ(data->checkPoints[1].y, 2);
  EXPECT_EQ(log.count("not a 2D vector"), 1);
}

}  // namespace
