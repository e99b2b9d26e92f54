/*
 * Drives a SpriteDrag on an apple sprite with simulated presses, moves and frame steps, and checks
 * picking up, following, lifting, drop queries, messages and the ways back after a release. A
 * typical test presses at the origin, steps so that the drag starts, moves the finger, steps until
 * the apple has caught up, then releases and looks at the result. The derived fixtures add two
 * overlapping targets with message logs, or counters for the back callbacks. Table rows share one
 * apple, so a row has to leave it ready at the origin for the next press.
 */
#include "play/SpriteDrag.h"

#include <gtest/gtest.h>

#include <cmath>

#include "DragFixture.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/tween/TweenManager.h"
#include "play/InputUtil.h"

namespace {

using engine::SceneObject;
using engine::Vector3;
using sprout::DragBackEffect;
using sprout::DragBehaviour;
using sprout::SpriteDrag;
using sprout::TriggerType;
using testing_support::MessageLog;
using testing_support::Recorder;

// Holds the apple and its drag component, which the derived fixtures configure further. Both are
// raw pointers into the scene, so a test that destroys the apple must not use them afterwards.
class SpriteDragTest : public testing_support::PointerTest<> {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    apple = Sprite("Apple", {0, 0, 0});
    drag = apple->AddComponent<SpriteDrag>();
  }
  void TearDown() override {
    // isOnUI is static and outlives the fixture, so it is cleared here even when a failed
    // assertion leaves a test early.
    sprout::InputUtil::isOnUI = false;
    PointerTest::TearDown();
  }
  engine::Transform* t() { return apple->transform(); }
  int tweensOnApple() { return engine::TweenManager::Current().Count(engine::TweenTarget::Of(t())); }
  // Press on the apple, hold a frame (the drag starts) and move the finger to (x, y).
  void DragTo(float x, float y) {
    Down(0, 0);
    step();
    Move(x, y);
  }

  SceneObject* apple = nullptr;
  SpriteDrag* drag = nullptr;
};

// A press starts a drag only when all the rules agree. With dragIgnoreTop set, a collider in front
// of the apple blocks the press; without it the apple is picked up through the leaf. Each row also
// releases and checks that the drag has ended, so no press leaks into the next row.
TEST_F(SpriteDragTest, PressRules) {
  struct Case {
    const char* name;
    bool onUI;
    bool blockerOnTop;
    bool ignoreTop;
    bool secondFinger;
    bool dragging;
  };
  const Case cases[] = {
      {"alone", false, false, true, false, true},
      {"the script says the pointer is over the UI", true, false, true, false, false},
      {"another collider first, dragIgnoreTop", false, true, true, false, false},
      {"another collider first, not dragIgnoreTop", false, true, false, false, true},
      {"two fingers down", false, false, true, true, false},
  };
  engine::Input::setMultiTouchEnabled(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sprout::InputUtil::isOnUI = c.onUI;
    drag->dragIgnoreTop = c.ignoreTop;
    // z = -1 puts the leaf in front of the apple at z = 0, so it is the first collider under the
    // finger.
    SceneObject* blocker = c.blockerOnTop ? Sprite("Leaf", {0, 0, -1}) : nullptr;
    step();
    if (c.secondFinger) {
      // Both fingers are queued before the step, so they go down in the same frame and there is
      // never a frame with a single finger that could start a drag.
      engine().input().Queue(engine::InputEvent::Finger(engine::InputEvent::Type::Down, 0, Pixel(0, 0)));
      engine().input().Queue(engine::InputEvent::Finger(engine::InputEvent::Type::Down, 1, Pixel(3, 3)));
      step();
    } else {
      Down(0, 0);
    }
    step();
    EXPECT_EQ(drag->isDragging(), c.dragging);
    if (c.secondFinger) {
      engine().input().Queue(engine::InputEvent::Finger(engine::InputEvent::Type::Up, 0, Pixel(0, 0)));
      engine().input().Queue(engine::InputEvent::Finger(engine::InputEvent::Type::Up, 1, Pixel(3, 3)));
      step();
    } else {
      Up(0, 0);
    }
    step();
    EXPECT_FALSE(drag->isDragging());
    if (blocker) engine::DestroyImmediate(blocker);
    sprout::InputUtil::isOnUI = false;
  }
}

