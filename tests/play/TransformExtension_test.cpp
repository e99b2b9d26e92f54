/*
 * Calls setters through function pointers in two case tables and compares whole vectors
 * afterwards, so a setter that disturbs a neighbouring component fails as well. The first table
 * works on a child of an offset, scaled parent, the second on a rect transform created without a
 * parent. Each case builds a fresh object, so no value carries over from the case before.
 */
#include "play/TransformExtension.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

namespace sprout {
namespace {

using engine::Vector2;
using engine::Vector3;
using TransformExtensionTest = testing_support::EngineTest;

TEST_F(TransformExtensionTest, EachSetterChangesOneComponentOnly) {
  using X = TransformExtension;
  struct Case {
    const char* name;
    void (*set)(engine::Transform&, float);
    Vector3 position, localPosition, localScale;  // expected after setting 9
  };
  // Under a parent at (100, 0, 0) scaled by 2: world and local positions differ.
  const Case cases[] = {
      {"SetPosX", &X::SetPosX, {9, 4, 6}, {-45.5f, 2, 3}, {1, 1, 1}},
      {"SetPosY", &X::SetPosY, {102, 9, 6}, {1, 4.5f, 3}, {1, 1, 1}},
      {"SetPosZ", &X::SetPosZ, {102, 4, 9}, {1, 2, 4.5f}, {1, 1, 1}},
      {"SetLocalPosX", &X::SetLocalPosX, {118, 4, 6}, {9, 2, 3}, {1, 1, 1}},
      {"SetLocalPosY", &X::SetLocalPosY, {102, 18, 6}, {1, 9, 3}, {1, 1, 1}},
      {"SetLocalPosZ", &X::SetLocalPosZ, {102, 4, 18}, {1, 2, 9}, {1, 1, 1}},
      {"SetLocalScaleX", &X::SetLocalScaleX, {102, 4, 6}, {1, 2, 3}, {9, 1, 1}},
      {"SetLocalScaleY", &X::SetLocalScaleY, {102, 4, 6}, {1, 2, 3}, {1, 9, 1}},
      {"SetLocalScaleZ", &X::SetLocalScaleZ, {102, 4, 6}, {1, 2, 3}, {1, 1, 9}},
  };
  auto* parent = engine::SceneObject::Create("parent")->transform();
  // World is 100 + 2 * local in x and 2 * local in y and z, so local (1, 2, 3) starts at world
  // (102, 4, 6). SetPosX(9) must store (9 - 100) / 2 = -45.5, while SetLocalPosX(9) shows as world
  // 118.
  parent->localPosition = {100, 0, 0};
  parent->localScale = {2, 2, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* t = engine::SceneObject::Create("child")->transform();
    // With false the child's local scale stays 1 under the parent's 2, as the expected localScale
    // values need.
    t->SetParent(parent, false);
    t->localPosition = {1, 2, 3};
    c.set(*t, 9);
    EXPECT_EQ(t->position(), c.position);
    EXPECT_EQ(t->localPosition, c.localPosition);
    EXPECT_EQ(t->localScale, c.localScale);
  }
}

TEST_F(TransformExtensionTest, RectSettersChangeOneComponentOfPositionOrSize) {
  using X = TransformExtension;
  struct Case {
    const char* name;
    void (*set)(engine::RectTransform&, float);
    Vector2 anchoredPosition, sizeDelta;
  };
  // Expected after setting 7, starting from position (1, 2) and size (30, 40).
  const Case cases[] = {
      {"SetAnchoredPosX", &X::SetAnchoredPosX, {7, 2}, {30, 40}},
      {"SetAnchoredPosY", &X::SetAnchoredPosY, {1, 7}, {30, 40}},
      {"SetWidth", &X::SetWidth, {1, 2}, {7, 40}},
      {"SetHeight", &X::SetHeight, {1, 2}, {30, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The downcast holds because TransformKind::Rect makes the object's transform a RectTransform.
    auto* rect = static_cast<engine::RectTransform*>(
        engine::SceneObject::Create("ui", engine::TransformKind::Rect)->transform());
    rect->anchoredPosition = {1, 2};
    rect->sizeDelta = {30, 40};
    c.set(*rect, 7);
    EXPECT_EQ(rect->anchoredPosition, c.anchoredPosition);
    EXPECT_EQ(rect->sizeDelta, c.sizeDelta);
  }
}

}  // namespace
}  // namespace sprout
