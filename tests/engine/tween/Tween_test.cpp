/*
 * Tests the tween engine from C++. A factory call creates a tween, chained setters configure it,
 * and each frame the engine advances it, writes the value to its target and runs its callbacks. A
 * tween drops out when it completes, is killed or loses its target. Sequences own their child
 * tweens and drive them along one timeline. The tests advance in exact 1/8 s frames and compare
 * the target's state at computed times.
 */
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "support/EngineFixture.h"

namespace engine {
namespace {

class TweenTest : public testing_support::EngineTest {
 protected:
  // Object and transform are made in the constructor, so each test starts with a fresh one at the
  // origin.
  TweenTest() {
    object_ = SceneObject::Create("Mover");
    transform_ = object_->transform();
  }
  // Frames of 1/8 s: binary fractions add up exactly, so the times in the tests are exact too.
  void play(float seconds) { step(static_cast<int>(seconds * 8 + 0.5f), 0.125); }
  float x() const { return transform_->localPosition.x; }
  // The result may be dropped, as several tests do: the engine keeps a running tween alive by
  // itself.
  std::shared_ptr<Tween> moveX(float to, float duration) {
    return Tweens::DOLocalMove(*transform_, {to, 0, 0}, duration);
  }

  SceneObject* object_;
  Transform* transform_;
};

TEST_F(TweenTest, MovesWithTheDefaultEaseUntilTheEndAndThenEnds) {
  int completions = 0, kills = 0, updates = 0;
  auto tween = moveX(10, 1);
  tween->OnComplete([&] { ++completions; }).OnUpdate([&] { ++updates; }).OnKill([&] { ++kills; });
  play(0.5f);
  // Out-quad at 0.5 is 1 - 0.5² = 0.75, and 0.75 of the way to 10 is 7.5.
  EXPECT_NEAR(x(), 7.5f, 1e-4f);  // out-quad at half time
  play(0.5f);
  EXPECT_FLOAT_EQ(x(), 10);
  EXPECT_EQ(completions, 1);
  // A normal end also counts as a kill, so OnKill is the callback that runs on completion as well
  // as on an early stop. The last of the 8 frames still reports an update.
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(updates, 8);
  EXPECT_FALSE(tween->isActive());
  EXPECT_TRUE(tween->isComplete());
  transform_->localPosition.x = 3;
  play(0.25f);
  EXPECT_FLOAT_EQ(x(), 3);  // an ended tween writes nothing more
  EXPECT_EQ(engine().tweens().activeCount(), 0u);
}

TEST_F(TweenTest, DelayWaitsAndTheStartIsReadWhenItEnds) {
  auto tween = moveX(10, 1);
  tween->SetEase(Ease::Linear).SetDelay(0.5f);
  play(0.25f);
  EXPECT_FLOAT_EQ(x(), 0);
  transform_->localPosition.x = 2;  // moved during the delay: the tween starts from here
  play(0.25f);
  EXPECT_FLOAT_EQ(x(), 2);
  // The path is now 2 to 10, so half time gives 2 + 8 / 2 = 6. A start read at creation would have
  // given 5.
  play(0.5f);
  EXPECT_NEAR(x(), 6, 1e-4f);
  play(0.5f);
  EXPECT_FLOAT_EQ(x(), 10);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  struct Case {
    const char* name;
    LoopType type;
    int loops;
    std::vector<float> expected;  // x after each 0.5 s, linear 0 -> 10 in 1 s
    int completionsAtEnd;
  };
  // On the boundary between two loops, a restarting tween already shows the start of the next one:
  // 0 after 1 s, not 10. Only its last loop rests on 10. A yoyo with an even count rests where it
  // began, and one with an odd count rests on the target. The repeated last value shows that
  // nothing is written after the end.
  const Case cases[] = {
      {"restart twice", LoopType::Restart, 2, {5, 0, 5, 10, 10}, 1},
      {"yoyo twice", LoopType::Yoyo, 2, {5, 10, 5, 0, 0}, 1},
      {"yoyo three times", LoopType::Yoyo, 3, {5, 10, 5, 0, 5, 10, 10}, 1},
      {"endless yoyo", LoopType::Yoyo, -1, {5, 10, 5, 0, 5, 10, 5}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    transform_->localPosition = {0, 0, 0};
    int completions = 0;
    auto tween = moveX(10, 1);
    tween->SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      play(0.5f);
      EXPECT_NEAR(x(), c.expected[i], 1e-4f) << "after " << (i + 1) * 0.5f << " s";
    }
    EXPECT_EQ(completions, c.completionsAtEnd);
    // The endless case is still running here. Left alive, it would go on moving the shared
    // transform, and its callback refers to a counter that ends with this iteration.
    tween->Kill();
  }
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletesAtTheEnd) {
  struct Case {
    const char* name;
    bool complete;
    float expectedX;
    int expectedCompletions;
  };
  for (const Case& c : {Case{"without completion", false, 5, 0}, Case{"with completion", true, 10, 1}}) {
    SCOPED_TRACE(c.name);
    transform_->localPosition = {0, 0, 0};
    int completions = 0, kills = 0;
    moveX(10, 1)->SetEase(Ease::Linear).OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
    Tweens::DOScale(*transform_, 2, 1);
    play(0.5f);
    // The count is 2 because the scale tween has the same transform as its target. Completing
    // first moves x to 10 and runs OnComplete; without it x stays at 5. OnKill runs once either
    // way.
    EXPECT_EQ(Tweens::DOKill(transform_, c.complete), 2);
    EXPECT_NEAR(x(), c.expectedX, 1e-4f);
    EXPECT_EQ(completions, c.expectedCompletions);
    EXPECT_EQ(kills, 1);
    play(0.5f);
    EXPECT_NEAR(x(), c.expectedX, 1e-4f);
    EXPECT_EQ(kills, 1);
  }
}

TEST_F(TweenTest, CompletingAnEndlessOrStillDelayedTweenLandsOnItsEnd) {
  auto endless = moveX(10, 1);
  endless->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  play(1.5f);
  // At 1.5 s the yoyo is on its way back at 5. An endless tween has no last loop, so completing it
  // lands on the target value, 10.
  endless->Complete();
  EXPECT_FLOAT_EQ(x(), 10);

  auto delayed = Tweens::DOScale(*transform_, 3, 1);
  delayed->SetDelay(5);
  play(0.25f);
  // Completing skips what is left of the 5 s delay and writes the end value at once.
  delayed->Complete();
  EXPECT_EQ(transform_->localScale, (Vector3{3, 3, 3}));
}

TEST_F(TweenTest, KillingATargetWithoutTweensIsZero) {
  EXPECT_EQ(Tweens::DOKill(transform_), 0);
  EXPECT_EQ(Tweens::DOKill(transform_, true), 0);
  EXPECT_EQ(Tweens::DOKill(nullptr), 0);
  moveX(10, 1);
  SceneObject* other = SceneObject::Create("Other");
  EXPECT_EQ(Tweens::DOKill(other->transform()), 0);
  // Killing by target must match that target alone, so the tween on the first transform survives
  // the call for the other one.
  EXPECT_EQ(engine().tweens().Count(TweenTarget::Of(transform_)), 1);
}

TEST_F(TweenTest, ATweenOfADestroyedTargetEndsWithoutTouchingIt) {
  int completions = 0, kills = 0;
  moveX(10, 1)->OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
  auto* sprite = object_->AddComponent<SpriteRenderer>();
  Tweens::DOFade(*sprite, 0, 1)->OnComplete([&] { ++completions; });
  auto material = Material::Create(nullptr);
  auto materialTween = Tweens::DOColor(material, Color::red, 1);
  play(0.25f);
  Destroy(object_);
  // This drops the test's own reference. The tween must not keep the material alive, and it ends
  // once the material is gone.
  material.reset();
  play(1.0f);
  EXPECT_EQ(completions, 0);
  // Only the move tween has a kill callback, hence 1. Losing the target counts as a kill but not
  // as a completion.
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(materialTween->isActive());
  EXPECT_EQ(engine().tweens().activeCount(), 0u);

  // Completing one whose target is gone runs the callback and writes nothing.
  SceneObject* other = SceneObject::Create("Other");
  auto orphan = Tweens::DOScale(*other->transform(), 2, 1);
  orphan->OnComplete([&] { ++completions; });
  // Destroyed at once, not at the end of a frame, so Complete below meets a target that is already
  // gone while the tween itself has not been advanced.
  DestroyImmediate(other);
  orphan->Complete();
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ZeroOrNegativeDurationJumpsToTheEndAtTheFirstUpdate) {
  for (float duration : {0.0f, -1.0f}) {
    SCOPED_TRACE(duration);
    transform_->localPosition = {0, 0, 0};
    int completions = 0;
    auto tween = moveX(4, duration);
    // Endless loops of no length would never finish, so the duration overrules the loop count: the
    // tween completes once, in its first update.
    tween->SetLoops(-1).OnComplete([&] { ++completions; });
    EXPECT_FLOAT_EQ(x(), 0);
    play(0.125f);
    EXPECT_FLOAT_EQ(x(), 4);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween->isActive());
  }
}

TEST_F(TweenTest, TimeScaleHoldsScaledTweensButNotIndependentOnes) {
  auto scaled = moveX(10, 1);
  scaled->SetEase(Ease::Linear);
  auto independent = Tweens::DOScale(*transform_, 3, 1);
  independent->SetEase(Ease::Linear).SetIgnoreTimeScale(true);
  // With time stopped, the scaled tween stays at 0. The independent one runs on unscaled frame
  // time and is halfway from 1 to 3 after 0.5 s.
  engine().time().timeScale = 0;
  play(0.5f);
  EXPECT_FLOAT_EQ(x(), 0);
  EXPECT_NEAR(transform_->localScale.x, 2, 1e-4f);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsCountingInTheNext) {
  std::shared_ptr<Tween> tween;
  // The hook creates the tween in the middle of a frame, and the null check limits it to one. That
  // frame's 1/8 s must not be counted, or the position would be 0.125 after the step.
  int hook = engine().AddFrameHook(FramePhase::Input, [&] {
    if (!tween) tween = moveX(10, 1);
  });
  step(1, 0.125);
  engine().RemoveFrameHook(hook);
  ASSERT_TRUE(tween);
  EXPECT_FLOAT_EQ(tween->position(), 0);
  EXPECT_FLOAT_EQ(x(), 0);
  play(0.5f);
  EXPECT_NEAR(tween->position(), 0.5f, 1e-5f);
}

TEST_F(TweenTest, RotationTakesTheShorterWayRound) {
  transform_->setLocalEulerAngles({0, 0, 350});
  Tweens::DOLocalRotate(*transform_, {0, 0, 10}, 1)->SetEase(Ease::Linear);
  play(0.5f);
  // From 350 to 10 degrees the short way is 20 degrees, so half time is at 360, which leaves the x
  // axis unturned. Going the long way, it would point to -x.
  EXPECT_EQ((transform_->localRotation * Vector3{1, 0, 0}), (Vector3{1, 0, 0}));  // through 0, not 180
  play(0.5f);
  EXPECT_NEAR(transform_->localEulerAngles().z, 10, 1e-3f);
}

TEST_F(TweenTest, WorldPositionAndColoursReachTheirEnds) {
  SceneObject* parent = SceneObject::Create("Parent");
  parent->transform()->localPosition = {100, 0, 0};
  // Passing false keeps the local position, so the object starts at world x = 100. Reaching world
  // x = 0 then needs a local x of -100.
  transform_->SetParent(parent->transform(), false);
  auto* sprite = object_->AddComponent<SpriteRenderer>();
  auto material = Material::Create(nullptr);
  material->SetColor("_Color", Color::white);

  Tweens::DOMove(*transform_, {0, 5, 0}, 1);
  Tweens::DOFade(*sprite, 0.25f, 1);
  Tweens::DOColor(material, Color::blue, 1);
  // The last argument picks the material property, so this fade and the colour tween on _Color
  // write to different values.
  Tweens::DOFade(material, 0.5f, 1, "_Tint");
  play(1);
  EXPECT_EQ(transform_->position(), (Vector3{0, 5, 0}));
  EXPECT_EQ(transform_->localPosition, (Vector3{-100, 5, 0}));
  EXPECT_EQ(sprite->color, (Color{1, 1, 1, 0.25f}));
  EXPECT_EQ(material->GetColor("_Color"), Color::blue);
  EXPECT_FLOAT_EQ(material->GetColor("_Tint").a, 0.5f);
}

TEST_F(TweenTest, SingleAxisTweensLeaveTheOtherAxesToOthers) {
  using P = TransformTween::Property;
  transform_->localPosition = {1, 2, 3};
  // The index 0, 1 or 2 selects x, y or z. After 0.25 s, x is 1 + 4 / 4 = 2 and y, with half the
  // duration, is 2 + 8 / 2 = 6, while z keeps its 3. A tween writing the whole vector would undo
  // the others' work.
  Tweens::DOAxis(*transform_, P::LocalPosition, 0, 5, 1)->SetEase(Ease::Linear);
  Tweens::DOAxis(*transform_, P::LocalPosition, 1, 10, 0.5f)->SetEase(Ease::Linear);
  Tweens::DOAxis(*transform_, P::LocalScale, 2, 4, 1);
  play(0.25f);
  EXPECT_EQ(transform_->localPosition, (Vector3{2, 6, 3}));
  play(0.75f);
  EXPECT_EQ(transform_->localPosition, (Vector3{5, 10, 3}));
  EXPECT_EQ(transform_->localScale, (Vector3{1, 1, 4}));
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweensDuringThePass) {
  std::vector<std::string> order;
  auto first = moveX(10, 0.5f);
  auto victim = Tweens::DOScale(*transform_, 5, 2);
  victim->OnKill([&] { order.push_back("victim killed"); });
  // Runs inside the engine's pass over its tweens, so that pass has to cope with one being removed
  // and one being added. The new tween starts at the 10 just written and gains no time in this
  // frame, which is why x is still 10 afterwards.
  first->OnComplete([&] {
    order.push_back("first done");
    victim->Kill();
    moveX(0, 0.5f)->SetEase(Ease::Linear).OnComplete([&] { order.push_back("second done"); });
  });
  play(0.5f);
  EXPECT_FLOAT_EQ(x(), 10);
  play(0.5f);
  EXPECT_FLOAT_EQ(x(), 0);
  EXPECT_EQ(order, (std::vector<std::string>{"first done", "victim killed", "second done"}));
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  LogCapture log;
  // The exception is caught around the callback and logged with a prefix naming it. The second
  // tween must still finish in this same frame.
  moveX(1, 0.125f)->OnComplete([] { throw std::runtime_error("boom"); });
  auto other = Tweens::DOScale(*transform_, 2, 0.125f);
  play(0.125f);
  EXPECT_TRUE(log.containsAt(LogLevel::Exception, "Tween: the completion callback failed: boom"));
  EXPECT_TRUE(other->isComplete());
}

TEST_F(TweenTest, SequencePlaysAppendedJoinedAndInsertedPartsOnOneTimeline) {
  std::vector<std::string> order;
  SceneObject* other = SceneObject::Create("Other");
  auto sequence = Tweens::NewSequence();
  auto a = moveX(10, 1);
  // A child keeps its own ease and callbacks inside the sequence.
  a->SetEase(Ease::Linear).OnComplete([&] { order.push_back("a"); });
  sequence->Append(a);
  // Join places the scale beside the last appended part, so both run from 0 to 1 s and the total
  // does not grow. The setters return a reference, and shared_from_this turns it back into the
  // pointer the sequence needs.
  sequence->Join(Tweens::DOScale(*transform_, 3, 1)->SetEase(Ease::Linear).shared_from_this());
  sequence->AppendInterval(0.5f);
  sequence->AppendCallback([&] { order.push_back("callback"); });
  sequence->Append(
      Tweens::DOLocalMove(*other->transform(), {0, 4, 0}, 0.5f)->SetEase(Ease::Linear).shared_from_this());
  sequence->OnComplete([&] { order.push_back("sequence"); });
  // The move takes 1 s, the pause 0.5 and the second move 0.5. The callback sits at 1.5 s and
  // takes no time.
  EXPECT_FLOAT_EQ(sequence->duration(), 2);
  EXPECT_FALSE(sequence->Append(a));  // already placed

  play(0.5f);
  EXPECT_NEAR(x(), 5, 1e-4f);
  EXPECT_NEAR(transform_->localScale.x, 2, 1e-4f);
  EXPECT_FLOAT_EQ(other->transform()->localPosition.y, 0);
  // At 1.5 s the callback has run, while the last move is only beginning and y is still 0.
  play(1.0f);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "callback"}));
  EXPECT_FLOAT_EQ(other->transform()->localPosition.y, 0);
  play(0.25f);
  EXPECT_NEAR(other->transform()->localPosition.y, 2, 1e-4f);
  play(0.25f);
  EXPECT_FLOAT_EQ(other->transform()->localPosition.y, 4);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "callback", "sequence"}));
  EXPECT_FALSE(a->isActive());
  EXPECT_EQ(engine().tweens().activeCount(), 0u);
}