TEST_F(SpriteDragTest, TheSpriteFollowsTheFingerWithAGrowingFactor) {
  drag->isDragOriginPoint = true;
  Down(0, 0);
  Move(2, 0);  // the drag starts in this frame, already heading for the finger
  float expected = 0;
  float damp = 0.3f;
  // Frame 1 has the factor 0.31 and moves x to 2 * 0.31 = 0.62; frame 2 has 0.32 and adds (2 -
  // 0.62) * 0.32, giving about 1.06. The checks come before step() because Move has already run
  // the first following frame.
  for (int frame = 1; frame <= 5; ++frame) {
    SCOPED_TRACE(frame);
    damp += 0.01f;
    expected += (2 - expected) * damp;
    EXPECT_NEAR(t()->position().x, expected, 1e-4);
    EXPECT_NEAR(drag->dragMoveDamp(), damp, 1e-5);
    step();
  }
  // The factor is about 0.36 here and gains 0.01 a frame, so it needs some 64 frames to reach 1.
  step(70);
  // The factor stops growing once it reaches 1 (it may pass it by one step; it is clamped).
  EXPECT_GE(drag->dragMoveDamp(), 1 - 1e-5);
  // Rounding can leave the sum just under 1, which allows one more step to about 1.01.
  EXPECT_LT(drag->dragMoveDamp(), 1.011);
  EXPECT_NEAR(t()->position().x, 2, 1e-4);
  EXPECT_NEAR(t()->position().z, 0, 1e-4);
}

// The finger grabs the apple off its centre at (0.3, 0.2) and moves 2 to the right. The apple must
// end at (2, 0), having moved as far as the finger, and not at (2.3, 0.2) under it.
TEST_F(SpriteDragTest, TheGrabOffsetIsKeptWithoutOriginPoint) {
  Down(0.3f, 0.2f);
  step();
  Move(2.3f, 0.2f);
  step(80);
  EXPECT_NEAR(t()->position().x, 2, 1e-3);
  EXPECT_NEAR(t()->position().y, 0, 1e-3);
}

TEST_F(SpriteDragTest, ScaleAndRotationTweenOnlyWhenTheirSettingsAskForIt) {
  struct Case {
    const char* name;
    float scale, rotate;
    int tweensAtStart;
    float liftedScale, liftedAngle;
  };
  // A scale of 1 and a rotation of 0 mean no change and start no tween. The last row expects 340
  // because a turn of -20 degrees reads back as 360 - 20.
  const Case cases[] = {
      {"neither", 1, 0, 0, 1, 0},
      {"scale", 1.5f, 0, 1, 1.5f, 0},
      {"rotate", 1, 30, 1, 1, 30},
      {"both", 2, -20, 2, 2, 340},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drag->dragChangeScale = c.scale;
    drag->dragChangeRotate = c.rotate;
    Down(0, 0);
    step();
    EXPECT_EQ(tweensOnApple(), c.tweensAtStart);
    step(30);  // half a second: the lift tweens are over
    EXPECT_NEAR(t()->localScale.x, c.liftedScale, 1e-4);
    EXPECT_NEAR(t()->localEulerAngles().z, c.liftedAngle, 1e-3);
    Up(0, 0);
    // The release starts one tween back for each setting that lifted the apple. The count is the
    // same as at the start, not double, because the lift tweens have already finished.
    EXPECT_EQ(tweensOnApple(), c.tweensAtStart);
    step(30);
    EXPECT_NEAR(t()->localScale.x, 1, 1e-4);
    // Angles of 0 and 360 both come out as 0 here.
    EXPECT_NEAR(std::fmod(t()->localEulerAngles().z + 360, 360), 0, 1e-3);
  }
}

// Both settings are added to the current values: the sorting order goes from 3 to 3 + 10 = 13 and
// z from 0 to -2. The release has to bring back the 3 that was set here, not a default of 0.
TEST_F(SpriteDragTest, TheLiftRaisesSortingAndZAndTheReleaseRestoresThem) {
  drag->dragChangeOrder = 10;
  drag->dragOffsetZ = -2;
  auto* sprite = apple->GetComponent<engine::SpriteRenderer>();
  sprite->sortingOrder = 3;
  step();
  Down(0, 0);
  step();
  EXPECT_EQ(sprite->sortingOrder, 13);
  EXPECT_NEAR(t()->position().z, -2, 1e-4);
  Up(0, 0);
  EXPECT_EQ(sprite->sortingOrder, 3);
  EXPECT_NEAR(t()->position().z, 0, 1e-4);
}

