#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimatorCallbacks.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

namespace {

using engine::Animator;
using engine::AnimatorController;

// Walk loops over 1 s: position runs evenly from 0 to 2, while the active and sprite curves jump
// at 0.5. Jump does not loop and runs at double speed, scaling from 1 to 3. Only Base has an IK
// pass, so the Listener hears layer 0 alone, and Face has no states to play.
constexpr const char* kController = R"({"layers": [
  {"name": "Base", "ikPass": true, "defaultState": "Walk", "states": [
    {"name": "Walk", "clip": {"length": 1, "loop": true,
      "curves": [{"path": "", "property": "localPosition.x", "keys": [[0, 0], [1, 2]]},
                 {"path": "Arm", "property": "active", "keys": [[0, 1], [0.5, 0]]},
                 {"path": "", "property": "sprite", "keys": [[0, 0], [0.5, 1]]}],
      "events": [{"time": 0.25, "function": "Step", "string": "left"},
                 {"time": 0.75, "function": "Step", "string": "right"}]}},
    {"name": "Jump", "speed": 2, "clip": {"length": 1, "curves": [
      {"path": "", "property": "localScale.y", "keys": [[0, 1], [1, 3]]}]}}]},
  {"name": "Face", "states": []}],
 "applyRootMotion": true})";

// Hears the animator: its events by named message, its IK and root-motion steps.
struct Listener : engine::Component, engine::AnimatorCallbacks {
  // One list for events and callbacks alike, so their order relative to each other can be checked.
  std::vector<std::string> heard;
  void onCreate() override {
    // Registered on creation, which happens inside AddComponent on an active object, so the
    // handler is in place before the first Advance.
    HandleMessage("Step", [this](const engine::Value& v) { heard.push_back("step " + v.asString()); });
  }
  void onAnimatorIK(int layer) override { heard.push_back("ik " + std::to_string(layer)); }
  void onAnimatorMove() override { heard.push_back("move"); }
};

class AnimatorTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    auto controller = AnimatorController::FromJson("walker", kController);
    ASSERT_TRUE(controller) << controller.error();
    root = engine::SceneObject::Create("Walker");
    arm = engine::SceneObject::Create("Arm");
    // The curve for Arm finds its target by path below the Animator's object, so the child must
    // hang there under that name.
    arm->transform()->SetParent(root->transform());
    renderer = root->AddComponent<engine::SpriteRenderer>();
    listener = root->AddComponent<Listener>();
    animator = root->AddComponent<Animator>();
    animator->controller = *controller;
    auto texture = engine::Texture2D::Create(4, 4);
    // The sprite curve's values are indices into this list: 0 before half time, 1 after.
    for (int i = 0; i < 2; ++i) animator->sprites.push_back(engine::Sprite::Create(texture, {0, 0, 4, 4}));
  }
  engine::SceneObject* root = nullptr;
  engine::SceneObject* arm = nullptr;
  engine::SpriteRenderer* renderer = nullptr;
  Listener* listener = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, CurvesEventsAndCallbacksFollowThePlayTime) {
  animator->Advance(0.3f);
  // The curve is linear between its keys: 0.3 of the way from 0 to 2 is 0.6.
  EXPECT_NEAR(root->transform()->localPosition.x, 0.6f, 1e-5);
  EXPECT_TRUE(arm->activeSelf());
  EXPECT_EQ(renderer->sprite(), animator->sprites[0]);
  animator->Advance(0.3f);  // 0.6: the stepping curves switched at 0.5
  EXPECT_FALSE(arm->activeSelf());
  EXPECT_EQ(renderer->sprite(), animator->sprites[1]);
  // 1.4 crosses 0.75 and, after the loop, 1.25: both events, in order, once each.
  animator->Advance(0.8f);
  // Normalized time keeps counting through loops and is not wrapped back to 0.4.
  EXPECT_NEAR(animator->GetNormalizedTime(), 1.4f, 1e-5);
  // The curve itself is sampled at the wrapped time: 0.4 of the way to 2 is 0.8.
  EXPECT_NEAR(root->transform()->localPosition.x, 0.8f, 1e-5);
  // Within one Advance the events come first, then IK, then root motion. The second Advance, from
  // 0.3 to 0.6, crosses no event and yields the two callbacks only.
  std::vector<std::string> expected = {"step left", "ik 0", "move", "ik 0", "move", "step right", "step left",
                                       "ik 0", "move"};
  EXPECT_EQ(listener->heard, expected);
}

TEST_F(AnimatorTest, PlaySwitchesStatesAndAnUnknownOneChangesNothing) {
  engine::LogCapture logs;
  animator->Play("Jump", -1, 0.25f);
  EXPECT_EQ(animator->GetCurrentStateName(), "Jump");
  // Play applies the pose at once, without an Advance: a quarter of the way from 1 to 3 is 1.5.
  EXPECT_NEAR(root->transform()->localScale.y, 1.5f, 1e-5);
  // From 0.25, speed 2 moves 0.5 to reach 0.75. The next second would run past 1, where the clip
  // holds its last key, 3.
  animator->Advance(0.25f);  // state speed 2: half a clip later, clamped at the end
  animator->Advance(1.0f);
  EXPECT_NEAR(root->transform()->localScale.y, 3.0f, 1e-5);
  animator->Play("Fly");
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "Animator on 'Walker': no state 'Fly'"));
  // The failed Play is logged, and the state that was running stays current.
  EXPECT_EQ(animator->GetCurrentStateName(), "Jump");
  // A layer without states reports an empty name rather than failing.
  EXPECT_EQ(animator->GetCurrentStateName(1), "");
}

TEST(AnimatorControllerTest, BadDocumentsSayWhereAndWhat) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {"[]", "the document must be an object"},
      {R"({"layers": {}})", "\"layers\" must be a list"},
      {R"({"layers": [{"states": [{"speed": 1}]}]})", "layer 0: \"name\" is missing"},
      {R"({"layers": [{"defaultState": "X", "states": []}]})", "default state 'X' is not one of its states"},
      {R"({"layers": [{"states": [{"name": "S", "clip": {"curves": [{"property": "mood"}]}}]}]})",
       "unknown curve property 'mood'"},
      {R"({"layers": [{"states": [{"name": "S", "clip": {"curves": [{"property": "active", "keys": [[0]]}]}}]}]})",
       "a key must be [time, value]"},
      {R"({"layers": [{"states": [{"name": "S", "clip": {"length": -1}}]}]})", "\"length\" must not be negative"},
      {R"({"layers": [{"states": [{"name": "S", "clip": {"loop": "yes"}}]}]})", "\"loop\" must be true or false"},
      {R"({"layers": [{"ikPass": 1, "states": []}]})", "layer 0: \"ikPass\" must be true or false"},
      {R"({"applyRootMotion": "no", "layers": []})", "\"applyRootMotion\" must be true or false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto made = AnimatorController::FromJson("bad", c.json);
    ASSERT_FALSE(made) << c.json;
    EXPECT_NE(made.error().find(c.error), std::string::npos) << made.error();
    EXPECT_NE(made.error().find("animator 'bad'"), std::string::npos) << made.error();
  }
}

}  // namespace
