#include "engine/ui/UiTweens.h"

#include <gtest/gtest.h>

#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiFixture.h"
#include "luabind/LuaState.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::OverlayCanvas;
using testing_support::UiObject;

// Frames of 1/8 s: time per frame is capped well above that.
class UiTweensTest : public testing_support::EngineTest {};

TEST_F(UiTweensTest, FadesAndFillsReachTheirValuesOverTheirDuration) {
  SceneObject* canvas = OverlayCanvas();
  auto* group = canvas->AddComponent<CanvasGroup>();
  group->alpha = 0;
  auto* bar = UiObject("Bar", canvas, {100, 10})->AddComponent<Image>();
  bar->setType(Image::Type::Filled);
  bar->setFillAmount(0.2f);
  auto* raw = UiObject("Raw", canvas, {10, 10})->AddComponent<RawImage>();

  UiTweens::DOFade(*group, 1, 0.25f)->SetEase(Ease::Linear);
  UiTweens::DOFillAmount(*bar, 0.8f, 1)->SetEase(Ease::Linear);
  UiTweens::DOFade(*raw, 0, 1)->SetEase(Ease::Linear);
  UiTweens::DOColor(*bar, Color{0, 0, 1, 1}, 1)->SetEase(Ease::Linear);
  step(1, 0.125);
  EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
  step(3, 0.125);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_NEAR(bar->fillAmount(), 0.5f, 1e-4f);
  EXPECT_NEAR(raw->color.a, 0.5f, 1e-4f);
  EXPECT_NEAR(bar->color.r, 0.5f, 1e-4f);
  step(4, 0.125);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.8f);
  EXPECT_FLOAT_EQ(raw->color.a, 0);
}

TEST_F(UiTweensTest, KillingOrDestroyingTheTargetEndsItsTweens) {
  SceneObject* canvas = OverlayCanvas();
  auto* bar = UiObject("Bar", canvas, {100, 10})->AddComponent<Image>();
  bar->setFillAmount(0);
  UiTweens::DOFillAmount(*bar, 1, 1);
  step(1, 0.5);
  float reached = bar->fillAmount();
  EXPECT_GT(reached, 0);
  EXPECT_EQ(Tweens::DOKill(bar, false), 1);
  step(1, 0.5);
  EXPECT_FLOAT_EQ(bar->fillAmount(), reached);
  // A fade whose image goes away ends without touching it.
  auto fade = UiTweens::DOFade(*bar, 0, 1);
  DestroyImmediate(bar->sceneObject());
  step(1, 0.5);
  EXPECT_FALSE(fade->isActive());
}

TEST_F(UiTweensTest, ScriptsTweenUiTargets) {
  auto lua = std::make_shared<luabind::LuaState>();
  lua->BindAll(Registry::Global());
  lua->Start();
  SceneObject* canvas = OverlayCanvas();
  auto* group = canvas->AddComponent<CanvasGroup>();
  auto* bar = UiObject("Bar", canvas, {100, 10})->AddComponent<Image>();
  lua->SetGlobal("group", Value(ObjectRef{group->id()}));
  lua->SetGlobal("bar", Value(ObjectRef{bar->id()}));
  lua->DoString(R"(
    group:DOFade(0, 1):SetEase(Engine.Ease.Linear)
    bar:DOFillAmount(0.25, 1):SetEase(Engine.Ease.Linear)
    bar:DOFade(0.5, 1):SetEase(Engine.Ease.Linear)
  )");
  step(8, 0.125);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);
  EXPECT_FLOAT_EQ(bar->color.a, 0.5f);
}

}  // namespace
