// The UI as templates and scripts see it: through the registry and the real binder only.
#include "engine/ui/UiTypes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/templates/TemplateLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiTestSupport.h"
#include "luabind/LuaState.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::RectOf;

// A three-level tree that exercises the loader: enum fields are given by name, vectors and colours
// as arrays, and the scroll view's content as a reference. That reference is a path beginning with
// the root's own name, and it points to Items, a child of the very object that holds the
// ScrollRect.
constexpr const char* kTemplate = R"({
  "name": "Launch", "rect": true, "components": [
    {"type": "Engine.Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "sortingOrder": 3}},
    {"type": "Engine.CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
      "referenceResolution": [720, 1280], "matchWidthOrHeight": 1}},
    {"type": "Engine.GraphicRaycaster"}],
  "children": [
    {"name": "Bar", "rect": true, "transform": {"anchoredPosition": [0, -200], "sizeDelta": [400, 40]},
     "components": [{"type": "Engine.Image", "fields": {"type": "Filled", "fillMethod": "Horizontal",
       "fillAmount": 0.2, "color": [1, 0.5, 0, 1], "raycastTarget": false}}]},
    {"name": "List", "rect": true, "components": [{"type": "Engine.ScrollRect", "fields": {
      "content": {"ref": "Launch/List/Items", "component": "Engine.RectTransform"},
      "movementType": "Clamped", "horizontal": false}}],
     "children": [{"name": "Items", "rect": true, "components": [
       {"type": "Engine.VerticalLayoutGroup", "fields": {"spacing": 4}},
       {"type": "Engine.ContentSizeFitter", "fields": {"verticalFit": "PreferredSize"}}]}]}
  ]
})";

class UiTypesTest : public testing_support::EngineTest {
 protected:
  // The screen is sized before a test body creates a canvas. At 1080 x 1920 against the template's
  // 720 x 1280 reference, the width ratio and the height ratio are both 1.5.
  UiTypesTest() {
    engine().application().screenWidth = 1080;
    engine().application().screenHeight = 1920;
  }
};

TEST_F(UiTypesTest, TemplatesBuildACanvasWithItsScalerImagesAndScrollView) {
  // Instantiate returns a result that may hold an error, so the assertion below has to pass before
  // value() is used.
  auto built = TemplateLoader::Instantiate(nlohmann::json::parse(kTemplate));
  ASSERT_TRUE(built) << built.error();
  SceneObject* launch = built.value();
  // The scale factor is read only after a step, once the scaler has had a chance to act on the
  // canvas.
  step();
  auto* canvas = launch->GetComponent<Canvas>();
  EXPECT_EQ(canvas->sortingOrder, 3);
  // matchWidthOrHeight is 1, so the height decides: 1920 / 1280 = 1.5.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
  auto* bar = launch->transform()->Find("Bar")->sceneObject()->GetComponent<Image>();
  EXPECT_EQ(bar->type(), Image::Type::Filled);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.2f);
  EXPECT_FALSE(bar->raycastTarget);
  auto* list = launch->transform()->Find("List")->sceneObject()->GetComponent<ScrollRect>();
  // An unresolved reference would leave content null, and the next line dereferences it, hence the
  // assertion.
  ASSERT_NE(list->content(), nullptr);
  EXPECT_EQ(list->content()->sceneObject()->name(), "Items");
  EXPECT_EQ(list->movementType, ScrollRect::MovementType::Clamped);
}

// Components are added here by short names such as "Canvas", whereas the template spells out
// "Engine.Canvas".
TEST_F(UiTypesTest, ScriptsBuildAndDriveUiThroughTheBinder) {
  auto lua = std::make_shared<luabind::LuaState>();
  lua->BindAll(Registry::Global());
  lua->Start();
  // The chunk returns three values: the fill amount, set to 4 but limited to 1 when read back; the
  // click count, raised to 1 by the handler that Press() calls; and nil, because no rectangle was
  // given.
  auto out = lua->DoString(R"(
    local root = Engine.SceneObject.Create("Root")
    root:AddComponent("Canvas")
    local barObject = Engine.SceneObject.Create("Bar")
    local image = barObject:AddComponent("Image")
    image.type = Engine.Image.Type.Filled
    image.fillAmount = 4
    image.color = Engine.Color.New(0, 1, 0, 1)
    local group = root:AddComponent("CanvasGroup")
    group.alpha = 0.5
    local button = root:AddComponent("Button")
    local clicks = 0
    button.clicked:Add(function() clicks = clicks + 1 end)
    button:Press()
    return image.fillAmount, clicks, Engine.RectTransformUtility.ScreenPointToLocalPointInRectangle(nil, Engine.Vector2.New(1, 1), nil)
  )");
  // A trailing nil still counts as a result, so the size is 3; on a mismatch the first value is
  // printed if there is one.
  ASSERT_EQ(out.size(), 3u) << (out.empty() ? "" : out[0].asString());
  EXPECT_DOUBLE_EQ(out[0].asNumber(), 1);
  EXPECT_EQ(out[1].asInt(), 1);
  EXPECT_TRUE(out[2].isNil());
}

}  // namespace
