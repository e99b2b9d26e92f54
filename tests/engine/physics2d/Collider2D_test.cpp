/*
 * Feeds a circle collider values that can't make a shape, such as a zero radius or NaN in the
 * radius, scale or position. After one fixed step it must report the reason, log it and be absent
 * from queries. The same component is then repaired and has to be found after the next step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Physics2DFixture.h"
#include "support/LogCapture.h"

using namespace engine;
using testing_support::Physics2DTest;

namespace {

class Collider2DTest : public Physics2DTest {};

TEST_F(Collider2DTest, ShapesThatCannotBeBuiltSayWhyAndBuildOnceFixed) {
  struct Case {
    const char* name;
    float radius;
    Vector3 position;
    Vector3 scale;
    const char* reason;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {"circle without radius", 0, {}, {1, 1, 1}, "the circle has no radius"},
      {"circle of no number", nan, {}, {1, 1, 1}, "the circle is not made of finite numbers"},
      {"scale of no number", 1, {}, {nan, 1, 1}, "the collider's transform is not made of finite numbers"},
      {"position of no number",
       1,
       {nan, 0, 0},
       {1, 1, 1},
       "the collider's transform is not made of finite numbers"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture logs;
    auto* so = SceneObject::Create("Shape");
    so->transform()->localPosition = c.position;
    so->transform()->localScale = c.scale;
    auto* circle = so->AddComponent<CircleCollider2D>();
    circle->setRadius(c.radius);
    fixedSteps(1);
    EXPECT_EQ(circle->shapeError(), c.reason);
    EXPECT_TRUE(logs.contains(std::string("CircleCollider2D on 'Shape' has no shape: ") + c.reason));
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    // All three values are reset whichever one was bad, so one repair serves every case.
    so->transform()->localPosition = {};
    so->transform()->localScale = {1, 1, 1};
    circle->setRadius(1);
    fixedSteps(1);
    EXPECT_EQ(circle->shapeError(), "");
    // The query must return this very collider, which shows that it recovered without being
    // removed and added again.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), circle);
    DestroyImmediate(so);
  }
}

}  // namespace
