/*
 * Checks dragging a UI element: lifting it under the canvas, easing it after the pointer, and
 * letting it drop, glide back or fade out. The fixture puts the sticker on a shelf between two
 * neighbours, and DragTo and Release call the pointer handlers directly. Frames are then stepped
 * to let motion and tweens run, and the hierarchy, positions, events and script callbacks are
 * compared.
 */
#include "play/UGUIDrag.h"

#include <gtest/gtest.h>

#include "DragFixture.h"
#include "engine/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFixture.h"

namespace {

using engine::PointerEventData;
using engine::SceneObject;
using engine::Vector3;
using sprout::DragBackEffect;
using sprout::DragBehaviour;
using sprout::UGUIDrag;
using testing_support::MessageLog;
using testing_support::Recorder;

// A camera canvas named "Canvas" over the whole screen (one world unit is 20 pixels, its plane at
// z 0) holding a shelf of three elements; the middle one is the sticker.
class UGUIDragTest : public testing_support::PointerTest<> {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    canvasObject = testing_support::OverlayCanvas("Canvas", 5);
    canvas = canvasObject->GetComponent<engine::Canvas>();
    // Turned into a camera canvas, which puts the UI on a plane in the world; the sticker's
    // position can then be compared with pointer positions given in world units.
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->setWorldCamera(camera);
    canvas->planeDistance = 10;
    shelf = testing_support::UiObject("Shelf", canvasObject, {200, 200});
    testing_support::UiObject("Left", shelf, {20, 20}, {-60, 0});
    // The middle sibling, at index 1, so that a restored place differs from being put back first
    // or last.
    sticker = testing_support::UiObject("Sticker", shelf, {20, 20}, {0, 0});
    testing_support::UiObject("Right", shelf, {20, 20}, {60, 0});
    sticker->AddComponent<engine::Image>();
    drag = sticker->AddComponent<UGUIDrag>();
    step();
    engine::Canvas::ForceUpdateCanvases();
  }
  // Takes world units. The press lies at the same point, so the event by itself shows no travel.
  PointerEventData At(float x, float y) {
    PointerEventData e;
    e.position = Pixel(x, y);
    e.pressPosition = e.position;
    return e;
  }
  engine::Transform* t() { return sticker->transform(); }
  int tweensOnSticker() { return engine::TweenManager::Current().Count(engine::TweenTarget::Of(t())); }
  // Down at the sticker, the finger moved to (x, y), a few frames.
  void DragTo(float x, float y, int frames = 1) {
    // Pressing at the sticker's centre leaves no grab distance to allow for.
    PointerEventData down = At(0, 0);
    drag->OnPointerDown(down);
    PointerEventData move = At(x, y);
    move.dragging = true;
    drag->OnDrag(move);
    step(frames);
  }
  // Sends just the pointer-up; the drag ends on it without a separate end-drag event.
  void Release(float x, float y) {
    PointerEventData up = At(x, y);
    drag->OnPointerUp(up);
  }

  SceneObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
  SceneObject* shelf = nullptr;
  SceneObject* sticker = nullptr;
  UGUIDrag* drag = nullptr;
};

TEST_F(UGUIDragTest, LiftedUnderTheCanvasAndBackToItsParentAndSiblingIndex) {
  ASSERT_EQ(t()->GetSiblingIndex(), 1);
  // The sticker eases after the pointer, so it gets 80 frames to come within 0.001 of it.
  DragTo(2, 1, 80);
  EXPECT_EQ(t()->parent(), canvasObject->transform());
  EXPECT_EQ(drag->prevParent(), shelf->transform());
  EXPECT_NEAR(t()->position().x, 2, 1e-3);
  EXPECT_NEAR(t()->position().y, 1, 1e-3);
  EXPECT_FALSE(sticker->GetComponent<engine::Image>()->raycastTarget);
  Release(2, 1);
  EXPECT_EQ(t()->parent(), shelf->transform());
  EXPECT_EQ(t()->GetSiblingIndex(), 1);
  EXPECT_TRUE(sticker->GetComponent<engine::Image>()->raycastTarget);
  EXPECT_NEAR(t()->position().x, 2, 1e-3);  // no back effect: it stays where it was let go
}

