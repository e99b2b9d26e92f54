/*
 * Checks how an axis-aligned box grows, what it contains or touches, and where a ray first meets
 * it.
 */
#include "engine/math/Bounds.h"

#include <gtest/gtest.h>

#include "engine/math/MathFixture.h"

using namespace engine;
using engine::mathtest::ExpectNear;

TEST(Bounds, EncapsulateContainsAndIntersects) {
  // An empty box at the origin still counts the origin. The first point stretches it to (0, -1,
  // 0)..(2, 0, 4), the second to (-2, -1, 0)..(2, 3, 4).
  Bounds b{Vector3::zero, Vector3::zero};
  b.Encapsulate(Vector3{2, -1, 4});
  b.Encapsulate(Vector3{-2, 3, 0});
  ExpectNear(b.min(), {-2, -1, 0});
  ExpectNear(b.max(), {2, 3, 4});
  ExpectNear(b.center, {0, 1, 2});
  ExpectNear(b.size(), {4, 4, 4});
  EXPECT_TRUE(b.Contains({2, 3, 4}));
  EXPECT_FALSE(b.Contains({2.01f, 3, 4}));
  // Sharing one corner is enough to intersect.
  EXPECT_TRUE(b.Intersects(Bounds::FromMinMax({2, 3, 4}, {5, 5, 5})));
  EXPECT_FALSE(b.Intersects(Bounds::FromMinMax({2.1f, 0, 0}, {5, 5, 5})));
  b.Encapsulate(Bounds::FromCenterSize({10, 1, 2}, {2, 2, 2}));
  ExpectNear(b.max(), {11, 3, 4});
  ExpectNear(b.ClosestPoint({20, 1, 1}), {11, 1, 1});
  // The nearest point has x = 11, so the squared distance is 3 * 3.
  EXPECT_FLOAT_EQ(b.SqrDistance({14, 1, 1}), 9.0f);
}

TEST(Bounds, RayTest) {
  Bounds box = Bounds::FromCenterSize({0, 0, 10}, {2, 2, 2});
  struct Case {
    const char* name;
    Ray ray;
    bool hit;
    float distance;
  };
  // Distances run along a unit direction: the diagonal ray meets the face z = 9 at x = 1, after
  // sqrt(82) units. The last ray is already at x = 3 there.
  const Case cases[] = {
      {"straight on", Ray::Make({0, 0, 0}, Vector3::forward), true, 9.0f},
      {"diagonal onto an edge", Ray::Make({0, 0, 0}, {1, 0, 9}), true, Vector3{1, 0, 9}.magnitude()},
      {"pointing away", Ray::Make({0, 0, 0}, Vector3::back), false, 0.0f},
      {"parallel outside", Ray::Make({0, 5, 0}, Vector3::forward), false, 0.0f},
      {"starting inside", Ray::Make({0, 0, 10}, Vector3::right), true, 0.0f},
      {"passing beside", Ray::Make({0, 0, 0}, {1, 0, 3}), false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float distance = -1.0f;
    EXPECT_EQ(box.IntersectRay(c.ray, &distance), c.hit);
    if (c.hit) {
      EXPECT_NEAR(distance, c.distance, 1e-4f);
    }
  }
}
