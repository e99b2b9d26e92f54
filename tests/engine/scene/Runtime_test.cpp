#include "engine/scene/Runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/scene/EnabledSet.h"
#include "engine/scene/SceneObject.h"
#include "engine/tasks/FrameTask.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// A service that says when it goes; `made` counts how often the runtime made one.
template <int N>
struct Named {
  explicit Named(Runtime& runtime) : runtime(&runtime) { ++made; }
  ~Named() {
    if (log) log->push_back("service " + std::to_string(N));
  }
  Runtime* runtime;
  Log* log = nullptr;
  static inline int made = 0;
};

// Looks for the first service while it is being destroyed.
struct Witness : Component {
  Log* log = nullptr;
  void onDestroy() override {
    if (log) log->push_back(Runtime::Current()->FindService<Named<1>>() ? "object, service alive" : "object alone");
  }
};

struct Probe : Component {
  EnabledSet<Probe>::Entry entry;
  void onEnable() override { entry.Join(this); }
  void onDisable() override { entry.Leave(this); }
};

TEST(RuntimeTest, ServicesAreMadeOnceAndGoAfterTheObjectsInReverseOrderOfMaking) {
  Log log;
  {
    Engine engine(std::make_unique<ManualClock>());
    const int madeBefore = Named<1>::made;
    EXPECT_EQ(engine.FindService<Named<1>>(), nullptr);
    Named<1>& first = engine.Service<Named<1>>();
    EXPECT_EQ(&engine.Service<Named<1>>(), &first);
    EXPECT_EQ(Named<1>::made, madeBefore + 1);
    EXPECT_EQ(first.runtime, &engine);
    first.log = &log;
    engine.Service<Named<2>>().log = &log;
    SceneObject::Create("Witness")->AddComponent<Witness>()->log = &log;
    engine.Step();
  }
  EXPECT_EQ(log, (Log{"object, service alive", "service 2", "service 1"}));
}

TEST(RuntimeTest, AnEnabledComponentIsListedByItsOwnEngineOnly) {
  Engine outer(std::make_unique<ManualClock>());
  Probe* outerProbe = SceneObject::Create("Outer")->AddComponent<Probe>();
  ASSERT_EQ(EnabledSet<Probe>::All(), std::vector<Probe*>{outerProbe});
  {
    Engine inner(std::make_unique<ManualClock>());
    EXPECT_TRUE(EnabledSet<Probe>::All().empty()) << "the inner engine sees the outer one's component";
    Probe* innerProbe = SceneObject::Create("Inner")->AddComponent<Probe>();
    // Leaving while another engine is current takes it out of the set it joined.
    outerProbe->setEnabled(false);
    EXPECT_EQ(EnabledSet<Probe>::All(), std::vector<Probe*>{innerProbe});
  }
  EXPECT_TRUE(EnabledSet<Probe>::All().empty());
  outerProbe->setEnabled(true);
  EXPECT_EQ(EnabledSet<Probe>::All(), std::vector<Probe*>{outerProbe});
}

}  // namespace
// What a transfer delivers between two frames lets the task waiting for it go on before the next
// frame starts, so a chain of requests does not cost a frame each.
TEST(RuntimeTest, ATaskWaitingForWorkPostedBetweenFramesGoesOnBeforeTheNextFrame) {
  Engine engine;
  engine.application().targetFrameRate = 10;  // wide gaps between frames, for a busy machine
  std::atomic<bool> arrived{false};
  std::int64_t resumedIn = -1;
  std::thread worker;
  Component* host = SceneObject::Create("host")->AddComponent<Component>();
  auto waiter = [&]() -> FrameTask<> {
    co_await WaitUntil([&] { return arrived.load(); });
    resumedIn = engine.time().frameCount;
    engine.Quit();
  };
  host->StartTask(waiter());
  const int hook = engine.AddFrameHook(FramePhase::EndOfFrame, [&] {
    if (engine.time().frameCount != 1 || worker.joinable()) return;
    // Posted once the first frame has ended, as a transfer's end would be.
    worker = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      engine.Post([&] { arrived = true; });
    });
  });
  const std::int64_t frames = engine.Run({.maxFrames = 5});
  engine.RemoveFrameHook(hook);
  worker.join();
  EXPECT_EQ(resumedIn, 1) << "resumed in the idle time after frame 1, not in frame 2";
  EXPECT_EQ(frames, 1);
}

}  // namespace engine