TEST_F(UGUIDragTest, ANamedParentThatDoesNotExistKeepsTheOwnParent) {
  // Replaces the default "Canvas" with a name that finds nothing; the drag goes on without a
  // change of parent.
  drag->dragingParent = "Nowhere";
  DragTo(2, 0);
  EXPECT_EQ(t()->parent(), shelf->transform());
  Release(2, 0);
}

TEST_F(UGUIDragTest, PointerDownStartsAtOnceAndTheLaterBeginDragDoesNotRestart) {
  int begun = 0;
  drag->OnBeginDragAction.Subscribe([&](DragBehaviour*, UGUIDrag::Pointer e) {
    ++begun;
    ASSERT_TRUE(e);
  });
  // The sticker's origin is led to the pointer, whatever the grab distance: pressed at 1 with an
  // offset of 50 hundredths, the target is 1 + 0.5 = 1.5.
  drag->isDragOriginPoint = true;
  drag->dragOffset = {50, 0};  // hundredths of a unit
  PointerEventData down = At(1, 0);
  drag->OnPointerDown(down);
  EXPECT_TRUE(down.dragging);
  EXPECT_TRUE(drag->isDragging());
  EXPECT_NEAR(drag->dragTargetWorldPos().x, 1.5f, 1e-4);
  PointerEventData begin = At(1, 0);
  drag->OnBeginDrag(begin);
  EXPECT_EQ(begun, 1);
  // The first frame moves 31 % of the way, the next 32 % of what is left.
  step();
  // 1.5 * 0.31 = 0.465 after the first frame, then 0.465 + 1.035 * 0.32 = 0.796 after the second.
  EXPECT_NEAR(t()->position().x, 1.5f * 0.31f, 1e-4);
  step();
  EXPECT_NEAR(t()->position().x, 1.5f * 0.31f + (1.5f - 1.5f * 0.31f) * 0.32f, 1e-4);
}

TEST_F(UGUIDragTest, OnlyAScaleFactorOfZeroStartsNoScaleTween) {
  struct Case {
    const char* name;
    float scale, rotate;
    int tweens;
  };
  // A scale of 0 means no scaling at all, while 1 is a value like any other and gets its tween.
  const Case cases[] = {{"scale 0", 0, 0, 0}, {"scale 1", 1, 0, 1}, {"scale 1.2", 1.2f, 0, 1}, {"rotate", 0, 15, 1},
                        {"both", 1.2f, 15, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drag->dragChangeScale = c.scale;
    drag->dragChangeRotate = c.rotate;
    // No frame is stepped, so the tweens are counted before one can finish.
    DragTo(1, 0, 0);
    EXPECT_EQ(tweensOnSticker(), c.tweens);
    Release(1, 0);
    EXPECT_EQ(tweensOnSticker(), c.tweens);
    // Runs the tweens out, so that none is counted in the next case.
    step(30);
    drag->SetDefaultPosition();
  }
}

TEST_F(UGUIDragTest, DropsOnEveryTargetThatIsNotItsOwnAndTheOwnObjectGetsTheArray) {
  MessageLog own, targets;
  own.Listen(sticker->AddComponent<Recorder>(), {"OnDrop"});
  SceneObject* board = Sprite("Board", {3, 0, 0}, {2, 2});
  targets.Listen(board->AddComponent<Recorder>(), {"OnDrop"});
  drag->sendHoverEvent = true;
  drag->rayCastMask = ~0u;
  step();
  DragTo(3, 0, 80);
  Release(3, 0);
  // The message goes both ways: the target receives the dragged object, and the dragged object
  // receives the array of targets.
  EXPECT_EQ(targets.seen, std::vector<std::string>{"OnDrop:Sticker"});
  EXPECT_EQ(own.seen, std::vector<std::string>{"OnDrop:[Board]"});
  // With the default mask (no layers) nothing is found and nothing is sent.
  own.seen.clear();
  targets.seen.clear();
  drag->rayCastMask = 0;
  DragTo(3, 0, 5);
  Release(3, 0);
  EXPECT_TRUE(targets.seen.empty());
  EXPECT_TRUE(own.seen.empty());
}

TEST_F(UGUIDragTest, AGlideBackSortsAboveItsRootCanvasAndTheCanvasGoesAfterwards) {
  int over = 0, started = 0;
  drag->OnTweenOverAction.Subscribe([&](DragBehaviour*) { ++over; });
  drag->OnTweenStartAction.Subscribe([&](DragBehaviour*) { ++started; });
  drag->releaseAutoBack = true;
  drag->backEffect = DragBackEffect::TweenPosition;
  DragTo(3, 2, 80);
  Release(3, 2);
  // The sticker is back under the shelf from the moment of release, so its place in the hierarchy
  // no longer lifts it. For the glide it gets a canvas of its own, one above the root's order: 5 +
  // 1 = 6.
  auto* own = sticker->GetComponent<engine::Canvas>();
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->overrideSorting);
  EXPECT_EQ(own->sortingOrder, 6);
  // The component is off during the glide and comes back on by itself at the end.
  EXPECT_FALSE(drag->enabled());
  EXPECT_EQ(t()->parent(), shelf->transform());
  step(35);
  EXPECT_EQ(sticker->GetComponent<engine::Canvas>(), nullptr);
  EXPECT_TRUE(drag->enabled());
  EXPECT_TRUE(drag->canDrag());
  EXPECT_EQ(over, 1);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(t()->GetSiblingIndex(), 1);
  EXPECT_NEAR(t()->localPosition.x, 0, 1e-3);
  // The argument applies to this call alone: Keep starts no tween, and the backEffect set earlier
  // remains.
  drag->BackPosition(DragBackEffect::Keep);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(drag->backEffect, DragBackEffect::TweenPosition);
}

