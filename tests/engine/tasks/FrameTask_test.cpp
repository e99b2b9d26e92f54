/*
 * Runs coroutine tasks on a component and advances them with the fixture's step(), then reads the
 * order of events from a log. StartTask runs a task up to its first wait, and later steps resume
 * it at the point its wait names. The tasks hold the log, and the lambdas their captures, by
 * reference, so these must outlive the last resume; that is why the coroutine lambdas are named
 * variables and not temporaries.
 */
#include "engine/tasks/FrameTask.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

using namespace engine;

class FrameTaskTest : public testing_support::EngineTest {
 protected:
  // Made on first use and then shared, so tasks started through it have one owner. The pointer is
  // not cleared when the object is destroyed, so don't call this after that.
  Component* host() {
    if (!host_) host_ = SceneObject::Create("host")->AddComponent<Component>();
    return host_;
  }
  Component* host_ = nullptr;
  std::vector<std::string> log;
};

namespace {

// With n at 0 the loop never waits and both entries are logged in one go.
FrameTask<> waitFrames(std::vector<std::string>& log, int n) {
  log.push_back("begin");
  for (int i = 0; i < n; ++i) co_await NextFrame();
  log.push_back("end");
}

FrameTask<> waitScaled(std::vector<std::string>& log, double s) {
  co_await WaitSeconds(s);
  log.push_back("scaled");
}

FrameTask<> waitReal(std::vector<std::string>& log, double s) {
  co_await WaitSecondsRealtime(s);
  log.push_back("real");
}

FrameTask<> inner(std::vector<std::string>& log) {
  log.push_back("inner-begin");
  co_await NextFrame();
  co_await NextFrame();
  log.push_back("inner-end");
}

FrameTask<> outer(std::vector<std::string>& log) {
  log.push_back("outer-begin");
  co_await inner(log);
  log.push_back("outer-end");
}

FrameTask<> immediate(std::vector<std::string>& log) {
  log.push_back("immediate");
  co_return;
}

FrameTask<> outerOfImmediate(std::vector<std::string>& log) {
  co_await immediate(log);
  log.push_back("after");
}

}  // namespace

TEST_F(FrameTaskTest, RunsAtOnceUntilItsFirstWaitThenOncePerFrame) {
  auto t = host()->StartTask(waitFrames(log, 2));
  EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
  // Ends the first of the two waits and enters the second, so the task is still running; the next
  // step logs "end".
  step();
  EXPECT_TRUE(t.running());
  step();
  EXPECT_EQ(log.back(), "end");
  EXPECT_TRUE(t.done());
}

