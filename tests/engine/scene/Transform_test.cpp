/*
 * Checks that turning a direction into a transform's local space undoes the rotation of the whole
 * parent chain and ignores position and scale.
 */
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

using engine::Vector3;

class TransformTest : public testing_support::EngineTest {};

TEST_F(TransformTest, InverseTransformDirectionUndoesTheWorldRotationOnly) {
  auto* parent = engine::SceneObject::Create("parent")->transform();
  // The offset and uneven scale must not reach the results: dividing by the x scale of 2 would
  // make the last check give 0.5 instead of 1.
  parent->localPosition = {5, 6, 7};
  parent->localScale = {2, 3, 4};
  parent->setLocalEulerAngles({0, 0, 90});
  auto* child = engine::SceneObject::Create("child")->transform();
  child->SetParent(parent, false);
  child->localPosition = {1, 1, 1};
  child->setLocalEulerAngles({0, 90, 0});
  for (Vector3 d : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0.3f, -2, 5}}) {
    SCOPED_TRACE(d.x);
    EXPECT_EQ(child->InverseTransformDirection(child->TransformDirection(d)), d);
  }
  // Turned a quarter about z, the world's up is the parent's right, whatever its scale.
  EXPECT_EQ(parent->InverseTransformDirection({0, 1, 0}), (Vector3{1, 0, 0}));
}

}  // namespace
