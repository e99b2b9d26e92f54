/*
 * Covers timed destruction, where an object lives until its delay has run out in scaled game time.
 * Frames last 1/8 s, which binary floating point holds exactly, so the frame of the end is
 * predictable.
 */
#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

namespace engine {
namespace {

using SceneObjectTest = testing_support::EngineTest;

TEST_F(SceneObjectTest, DelayedDestroyEndsTheObjectOnceItsTimeHasPassed) {
  struct Case {
    const char* name;
    float seconds;
    int framesAlive;  // frames of 1/8 s it outlives
  };
  // Half a second is four frames, so the object outlives three and goes in the fourth. Zero and
  // negative delays both end in the first frame.
  const Case cases[] = {{"half a second", 0.5f, 3}, {"zero", 0, 0}, {"negative", -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handle<SceneObject> object(SceneObject::Create("Doomed"));
    Destroy(object.get(), c.seconds);
    step(c.framesAlive, 0.125);
    EXPECT_TRUE(object) << "destroyed too early";
    step(1, 0.125);
    EXPECT_FALSE(object) << "not destroyed in time";
  }
}

TEST_F(SceneObjectTest, DelayedDestroyOfAnObjectAlreadyGoneDoesNothing) {
  SceneObject* object = SceneObject::Create("Doomed");
  Handle<SceneObject> child(SceneObject::Create("Child"));
  child->transform()->SetParent(object->transform());
  Destroy(child.get(), 0.25f);
  // The parent takes the child with it before the child's own 0.25 s is up.
  Destroy(object);
  step(4, 0.125);
  EXPECT_FALSE(child);
  Destroy(nullptr, 1);
}

TEST_F(SceneObjectTest, DelayedDestroyFollowsTheTimeScale) {
  Handle<SceneObject> object(SceneObject::Create("Doomed"));
  Destroy(object.get(), 0.25f);
  // Each frame now counts 0.0625 s, so 0.25 s takes four frames instead of two.
  engine().time().timeScale = 0.5;
  step(3, 0.125);
  EXPECT_TRUE(object);
  step(1, 0.125);
  EXPECT_FALSE(object);
}

}  // namespace
}  // namespace engine