TEST_F(FrameTaskTest, ScaledWaitFollowsTimeScaleRealWaitDoesNot) {
  engine().time().timeScale = 0.5;
  host()->StartTask(waitScaled(log, 1.0));
  host()->StartTask(waitReal(log, 1.0));
  step(12, 0.1);  // 1.2 s real, 0.6 s scaled
  EXPECT_EQ(log, (std::vector<std::string>{"real"}));
  // Now 2.2 s real and 1.1 s scaled, just past the scaled wait of 1.0.
  step(10, 0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(FrameTaskTest, ConditionEndOfFrameAndFixedStepWaits) {
  bool flag = false;
  int fixedSeen = 0;
  auto cond = [&]() -> FrameTask<> {
    co_await WaitUntil([&] { return flag; });
    log.push_back("cond");
  };
  auto eof = [&]() -> FrameTask<> {
    co_await EndOfFrame();
    log.push_back("eof");
  };
  auto fixed = [&]() -> FrameTask<> {
    // Never ends by itself, so it counts each fixed step, including several within one frame.
    for (;;) {
      co_await NextFixedStep();
      ++fixedSeen;
    }
  };
  host()->StartTask(cond());
  host()->StartTask(eof());
  host()->StartTask(fixed());
  // This 0.05 s frame holds two fixed steps, so the loop resumes twice in a single step.
  step(1, 0.05);
  EXPECT_EQ(log, (std::vector<std::string>{"eof"}));
  EXPECT_EQ(fixedSeen, 2);
  flag = true;
  step();
  EXPECT_EQ(log.back(), "cond");
}

// What a task waits for may come true after the frame's update point: while the frame draws, or
// in work posted to the main thread (a transfer's end). It goes on in that same frame, once; a
// condition still false waits for the next frame, and other waits keep their own points.
TEST_F(FrameTaskTest, AConditionThatComesTrueLaterInTheFrameResumesItInThatFrame) {
  bool drawn = false, posted = false, never = false;
  std::vector<std::int64_t> resumedIn;
  auto waitFor = [&](bool& flag) -> FrameTask<> {
    co_await WaitUntil([&] { return flag; });
    resumedIn.push_back(engine().time().frameCount);
    co_await WaitUntil([&] { return flag; });  // already true: goes straight on
    co_await NextFrame();
    resumedIn.push_back(engine().time().frameCount);
  };
  host()->StartTask(waitFor(drawn));
  host()->StartTask(waitFor(posted));
  host()->StartTask(waitFor(never));
  step();
  // The number of the frame that the second step() will run, in which both conditions come true.
  const std::int64_t frame = engine().time().frameCount + 1;
  const int hook = engine().AddFrameHook(FramePhase::Render, [&] {
    drawn = true;
    engine().Post([&] { posted = true; });
  });
  step();
  engine().RemoveFrameHook(hook);
  EXPECT_EQ(resumedIn, (std::vector<std::int64_t>{frame, frame}));
  step();
  // The wait for the next frame, begun late in the earlier frame, must last until this one and not
  // end at once.
  EXPECT_EQ(resumedIn, (std::vector<std::int64_t>{frame, frame, frame + 1, frame + 1}));
}

TEST_F(FrameTaskTest, AwaitingATaskResumesWhenItEnds) {
  host()->StartTask(outer(log));
  // The inner task needs both steps, and the outer one ends in the same step without costing
  // another frame.
  step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
  log.clear();
  host()->StartTask(outerOfImmediate(log));
  EXPECT_EQ(log, (std::vector<std::string>{"immediate", "after"}))
      << "an inner task that never waits does not suspend";
}

TEST_F(FrameTaskTest, StoppingATaskStopsTheChainItWaitsOn) {
  auto t = host()->StartTask(outer(log));
  // The outer task and the inner one it awaits count separately.
  EXPECT_EQ(engine().tasks().activeCount(), 2u);
  t.Stop();
  step(5);
  EXPECT_EQ(log, (std::vector<std::string>{"outer-begin", "inner-begin"}));
  EXPECT_EQ(engine().tasks().activeCount(), 0u);
}

TEST_F(FrameTaskTest, DestroyingOrDeactivatingTheOwnerStopsItsTasks) {
  host()->StartTask(waitFrames(log, 3));
  auto* other = SceneObject::Create("other")->AddComponent<Component>();
  std::vector<std::string> otherLog;
  other->StartTask(waitFrames(otherLog, 3));
  // The two owners go different ways, one destroyed and one deactivated, and separate logs tell
  // their tasks apart. Five steps are more than the three waits need, so a surviving task would
  // have logged "end".
  Destroy(host()->sceneObject());
  other->sceneObject()->SetActive(false);
  step(5);
  EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
  EXPECT_EQ(otherLog, (std::vector<std::string>{"begin"}));
  EXPECT_EQ(engine().tasks().activeCount(), 0u);
}

TEST_F(FrameTaskTest, TaskMayStopItsOwnTasksFromInside) {
  auto selfStopping = [&]() -> FrameTask<> {
    co_await NextFrame();
    // The task is still executing here, so stopping takes effect at its next wait: "after-stop" is
    // logged, but the second NextFrame never returns.
    host()->StopAllTasks();
    log.push_back("after-stop");
    co_await NextFrame();
    log.push_back("never");
  };
  host()->StartTask(selfStopping());
  step(3);
  EXPECT_EQ(log, (std::vector<std::string>{"after-stop"}));
}

TEST_F(FrameTaskTest, ExceptionInsideATaskIsLoggedAndEndsIt) {
  LogCapture logs;
  auto throwing = [&]() -> FrameTask<> {
    co_await NextFrame();
    throw std::runtime_error("task exploded");
  };
  auto t = host()->StartTask(throwing());
  // The first step reaches the throw, which must not escape from step(); the second runs with the
  // task already over.
  step(2);
  EXPECT_TRUE(t.done());
  EXPECT_TRUE(logs.containsAt(LogLevel::Exception, "task exploded"));
}

namespace {

FrameTask<int> countAfterFrames(int frames, int value) {
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  co_return value;
}

// The text is used after a wait, so it is taken by value and kept by the coroutine. The result is
// move-only, so it can only be handed on by moving.
FrameTask<std::unique_ptr<std::string>> wrap(std::string text) {
  co_await NextFrame();
  co_return std::make_unique<std::string>(std::move(text));
}

// Takes 2 + 0 + 1 = 3 frames and gives "boxed " followed by 40 + 2 = 42.
FrameTask<std::string> describe() {
  int later = co_await countAfterFrames(2, 40);
  int now = co_await countAfterFrames(0, 2);  // finishes without waiting
  auto boxed = co_await wrap("boxed");
  co_return *boxed + " " + std::to_string(later + now);
}

}  // namespace

TEST_F(FrameTaskTest, AwaitedTaskHandsBackItsValue) {
  auto top = [&]() -> FrameTask<> {
    std::string text = co_await describe();
    log.push_back(text);
  };
  auto t = host()->StartTask(top());
  step(2);
  EXPECT_TRUE(log.empty());
  step();
  EXPECT_EQ(log, (std::vector<std::string>{"boxed 42"}));
  EXPECT_TRUE(t.done());
  EXPECT_EQ(engine().tasks().activeCount(), 0u);
}

TEST_F(FrameTaskTest, ValueTaskStartedDirectlyRunsAndDropsItsValue) {
  // Nothing awaits this task, so the 7 has no receiver and the task simply ends.
  auto t = host()->StartTask(countAfterFrames(1, 7));
  EXPECT_TRUE(t.running());
  step();
  EXPECT_TRUE(t.done());
}

TEST_F(FrameTaskTest, AwaiterOfAFailedValueTaskGetsAnErrorItMayCatch) {
  LogCapture logs;
  auto failing = [&]() -> FrameTask<int> {
    co_await NextFrame();
    throw std::runtime_error("child exploded");
  };
  auto catching = [&]() -> FrameTask<> {
    try {
      int v = co_await failing();
      log.push_back("got " + std::to_string(v));
    } catch (const TaskEndedWithoutValue&) {
      log.push_back("without value");
    }
  };
  auto notCatching = [&]() -> FrameTask<> {
    // Uncaught here, so the missing value ends this task too and is logged as a second exception.
    co_await failing();
    log.push_back("never");
  };
  auto t = host()->StartTask(catching());
  auto u = host()->StartTask(notCatching());
  // One step covers the child's throw and the resuming of its awaiter.
  step();
  EXPECT_EQ(log, (std::vector<std::string>{"without value"}));
  EXPECT_TRUE(logs.containsAt(LogLevel::Exception, "child exploded"));
  EXPECT_TRUE(logs.containsAt(LogLevel::Exception, "ended without returning a value"));
  EXPECT_TRUE(t.done());
  EXPECT_TRUE(u.done());
}
