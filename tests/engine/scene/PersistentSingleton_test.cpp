/*
 * Exercises a component that exists once, is made on first request and outlives scene loads.
 * Manager passes its lifecycle hooks to one static holder: onCreate claims the slot, onDestroy
 * releases it, and Instance reads or fills it. Since that holder is static, it is shared by the
 * tests here.
 */
#include "engine/scene/PersistentSingleton.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Manager : public Component {
 public:
  explicit Manager(int setting = 0) : setting(setting) {}
  // The argument matters only for the call that creates the component: after Instance(7), a plain
  // Instance() returns the same object with setting 7.
  static Manager* Instance(int setting = 0) { return instance_.Instance(setting); }
  static bool IsInited() { return instance_.exists(); }
  std::string typeName() const override { return "Manager"; }
  int setting;
  int setups = 0;

 protected:
  void onCreate() override {
    // A refused claim means another instance holds the slot, so the setup below must be skipped.
    if (!instance_.Claim(this)) return;
    ++setups;
  }
  void onDestroy() override { instance_.Release(this); }

 private:
  static PersistentSingleton<Manager> instance_;
};

PersistentSingleton<Manager> Manager::instance_{"[Manager]"};

}  // namespace

class PersistentSingletonTest : public testing_support::EngineTest {};

TEST_F(PersistentSingletonTest, CreatedOnceOnANamedObjectThatSurvivesSceneLoads) {
  engine().scenes().SetBuildScenes({{"Next", nlohmann::json::parse(R"({"objects": []})")}});
  EXPECT_FALSE(Manager::IsInited());
  Manager* first = Manager::Instance(7);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->setting, 7);
  EXPECT_EQ(Manager::Instance(), first);
  EXPECT_EQ(first->sceneObject()->name(), "[Manager]");
  engine().scenes().LoadSceneNow("Next");
  step();
  EXPECT_EQ(Manager::Instance(), first);
  EXPECT_EQ(first->setups, 1);
}

TEST_F(PersistentSingletonTest, SecondInstanceDestroysItsObjectAndADestroyedOneIsReplaced) {
  Manager* first = Manager::Instance();
  Handle<SceneObject> intruder(SceneObject::Create("intruder"));
  Manager* second = intruder->AddComponent<Manager>();
  EXPECT_EQ(second->setups, 0);
  // The intruder goes during this frame, and its Release must leave the first instance's claim in
  // place.
  step();
  EXPECT_TRUE(intruder.isNull());
  EXPECT_EQ(Manager::Instance(), first);

  Destroy(first->sceneObject());
  step();
  EXPECT_FALSE(Manager::IsInited());
  Manager* replacement = Manager::Instance();
  EXPECT_NE(replacement, nullptr);
  EXPECT_EQ(replacement->setups, 1);
}