TEST_F(UGUIDragTest, FadeOutDestroyAndFocusLoss) {
  drag->releaseAutoBack = true;
  drag->backEffect = DragBackEffect::FadeOutDestroy;
  int ended = 0;
  drag->OnEndDragAction.Subscribe([&](DragBehaviour*, UGUIDrag::Pointer e) {
    ++ended;
    EXPECT_FALSE(e);  // a focus loss has no event
  });
  // The fade destroys the sticker, so the raw sticker and drag pointers must not be used after it;
  // the handle can still be asked.
  engine::Handle<SceneObject> handle(sticker);
  DragTo(2, 0, 5);
  // Losing the focus ends the drag in place of a pointer-up, and regaining it must not end the
  // drag a second time.
  engine().SetFocus(false);
  engine().SetFocus(true);
  EXPECT_EQ(ended, 1);
  step(35);
  EXPECT_TRUE(handle.isNull());
}

TEST_F(UGUIDragTest, LuaSeesEverySettingAndItsCallbacksGetTheEvent) {
  // Scripts know these types under PimoUGUI and PimoSprite, not under the C++ namespace. The check
  // callback returns true, which lets the drag go ahead.
  lua.DoString(R"(
    local d = Engine.SceneObject.Find("Sticker"):GetComponent("PimoUGUI.UGUIDrag")
    d.dragChangeScale = 0
    d.backEffect = PimoSprite.DragBackEffect.Keep
    seen = {}
    d.OnBeginDragAction:Add(function(drag, e) seen[#seen + 1] = drag.dragingParent .. "@" .. e.position.x end)
    d:AddDragValidCheckEvent(function(e) seen[#seen + 1] = "check" return true end)
  )");
  EXPECT_EQ(drag->dragChangeScale, 0);
  EXPECT_EQ(drag->backEffect, DragBackEffect::Keep);
  DragTo(1, 0);
  // The check is asked twice before the begin callback runs. Nothing here sets dragingParent, so
  // "Canvas" is its default.
  EXPECT_EQ(eval("table.concat(seen, ' ')").asString(), "check check Canvas@100");
}

}  // namespace