TEST_F(TweenTest, AYoyoSequenceRewindsItsChildrenAndKillingItEndsThem) {
  int childKills = 0;
  auto sequence = Tweens::NewSequence();
  sequence->Append(moveX(10, 1)->SetEase(Ease::Linear).OnKill([&] { ++childKills; }).shared_from_this());
  sequence->SetLoops(-1, LoopType::Yoyo);
  play(1.5f);
  // On the way back the sequence is at 0.5 s of its timeline, so the child, which ended at 1 s,
  // has to be set back to 5.
  EXPECT_NEAR(x(), 5, 1e-4f);
  play(0.5f);
  EXPECT_NEAR(x(), 0, 1e-4f);
  // Killing by target does not reach into a sequence. The child ends only with its parent, and its
  // OnKill runs then.
  EXPECT_EQ(Tweens::DOKill(transform_), 0);  // the child belongs to the sequence
  sequence->Kill();
  EXPECT_EQ(childKills, 1);
  play(0.5f);
  EXPECT_NEAR(x(), 0, 1e-4f);
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsDelay) {
  int calls = 0;
  // A call with no target counts down like a tween: two frames here, after which it is gone and
  // does not repeat.
  Tweens::DelayedCall(0.25f, [&] { ++calls; });
  play(0.125f);
  EXPECT_EQ(calls, 0);
  play(0.125f);
  EXPECT_EQ(calls, 1);
  play(1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine
