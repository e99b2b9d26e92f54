/*
 * Drives scene loading against a list of three small JSON scenes and records each load event as
 * "name:mode". LoadScene only queues the change until the frame ends, while LoadSceneNow has taken
 * effect when it returns. A single load clears out earlier objects except those marked to be kept,
 * and an additive load leaves both them and the active scene alone.
 */
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

using namespace engine;
using nlohmann::json;

class SceneManagerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // List order is significant: a scene's build index is its position here, so Launch is 0 and
    // the valid indices are 0 to 2.
    engine().scenes().SetBuildScenes({
        {"Launch", json::parse(R"({"objects": [{"name": "LaunchRoot"}]})")},
        {"Game", json::parse(R"({"objects": [{"name": "GameRoot", "children": [{"name": "Board"}]}]})")},
        {"Overlay", json::parse(R"({"objects": [{"name": "OverlayRoot"}]})")},
    });
    token_ = engine().scenes().sceneLoaded.Subscribe([this](Scene* s, LoadSceneMode m) {
      loads_.push_back(s->name() + (m == LoadSceneMode::Single ? ":single" : ":additive"));
    });
  }
  int token_ = 0;
  std::vector<std::string> loads_;
};

TEST_F(SceneManagerTest, SingleLoadReplacesEverythingButKeptObjects) {
  SceneObject* kept = SceneObject::Create("[LuaManager]");
  KeepAcrossScenes(kept);
  SceneObject* dropped = SceneObject::Create("Dropped");
  // Handles are taken before the load because one of the two objects is destroyed by it, and a raw
  // pointer could not be tested afterwards.
  Handle<SceneObject> hk(kept), hd(dropped);
  engine().scenes().LoadScene("Launch");
  EXPECT_TRUE(loads_.empty()) << "a load waits for the end of the frame";
  step();
  EXPECT_EQ(loads_, (std::vector<std::string>{"Launch:single"}));
  EXPECT_TRUE(hk);
  EXPECT_FALSE(hd);
  EXPECT_NE(SceneObject::Find("LaunchRoot"), nullptr);
  EXPECT_EQ(engine().scenes().activeScene()->name(), "Launch");
  EXPECT_EQ(engine().scenes().activeScene()->buildIndex(), 0);

  engine().scenes().LoadScene("Game");
  step();
  EXPECT_EQ(SceneObject::Find("LaunchRoot"), nullptr);
  EXPECT_NE(SceneObject::Find("GameRoot/Board"), nullptr);
  EXPECT_TRUE(hk);
}

TEST_F(SceneManagerTest, AdditiveLoadKeepsTheActiveSceneAndItsObjects) {
  engine().scenes().LoadSceneNow("Game");
  engine().scenes().LoadSceneNow("Overlay", LoadSceneMode::Additive);
  EXPECT_EQ(loads_, (std::vector<std::string>{"Game:single", "Overlay:additive"}));
  EXPECT_NE(SceneObject::Find("GameRoot"), nullptr);
  EXPECT_NE(SceneObject::Find("OverlayRoot"), nullptr);
  EXPECT_EQ(engine().scenes().activeScene()->name(), "Game");
  EXPECT_EQ(engine().scenes().loadedScenes().size(), 2u);
  EXPECT_EQ(SceneObject::Find("OverlayRoot")->scene()->name(), "Overlay");
}

TEST_F(SceneManagerTest, UnknownSceneIsAnErrorAndChangesNothing) {
  LogCapture logs;
  engine().scenes().LoadSceneNow("Game");
  // Both a name missing from the list and an index past its end make LoadScene return false.
  // Nothing is queued, so the following frame leaves Game loaded.
  EXPECT_FALSE(engine().scenes().LoadScene("Nope"));
  EXPECT_FALSE(engine().scenes().LoadScene(7));
  step();
  EXPECT_TRUE(logs.containsAt(LogLevel::Error, "'Nope' is not in the application's scene list"));
  EXPECT_NE(SceneObject::Find("GameRoot"), nullptr);
}