// Targets laid out around the trigger at the origin, one case per shape and filter.
TEST_F(SpriteDragTest, TheDropQueryForEachShapeWithMasksAndDepth) {
  struct Case {
    const char* name;
    TriggerType type;
    Vector3 at;
    engine::Vector2 size;
    int layer;
    unsigned mask;
    float triggerAngle;
    bool found;
  };
  const unsigned all = ~0u;
  // A 1 x 1 target at x = 0.8 starts at 0.3, so the circle of radius 0.5 reaches it; at 1.2 it
  // starts at 0.7 and is missed. triggerRange holds half extents: the small target starts at 0.6,
  // beyond the flat side at 0.5, but within the corner at about 0.71 once the square is turned by
  // 45 degrees.
  const Case cases[] = {
      {"point inside", TriggerType::Point, {0.2f, 0, 0}, {1, 1}, 0, all, 0, true},
      {"point outside", TriggerType::Point, {0.8f, 0, 0}, {1, 1}, 0, all, 0, false},
      {"circle reaches", TriggerType::Circle, {0.8f, 0, 0}, {1, 1}, 0, all, 0, true},
      {"circle falls short", TriggerType::Circle, {1.2f, 0, 0}, {1, 1}, 0, all, 0, false},
      {"range falls short", TriggerType::Range, {0.65f, 0, 0}, {0.1f, 0.1f}, 0, all, 0, false},
      {"range turned 45 degrees reaches with its corner", TriggerType::Range, {0.65f, 0, 0}, {0.1f, 0.1f}, 0, all,
       45, true},
      {"a layer outside the mask", TriggerType::Point, {0, 0, 0}, {1, 1}, 8, ~(1u << 8), 0, false},
      {"a layer inside the mask", TriggerType::Point, {0, 0, 0}, {1, 1}, 8, 1u << 8, 0, true},
      {"deeper than raycastDepth", TriggerType::Point, {0, 0, 150}, {1, 1}, 0, all, 0, false},
      {"within raycastDepth", TriggerType::Point, {0, 0, -50}, {1, 1}, 0, all, 0, true},
  };
  // Without its collider the apple cannot show up in the results, so a count of 1 can only be the
  // target. Destroy is deferred, and the step below carries it out before the first query.
  engine::Destroy(apple->GetComponent<engine::BoxCollider2D>());
  auto* trigger = SceneObject::Create("Trigger");
  drag->triggerPos = trigger->transform();
  drag->triggerRadius = 0.5f;
  drag->triggerRange = {0.5f, 0.5f};
  step();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* target = Sprite("Target", c.at, c.size);
    target->layer = c.layer;
    trigger->transform()->setLocalEulerAngles({0, 0, c.triggerAngle});
    drag->triggerType = c.type;
    step();
    auto found = drag->QueryDropTargets(c.mask);
    EXPECT_EQ(found.size(), c.found ? 1u : 0u);
    engine::DestroyImmediate(target);
  }
}

// Adds Bowl and Plate at the same spot, so a drop at x = 3 finds two targets at once. The apple's
// messages and those of the targets go to separate logs.
class SpriteDropTest : public SpriteDragTest {
 protected:
  void SetUp() override {
    SpriteDragTest::SetUp();
    drag->sendHoverEvent = true;
    drag->dragIgnoreTop = false;
    // The apple's own collider stays out of the query here; one test below lets it in.
    apple->layer = 9;
    drag->dropRayCastMask = ~(1u << 9);
    own.Listen(apple->AddComponent<Recorder>(), {"OnDrop", "OnHover", "OnHoverOut"});
    for (const char* name : {"Bowl", "Plate"}) {
      SceneObject* so = Sprite(name, {3, 0, 0}, {2, 2});
      targets.Listen(so->AddComponent<Recorder>(), {"OnDrop", "OnHover"});
    }
    step();
  }
  MessageLog own, targets;
};

