/*
 * Feeds raw finger and mouse events into the input state and checks what each sample makes of
 * them: touches with phases and deltas, and mouse buttons and a position that follow the first
 * finger. Events wait in a queue until Sample runs, and a button's down or up shows in the sample
 * that takes it in. The tests use a bare state with its own clock, except the last, which checks
 * inside an engine that sampling comes before the per-frame hooks.
 */
#include "engine/input/InputState.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Convert.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

using engine::InputEvent;
using engine::InputState;
using engine::TouchPhase;
using Type = engine::InputEvent::Type;

struct Frame {
  engine::Time time;
  InputState input;
  void sample(bool multiTouch = true) {
    // Counts up first, so no two samples share a frame number.
    ++time.frameCount;
    input.Sample(time, multiTouch);
  }
  void finger(Type type, int id, float x, float y) { input.Queue(InputEvent::Finger(type, id, {x, y})); }
};

TEST(InputState, TheFirstFingerDrivesMouseButtonZeroAndTheMousePosition) {
  Frame f;
  // Id 3 and not 0: the finger that drives the mouse is the first to go down, whatever its id.
  f.finger(Type::Down, 3, 10, 20);
  f.sample();
  EXPECT_TRUE(f.input.GetMouseButtonDown(0));
  EXPECT_TRUE(f.input.GetMouseButton(0));
  EXPECT_EQ(f.input.mousePosition(), (engine::Vector3{10, 20, 0}));

  f.finger(Type::Down, 5, 300, 300);  // a second finger does not move the mouse
  f.finger(Type::Move, 3, 15, 25);
  f.sample();
  EXPECT_FALSE(f.input.GetMouseButtonDown(0));
  EXPECT_EQ(f.input.touchCount(), 2);
  EXPECT_EQ(f.input.mousePosition(), (engine::Vector3{15, 25, 0}));

  f.finger(Type::Up, 5, 300, 300);  // neither does its release
  f.sample();
  EXPECT_TRUE(f.input.GetMouseButton(0));
  EXPECT_FALSE(f.input.GetMouseButtonUp(0));

  f.finger(Type::Up, 3, 15, 25);
  f.sample();
  EXPECT_TRUE(f.input.GetMouseButtonUp(0));
  EXPECT_FALSE(f.input.GetMouseButton(0));
  EXPECT_TRUE(f.input.mouseFollowsTouch());

  // A real mouse takes over again.
  f.input.Queue(InputEvent::Mouse(Type::Move, 0, {1, 2}));
  f.sample();
  EXPECT_FALSE(f.input.mouseFollowsTouch());
  EXPECT_EQ(f.input.mousePosition(), (engine::Vector3{1, 2, 0}));
}

TEST(InputState, TouchPhasesAndDeltasAcrossFrames) {
  Frame f;
  f.finger(Type::Down, 0, 100, 100);
  f.sample();
  ASSERT_EQ(f.input.touchCount(), 1);
  EXPECT_EQ(f.input.touches()[0].phase, TouchPhase::Began);

  // No event was queued, so the held finger turns from Began to Stationary.
  f.sample();
  EXPECT_EQ(f.input.touches()[0].phase, TouchPhase::Stationary);

  f.finger(Type::Move, 0, 110, 100);
  f.finger(Type::Move, 0, 120, 90);  // two moves in one frame add up
  f.sample();
  EXPECT_EQ(f.input.touches()[0].phase, TouchPhase::Moved);
  // Measured from the last sample at (100, 100) to (120, 90), not from the move in between.
  EXPECT_EQ(f.input.touches()[0].deltaPosition, (engine::Vector2{20, -10}));

  f.finger(Type::Up, 0, 120, 90);
  f.sample();
  ASSERT_EQ(f.input.touchCount(), 1);  // visible in the frame it ended
  EXPECT_EQ(f.input.touches()[0].phase, TouchPhase::Ended);
  f.sample();
  EXPECT_EQ(f.input.touchCount(), 0);
}

TEST(InputState, APressAndReleaseInOneFrameAreSeenInTwo) {
  Frame f;
  f.finger(Type::Down, 0, 5, 5);
  f.finger(Type::Up, 0, 5, 5);
  f.input.Queue(InputEvent::Mouse(Type::Down, 1, {7, 7}));
  f.input.Queue(InputEvent::Mouse(Type::Up, 1, {7, 7}));
  // Takes the presses and holds the releases back for the next sample. If both counted at once, a
  // quick tap would have no frame in which it is down.
  f.sample();
  EXPECT_TRUE(f.input.GetMouseButtonDown(0));
  EXPECT_TRUE(f.input.GetMouseButtonDown(1));
  EXPECT_EQ(f.input.touches()[0].phase, TouchPhase::Began);
  f.sample();
  EXPECT_TRUE(f.input.GetMouseButtonUp(0));
  EXPECT_TRUE(f.input.GetMouseButtonUp(1));
  EXPECT_EQ(f.input.touches()[0].phase, TouchPhase::Ended);
}

TEST(InputState, WithoutMultiTouchASecondFingerIsIgnored) {
  Frame f;
  f.finger(Type::Down, 0, 5, 5);
  f.finger(Type::Down, 1, 50, 50);
  f.finger(Type::Move, 1, 60, 60);
  f.sample(false);
  EXPECT_EQ(f.input.touchCount(), 1);
  f.finger(Type::Up, 1, 60, 60);
  // The finger that was ignored when it went down is ignored when it lifts too, so the touch of
  // finger 0 stays.
  f.sample(false);
  EXPECT_EQ(f.input.touchCount(), 1);
  EXPECT_EQ(f.input.touches()[0].fingerId, 0);
}

TEST(InputState, LosingFocusCancelsTouchesAndReleasesTheButtons) {
  Frame f;
  f.finger(Type::Down, 0, 5, 5);
  f.sample();
  // The cancel shows in the next sample: the touch is listed once more as Canceled, and button 0
  // gets its up.
  f.input.CancelAll();
  f.sample();
  ASSERT_EQ(f.input.touchCount(), 1);
  EXPECT_EQ(f.input.touches()[0].phase, TouchPhase::Canceled);
  EXPECT_TRUE(f.input.GetMouseButtonUp(0));
  // A late release of the cancelled finger changes nothing.
  f.finger(Type::Up, 0, 5, 5);
  f.sample();
  EXPECT_EQ(f.input.touchCount(), 0);
  EXPECT_FALSE(f.input.GetMouseButtonUp(0));
}

class InputInEngine : public testing_support::EngineTest {};

TEST_F(InputInEngine, IsSampledBeforeThePerFrameHooks) {
  struct Probe : engine::Component {
    std::vector<std::int64_t> downFrames;
    void onUpdate() override {
      if (engine::Input::GetMouseButtonDown(0))
        downFrames.push_back(engine::Engine::Require().time().frameCount);
    }
  };
  auto* probe = engine::SceneObject::Create("probe")->AddComponent<Probe>();
  // A first frame without input, so the press belongs to frame 2. A probe that ran before the
  // sampling would miss it there.
  step();
  engine().input().Queue(InputEvent::Finger(Type::Down, 0, {1, 1}));
  step();
  EXPECT_EQ(probe->downFrames, (std::vector<std::int64_t>{2}));
  EXPECT_EQ(engine::Input::touchCount(), 1);
  // With one touch the only valid index is 0, so 1 is already past the end and must throw.
  EXPECT_THROW(engine::Input::GetTouch(1), engine::ArgumentError);
}

}  // namespace
