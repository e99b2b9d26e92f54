/*
 * Checks the flat canvas checker, which works in local units of 100 texels each and takes its
 * brush from a painter on the same object. Start finds that painter, derives the brush size and
 * loads the record; strokes and taps then remove points. A checker with no painter can still build
 * a record from a texture, but it has no brush to sweep with.
 */
#include "play/PaintCompleteChecker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "play/RenderTexturePainter.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

using engine::Vector2;
using sprout::PaintCompleteChecker;
using sprout::RenderTexturePainter;
using sprout::ScribbleCheckData;

class FlatCheckerTest : public testing_support::EngineTest {};

TEST_F(FlatCheckerTest, TheBrushComesFromTheFlatPaintersPenAndStrokesConsumeTheRecord) {
  auto* object = engine::SceneObject::Create("Canvas");
  auto* painter = object->AddComponent<RenderTexturePainter>();
  painter->penTex = engine::Texture2D::Create(64, 32);
  painter->brushScale = 0.5f;
  auto* checker = object->AddComponent<PaintCompleteChecker>();
  EXPECT_FALSE(checker->canResetData);
  auto data = std::make_shared<ScribbleCheckData>();
  // The record is consumed because canResetData is off by default here, so the stroke below
  // shortens this very list.
  data->checkPoints = {{0, 0}, {0.1f, 0}, {0.5f, 0}, {0, 0.2f}};
  checker->setCheckData(data);
  step();  // starts: finds the painter and resets
  ASSERT_EQ(checker->painter(), painter);
  // Half the scaled pen in local units: 64 * 0.5 / 2 / 100 = 0.16 across and 32 * 0.5 / 2 / 100 =
  // 0.08 down.
  EXPECT_FLOAT_EQ(checker->lerpSize().x, 0.16f);
  EXPECT_FLOAT_EQ(checker->lerpSize().y, 0.08f);
  // Radius 0.06, step 0.08: discs at x = 0 and 0.08 along the axis.
  checker->DrawingAt({0, 0});
  checker->DrawingAt({0.1f, 0});
  // The disc at 0 takes (0, 0) and the one at 0.08 takes (0.1, 0), leaving two of four.
  checker->EndDraw();
  EXPECT_FLOAT_EQ(checker->Progress(), 0.5f);
  EXPECT_EQ(data->checkPoints.size(), 2u) << "the record's own list";
  EXPECT_TRUE(checker->CheckPosValidAt({0.5f, 0.05f}));
  checker->ClickDrawAt({0.5f, 0});
  // The first tap raises progress to 0.75; this reverse tap puts the same point back.
  checker->ClickDrawAt({0.5f, 0}, true);
  EXPECT_FLOAT_EQ(checker->Progress(), 0.5f);
}

TEST_F(FlatCheckerTest, WithoutAPainterTheBrushStaysZeroAndStrokesAreRefused) {
  engine::LogCapture logs;
  auto* checker = engine::SceneObject::Create("Bare")->AddComponent<PaintCompleteChecker>();
  step();
  EXPECT_TRUE(std::isnan(checker->Progress()));
  checker->SetDataByTexture(
      [] {
        auto t = engine::Texture2D::Create(32, 32, engine::TextureFormat::RGBA8, "picture");
        t->Fill(engine::Color(1, 1, 1, 1));
        return t;
      }(),
      engine::Texture2D::Create(16, 16), 1);
  ASSERT_TRUE(checker->checkData());
  // The grid is a quarter of the pen, 16 / 4 = 4 texels, so a 32-texel side has 8 stops and the
  // picture has 64.
  EXPECT_EQ(checker->checkData()->gridSize, (Vector2{4, 4}));
  ASSERT_EQ(checker->totalCount(), 64);
  EXPECT_EQ(checker->checkData()->checkPoints.front(), (Vector2{-0.16f, -0.16f}));
  // The pen passed in sets only the grid spacing, not the brush used for strokes.
  EXPECT_EQ(checker->lerpSize(), (Vector2{0, 0}));
  checker->DrawingAt({-0.2f, 0});
  checker->DrawingAt({0.2f, 0});
  EXPECT_EQ(checker->Progress(), 0);
  EXPECT_EQ(logs.count("the brush size is zero"), 1);
}

}  // namespace
