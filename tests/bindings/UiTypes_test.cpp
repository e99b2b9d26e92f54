// The UI as templates and scripts see it: through the registry and the real binder only.
#include "engine/ui/UiTypes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/templates/TemplateLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "luabind/LuaState.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using namespace engine;
using testing_support::RectOf;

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
  UiTypesTest() {
    engine().application().screenWidth = 1080;
    engine().application().screenHeight = 1920;
  }
};

TEST_F(UiTypesTest, TemplatesBuildACanvasWithItsScalerImagesAndScrollView) {
  auto built = TemplateLoader::Instantiate(nlohmann::json::parse(kTemplate));
  ASSERT_TRUE(built) << built.error();
  SceneObject* launch = built.value();
  step();
  auto* canvas = launch->GetComponent<Canvas>();
  EXPECT_EQ(canvas->sortingOrder, 3);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
  auto* bar = launch->transform()->Find("Bar")->sceneObject()->GetComponent<Image>();
  EXPECT_EQ(bar->type(), Image::Type::Filled);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.2f);
  EXPECT_FALSE(bar->raycastTarget);
  auto* list = launch->transform()->Find("List")->sceneObject()->GetComponent<ScrollRect>();
  ASSERT_NE(list->content(), nullptr);
  EXPECT_EQ(list->content()->sceneObject()->name(), "Items");
  EXPECT_EQ(list->movementType, ScrollRect::MovementType::Clamped);
}

TEST_F(UiTypesTest, ScriptsBuildAndDriveUiThroughTheBinder) {
  auto lua = std::make_shared<luabind::LuaState>();
  lua->BindAll(Registry::Global());
  lua->Start();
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
  ASSERT_EQ(out.size(), 3u) << (out.empty() ? "" : out[0].asString());
  EXPECT_DOUBLE_EQ(out[0].asNumber(), 1);
  EXPECT_EQ(out[1].asInt(), 1);
  EXPECT_TRUE(out[2].isNil());
}

TEST_F(UiTypesTest, ScriptsBuildUiWithoutATemplate) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path("package/Resources"));
  std::filesystem::copy_file("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", dir.path("package/Resources/Hei.ttc"));
  ASSERT_TRUE(engine().application().paths().Set({dir.path("package"), dir.path("data"), dir.path("cache"), ""}));
  auto lua = std::make_shared<luabind::LuaState>();
  lua->BindAll(Registry::Global());
  lua->Start();
  auto out = lua->DoString(R"(
    local root = Engine.SceneObject.CreateUI("Root")
    root:AddComponent("Canvas")
    root.layer = 5
    local label = Engine.SceneObject.CreateUI("Label", root:GetTransform())
    label:GetTransform().sizeDelta = Engine.Vector2.New(300, 60)
    local text = label:AddComponent("Text")
    text.font = Engine.Font.LoadResource("Hei")
    text.text = "你好 hello"
    text.resizeTextForBestFit = true
    text.alignment = Engine.TextAnchor.MiddleCenter
    -- A plain object turns into a UI one, keeping its children and place.
    local door = Engine.SceneObject.Create("Door")
    local knob = Engine.SceneObject.Create("Knob")
    knob:GetTransform():SetParent(door:GetTransform(), false)
    door:GetTransform().localPosition = Engine.Vector3.New(5, 6, 0)
    local rect = door:AddComponent("RectTransform")
    local again = door:AddComponent("Transform")
    rect:SetParent(root:GetTransform(), false)
    local image = door:AddComponent("Image")
    local button = door:AddComponent("Button")
    local clicks = 0
    button.clicked:Add(function() clicks = clicks + 1 end)
    button:Press()
    Engine.Canvas.ForceUpdateCanvases()
    return label.layer, text.lineCount, text.bestFitSize, rect.sizeDelta.x, again == rect,
           door:GetTransform():Find("Knob") ~= nil, rect.localPosition.x, image.canvas ~= nil, clicks
  )");
  ASSERT_EQ(out.size(), 9u) << (out.empty() ? "" : out[0].asString());
  EXPECT_EQ(out[0].asInt(), 5);
  EXPECT_EQ(out[1].asInt(), 1);
  EXPECT_EQ(out[2].asInt(), 40);  // best fit's largest size: the line is narrower than 300
  EXPECT_DOUBLE_EQ(out[3].asNumber(), 100);
  EXPECT_TRUE(out[4].asBool());
  EXPECT_TRUE(out[5].asBool());
  EXPECT_DOUBLE_EQ(out[6].asNumber(), 5);
  EXPECT_TRUE(out[7].asBool());
  EXPECT_EQ(out[8].asInt(), 1);
  SceneObject* door = SceneObject::Find("Root/Door");
  ASSERT_NE(door, nullptr);
  EXPECT_NE(door->transform()->asRect(), nullptr);
  EXPECT_EQ(door->GetComponents<Transform>().size(), 1u);
}

}  // namespace