TEST_F(SpriteDropTest, OnDropGoesToTheFirstTargetOrToEveryOneAndTheOwnObjectGetsTheArray) {
  struct Case {
    const char* name;
    bool ignoreBottom;
    float dropX;
    std::vector<std::string> targets;
    std::vector<std::string> own;
  };
  // The apple's centre goes to the finger itself, so the trigger ends exactly at dropX.
  drag->isDragOriginPoint = true;
  std::string first, second;
  {
    auto found = sprout::DragBehaviour::Colliders{};
    // Nothing fixes which of two coinciding colliders is found first, so a probe at the drop point
    // asks the same query and the expected texts are built from its answer. The trigger is then
    // given back to the apple.
    drag->triggerPos = SceneObject::Create("Probe")->transform();
    drag->triggerPos->localPosition = {3, 0, 0};
    found = drag->QueryDropTargets(drag->dropRayCastMask);
    ASSERT_EQ(found.size(), 2u);
    first = found[0]->sceneObject()->name();
    second = found[1]->sceneObject()->name();
    drag->triggerPos = t();
  }
  const Case cases[] = {
      {"first target only", true, 3, {"OnDrop:Apple"}, {"OnDrop:[" + first + "," + second + "]"}},
      {"every target", false, 3, {"OnDrop:Apple", "OnDrop:Apple"}, {"OnDrop:[" + first + "," + second + "]"}},
      {"nothing under the trigger", true, -3, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drag->dropIgnoreBottom = c.ignoreBottom;
    DragTo(c.dropX, 0);
    step(80);
    // Hover messages pile up during the drag and may still arrive in the release frame. The logs
    // are therefore emptied before the release and reduced to the OnDrop entries after it.
    own.seen.clear();
    targets.seen.clear();
    Up(c.dropX, 0);
    std::erase_if(own.seen, [](const std::string& s) { return s.rfind("OnDrop", 0) != 0; });
    std::erase_if(targets.seen, [](const std::string& s) { return s.rfind("OnDrop", 0) != 0; });
    EXPECT_EQ(targets.seen, c.targets);
    EXPECT_EQ(own.seen, c.own);
    // The next row presses at (0, 0) again, so the apple has to be back there first.
    drag->SetDefaultPosition();
    step();
  }
}

TEST_F(SpriteDropTest, TheOwnColliderFirstMeansNoTargetIsMessaged) {
  // The apple's own collider is the first one found at the trigger, so no target is a candidate.
  drag->dropRayCastMask = ~0u;
  drag->triggerType = TriggerType::Circle;
  drag->triggerRadius = 0.1f;
  DragTo(0.5f, 0);
  step(80);
  auto found = drag->QueryDropTargets(~0u);
  // These two assertions secure the precondition that the apple's own collider leads the list at
  // the drop point.
  ASSERT_FALSE(found.empty());
  ASSERT_EQ(found[0]->sceneObject(), apple);
  targets.seen.clear();
  own.seen.clear();
  Up(0.5f, 0);
  EXPECT_TRUE(targets.seen.empty());
  // The own object receives the found colliders unfiltered, itself included.
  EXPECT_EQ(own.seen, std::vector<std::string>{"OnDrop:[Apple]"});
}

TEST_F(SpriteDropTest, HoverMessagesRepeatEveryFrameAndSubscribersReplaceThem) {
  drag->isDragOriginPoint = true;
  DragTo(-3, 0);
  EXPECT_EQ(own.seen.back(), "OnHoverOut:nil");
  step(80);
  size_t before = targets.seen.size();
  step(3);
  EXPECT_EQ(targets.seen.size(), before);  // still over nothing
  Move(3, 0);
  step(80);
  before = targets.seen.size();
  step(3);
  // Two targets overlap here, but three frames give three messages and not six.
  EXPECT_EQ(targets.seen.size(), before + 3);  // one hover per frame to the first target
  EXPECT_EQ(targets.seen.back(), "OnHover:Apple");
  int hovered = 0;
  size_t count = 0;
  // With a subscriber the messages to the targets stop, and the callback gets every collider
  // found, here 2, once per frame.
  drag->OnHoverColliderAction.Subscribe([&](DragBehaviour* d, DragBehaviour::Colliders c) {
    EXPECT_EQ(d, drag);
    ++hovered;
    count = c.size();
  });
  before = targets.seen.size();
  step(2);
  EXPECT_EQ(hovered, 2);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(targets.seen.size(), before);
}

class SpriteBackTest : public SpriteDragTest {
 protected:
  void SetUp() override {
    SpriteDragTest::SetUp();
    drag->isDragOriginPoint = true;
    drag->releaseAutoBack = true;
    drag->OnTweenStartAction.Subscribe([this](DragBehaviour*) { ++started; });
    drag->OnTweenBackAction.Subscribe([this](DragBehaviour*) { ++back; });
  }
  int started = 0, back = 0;
};

TEST_F(SpriteBackTest, EachBackEffectsEndStateAndTiming) {
  struct Case {
    const char* name;
    DragBackEffect effect;
    float atRelease;        // the apple's scale right after the release frame
    float halfwayX;         // its x a quarter second later
    bool gone;              // at the end
    int startCalls, backCalls;
  };
  // An x of 1 is the middle of the way from 2 to 0. TweenScale is at the origin with scale 0 right
  // after the release and grows there, while the destroying effects leave the apple at 2. Keep is
  // the only effect without a start call; only the rows that tween position or scale make a back
  // call.
  const Case cases[] = {
      {"None", DragBackEffect::None, 1, 0, false, 1, 0},
      {"Immediately", DragBackEffect::Immediately, 1, 0, false, 1, 0},
      {"TweenPosition", DragBackEffect::TweenPosition, 1, 1, false, 1, 1},
      {"TweenScale", DragBackEffect::TweenScale, 0, 0, false, 1, 1},
      {"ScaleDestroy", DragBackEffect::ScaleDestroy, 1, 2, true, 1, 1},
      {"FadeOutDestroy", DragBackEffect::FadeOutDestroy, 1, 2, true, 1, 0},
      {"Destroy", DragBackEffect::Destroy, 1, 2, true, 1, 0},
      {"Keep", DragBackEffect::Keep, 1, 2, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous row destroyed the apple, and its settings and subscriptions went with it, so
    // all of them are set up again as in SetUp.
    if (!apple) {
      apple = Sprite("Apple", {0, 0, 0});
      drag = apple->AddComponent<SpriteDrag>();
      drag->isDragOriginPoint = true;
      drag->releaseAutoBack = true;
      drag->OnTweenStartAction.Subscribe([this](DragBehaviour*) { ++started; });
      drag->OnTweenBackAction.Subscribe([this](DragBehaviour*) { ++back; });
      step();
    }
    started = back = 0;
    drag->backEffect = c.effect;
    DragTo(2, 0);
    step(80);
    // The handle can still be asked after the object is gone, when the raw pointer may no longer
    // be used.
    engine::Handle<SceneObject> handle(apple);
    Mouse(engine::InputEvent::Type::Up, Pixel(2, 0));
    step();
    // With Destroy the apple can already be gone after the release frame, so its transform must
    // not be read.
    if (c.effect != DragBackEffect::Destroy) {
      EXPECT_NEAR(t()->localScale.x, c.atRelease, 1e-4);
      step(15);  // 0.25 s
      EXPECT_NEAR(t()->position().x, c.halfwayX, 0.05);
      // The component is disabled while an effect runs. FadeOutDestroy needs its own condition
      // because it disables the component too but makes no back call.
      EXPECT_EQ(drag->enabled(), c.backCalls == 0 && c.effect != DragBackEffect::FadeOutDestroy);
    }
    // Together with the 15 steps above this is 0.75 s, past the end of the slowest effect.
    step(30);
    EXPECT_EQ(handle.isNull(), c.gone);
    EXPECT_EQ(started, c.startCalls);
    EXPECT_EQ(back, c.backCalls);
    if (c.gone) {
      apple = nullptr;
      continue;
    }
    EXPECT_TRUE(drag->enabled());
    EXPECT_TRUE(drag->canDrag());
    EXPECT_NEAR(t()->localScale.x, 1, 1e-4);
    EXPECT_NEAR(t()->position().x, c.effect == DragBackEffect::Keep ? 2 : 0, 1e-3);
    drag->SetDefaultPosition();
  }
}

TEST_F(SpriteBackTest, FadeOutDestroyFadesInHalfASecondAndDestroysAfterSixTenths) {
  drag->backEffect = DragBackEffect::FadeOutDestroy;
  drag->backDuring = 0.5f;
  DragTo(2, 0);
  engine::Handle<SceneObject> handle(apple);
  auto* sprite = apple->GetComponent<engine::SpriteRenderer>();
  Mouse(engine::InputEvent::Type::Up, Pixel(2, 0));
  step(1, 0.05);
  // Time counts from the end of the release frame. Ten steps of 0.05 s reach 0.5 s, where the fade
  // must be complete; the checks at 0.55 and 0.65 s then lie on either side of the destruction,
  // clear of rounding at 0.6 s itself.
  double released = engine().time().time;
  while (engine().time().time - released < 0.5 - 1e-6) step(1, 0.05);
  EXPECT_NEAR(sprite->color.a, 0, 1e-4);
  step(1, 0.05);  // 0.55 s
  EXPECT_FALSE(handle.isNull());
  step(2, 0.05);  // 0.65 s
  EXPECT_TRUE(handle.isNull());
}

TEST_F(SpriteBackTest, BackPositionWithKeepCallsNothingAndKeepsTheSetting) {
  drag->backEffect = DragBackEffect::TweenPosition;
  step();
  drag->BackPosition(DragBackEffect::Keep);
  // Forty frames are about two thirds of a second, long enough for a tween started by mistake to
  // finish and be counted.
  step(40);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(back, 0);
  EXPECT_EQ(drag->backEffect, DragBackEffect::TweenPosition);
  EXPECT_TRUE(drag->enabled());
}

TEST_F(SpriteDragTest, FocusLossReleasesTheDrag) {
  int ended = 0;
  drag->OnEndDragAction.Subscribe([&](DragBehaviour*) { ++ended; });
  DragTo(2, 0);
  ASSERT_TRUE(drag->isDragging());
  engine().SetFocus(false);
  // The end callback runs inside SetFocus, before any further frame. Getting the focus back must
  // not report a second end.
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(drag->isDragging());
  engine().SetFocus(true);
  step(3);
  EXPECT_EQ(ended, 1);
}

TEST_F(SpriteDragTest, ATargetOrTheDraggedObjectDestroyedMidDrag) {
  drag->sendHoverEvent = true;
  drag->isDragOriginPoint = true;
  SceneObject* bowl = Sprite("Bowl", {3, 0, 0}, {2, 2});
  // A receiver that destroys its own object while being hovered.
  bowl->AddComponent<Recorder>()->HandleMessage("OnHover", [bowl](const engine::Value&) { engine::Destroy(bowl); });
  step();
  DragTo(3, 0);
  step(80);
  Up(3, 0);
  EXPECT_EQ(SceneObject::Find("Bowl"), nullptr);
  // The dragged object goes while the finger is down.
  int ended = 0;
  drag->OnEndDragAction.Subscribe([&](DragBehaviour*) { ++ended; });
  DragTo(1, 0);
  engine::Destroy(apple);
  step(3);
  Up(1, 0);
  EXPECT_EQ(ended, 0);
}

TEST_F(SpriteDragTest, ADragValidCheckThatSaysNoKeepsThePress) {
  bool allow = false;
  int asked = 0;
  drag->DragValidCheckEvent.Add([&] {
    ++asked;
    return allow;
  });
  Down(0, 0);
  step(2);
  EXPECT_FALSE(drag->isDragging());
  EXPECT_FALSE(drag->canDrag());
  // The check is asked again in each frame the press is held, here the two after the press. Once
  // it agrees, the same press turns into a drag without a new one.
  EXPECT_EQ(asked, 2);
  allow = true;
  step();
  EXPECT_TRUE(drag->isDragging());
}

TEST_F(SpriteDragTest, LuaCallbacksGetTheComponentAndTheCollidersAndDoNotOutliveIt) {
  SceneObject* bowl = Sprite("Bowl", {3, 0, 0}, {2, 2});
  drag->sendHoverEvent = true;
  drag->isDragOriginPoint = true;
  step();
  // The weak table records the callback without keeping it alive, and onDrop is local to this
  // chunk. After the chunk ends, only the subscription can still hold the function.
  lua.DoString(R"(
    local drag = Engine.SceneObject.Find("Apple"):GetComponent("PimoSprite.SpriteDrag")
    heard = {}
    weak = setmetatable({}, {__mode = "v"})
    local function onDrop(d, colliders)
      heard[#heard + 1] = d:GetSceneObject():GetName() .. ">" .. colliders[1]:GetSceneObject():GetName() .. "#" .. #colliders
    end
    weak[1] = onDrop
    token = drag.OnDropColliderAction:Add(onDrop)
    drag:AddDragValidCheckEvent(function() heard[#heard + 1] = "check" return true end)
  )");
  DragTo(3, 0);
  step(80);
  Up(3, 0);
  // The check answers yes at the first try and so is heard once, before the drop. The two
  // colliders are the bowl, which comes first, and the apple's own, which this test does not mask
  // out.
  EXPECT_EQ(eval("table.concat(heard, ' ')").asString(), "check Apple>Bowl#2");
  engine::Destroy(apple);
  step();
  // A second collection picks up what finalizers run by the first one have let go.
  lua.DoString("collectgarbage() collectgarbage()");
  EXPECT_EQ(eval("weak[1] == nil"), true);
  (void)bowl;
}

}  // namespace
