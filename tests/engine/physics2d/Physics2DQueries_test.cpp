/*
 * Checks which colliders the 2D queries return and in what order. Boxes are placed at chosen
 * positions and z depths, a query is run, and the hits are reduced to object names so that content
 * and order are compared in one step. Overlap queries list the front-most collider first, and
 * raycasts the nearest along the ray. The later tests cover NaN and negative input and a scale
 * change between steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Physics2DFixture.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using testing_support::Physics2DTest;

namespace {

class Physics2DQueriesTest : public Physics2DTest {
 protected:
  // Keeps the order of the results, since that order is part of what is tested.
  std::vector<std::string> names(const std::vector<Collider2D*>& colliders) {
    std::vector<std::string> out;
    for (Collider2D* c : colliders) out.push_back(c->sceneObject()->name());
    return out;
  }
  std::vector<std::string> names(const std::vector<RaycastHit2D>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.collider->sceneObject()->name());
    return out;
  }
  void sorting(SceneObject* so, int order) { so->AddComponent<SpriteRenderer>()->sortingOrder = order; }
};

// Stacked cards under one point: nearer z first, then the higher order, then the later one.
TEST_F(Physics2DQueriesTest, PointQueryListsEveryColliderFrontMostFirst) {
  // The last argument is the z depth, and it outranks the sorting order: the ties at -1 come
  // before High at 0, although High has order 5.
  box("Back", {0, 0}, {2, 2}, false, 1);
  SceneObject* low = box("Low", {0, 0}, {2, 2}, false, 0);
  SceneObject* high = box("High", {0, 0}, {2, 2}, false, 0);
  sorting(low, 1);
  sorting(high, 5);
  box("TieOld", {0, 0}, {2, 2}, false, -1);
  box("TieNew", {0, 0}, {2, 2}, false, -1);
  // Nearest of all in z, but it starts at x = 4.5, so depth alone must not bring it into the
  // result.
  box("Elsewhere", {5, 0}, {1, 1}, false, -5);
  EXPECT_EQ(names(Physics2D::OverlapPointAll({0.5f, 0.5f})),
            (std::vector<std::string>{"TieNew", "TieOld", "High", "Low", "Back"}));
  // A ray of length 0 is the same point query, as hits at distance 0.
  EXPECT_EQ(names(Physics2D::RaycastAll({0.5f, 0.5f}, {0, 0}, 0)),
            (std::vector<std::string>{"TieNew", "TieOld", "High", "Low", "Back"}));
  // The direction has no effect at length 0, and the single-hit form returns the first entry of
  // the full list.
  EXPECT_EQ(Physics2D::Raycast({0.5f, 0.5f}, {1, 0}, 0).collider->sceneObject()->name(), "TieNew");
}

struct MaskCase {
  const char* name;
  unsigned mask;
  float minDepth, maxDepth;
  std::vector<std::string> expected;
};

TEST_F(Physics2DQueriesTest, MasksAndDepthRangeFilterEveryQuery) {
  // The three boxes coincide and differ only in layer and depth, so one expected list fits every
  // query. Even the ray, which meets them all at the same distance, must fall back to depth order.
  box("Default", {0, 0}, {2, 2}, false, 0)->layer = 0;
  box("Ignored", {0, 0}, {2, 2}, false, 1)->layer = LayerMask::kIgnoreRaycast;
  box("Eight", {0, 0}, {2, 2}, false, 2)->layer = 8;
  const float inf = Physics2D::kInfinity;
  const MaskCase cases[] = {
      {"default mask leaves out ignore-raycast", Physics2D::kDefaultMask, -inf, inf, {"Default", "Eight"}},
      {"everything", LayerMask::kEverything, -inf, inf, {"Default", "Ignored", "Eight"}},
      {"layer 8 only", 1u << 8, -inf, inf, {"Eight"}},
      {"depth 0.5..inf", LayerMask::kEverything, 0.5f, inf, {"Ignored", "Eight"}},
      {"depth exactly 2", LayerMask::kEverything, 2, 2, {"Eight"}},
      {"empty mask", 0, -inf, inf, {}},
  };
  // Both depth limits are inclusive, so a range from 2 to 2 still finds the box at exactly 2. An
  // empty mask finds nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(names(Physics2D::OverlapPointAll({0, 0}, c.mask, c.minDepth, c.maxDepth)), c.expected);
    // Each shape reaches just inside the boxes, whose edges are at 1: the circle to x = 0.9 and
    // the box below to y = 0.8.
    EXPECT_EQ(names(Physics2D::OverlapCircleAll({1.5f, 0}, 0.6f, c.mask, c.minDepth, c.maxDepth)),
              c.expected);
    EXPECT_EQ(names(Physics2D::OverlapBoxAll({0, 1.3f}, {0.2f, 1}, 0, c.mask, c.minDepth, c.maxDepth)),
              c.expected);
    EXPECT_EQ(names(Physics2D::RaycastAll({-5, 0}, {1, 0}, 10, c.mask, c.minDepth, c.maxDepth)), c.expected);
  }
}

TEST_F(Physics2DQueriesTest, OverlapBoxHonoursItsAngle) {
  box("Corner", {1.2f, 0}, {0.2f, 0.2f}, false);
  // A 2 x 0.2 bar reaches x = 1.2 lying flat, but not when turned upright.
  EXPECT_NE(Physics2D::OverlapBox({0.3f, 0}, {2, 0.2f}, 0), nullptr);
  // Turned upright, the bar only covers x from 0.2 to 0.4, while the corner box starts at 1.1.
  EXPECT_EQ(Physics2D::OverlapBox({0.3f, 0}, {2, 0.2f}, 90), nullptr);
  // Above the corner, only the bar tilted clockwise reaches down to it.
  EXPECT_EQ(Physics2D::OverlapBox({0.5f, 0.7f}, {2, 0.2f}, 0), nullptr);
  // At -45 the bar's right end is at about (1.21, -0.01), inside the corner box. At +45 that end
  // rises to about y = 1.41 instead.
  EXPECT_NE(Physics2D::OverlapBox({0.5f, 0.7f}, {2, 0.2f}, -45), nullptr);
  EXPECT_EQ(Physics2D::OverlapBox({0.5f, 0.7f}, {2, 0.2f}, 45), nullptr);
}

TEST_F(Physics2DQueriesTest, RaycastHitsNearestFirstWithPointNormalAndDistance) {
  box("Near", {3, 0}, {1, 1}, false);
  circle("Far", {8, 0}, 0.5f, false);
  box("Beside", {3, 5}, {1, 1}, false);
  // The direction has length 2, yet distances are in world units: the near face at x = 2.5 is
  // reported as 2.5 and not 1.25.
  auto hits = Physics2D::RaycastAll({0, 0}, {2, 0}, Physics2D::kInfinity);
  ASSERT_EQ(names(hits), (std::vector<std::string>{"Near", "Far"}));
  EXPECT_NEAR(hits[0].point.x, 2.5f, 1e-4f);
  EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-4f);
  EXPECT_NEAR(hits[0].distance, 2.5f, 1e-4f);
  EXPECT_NEAR(hits[1].distance, 7.5f, 1e-3f);
  // A limited ray stops short, and reports its fraction.
  RaycastHit2D limited = Physics2D::Raycast({0, 0}, {1, 0}, 5);
  ASSERT_TRUE(limited);
  // The fraction is the distance over the ray's length, 2.5 / 5. A length of 2 ends before that
  // face and hits nothing.
  EXPECT_NEAR(limited.fraction, 0.5f, 1e-4f);
  EXPECT_EQ(names(Physics2D::RaycastAll({0, 0}, {1, 0}, 2)), std::vector<std::string>{});
  // Starting inside a collider hits it at distance 0.
  auto inside = Physics2D::RaycastAll({3, 0}, {1, 0}, 20);
  ASSERT_EQ(names(inside), (std::vector<std::string>{"Near", "Far"}));
  EXPECT_EQ(inside[0].distance, 0.0f);
}

TEST_F(Physics2DQueriesTest, CameraRayIntersectionFindsCollidersAtTheirOwnDepth) {
  box("Front", {0, 0}, {1, 1}, false, 1);
  box("Behind", {0, 0}, {3, 3}, false, 4);
  box("Offside", {3, 0}, {1, 1}, false, 3);
  // The ray starts at z = -10, so it meets Front at z = 1 after 11 units and Behind at z = 4 after
  // 14. A limit of 12 therefore leaves only Front.
  Ray ray = Ray::Make({0.2f, 0.2f, -10}, {0, 0, 1});
  auto hits = Physics2D::GetRayIntersectionAll(ray);
  ASSERT_EQ(names(hits), (std::vector<std::string>{"Front", "Behind"}));
  EXPECT_NEAR(hits[0].distance, 11.0f, 1e-4f);
  EXPECT_EQ(Physics2D::GetRayIntersection(ray, 12).collider->sceneObject()->name(), "Front");
  EXPECT_EQ(Physics2D::GetRayIntersectionAll(ray, 12).size(), 1u);
  // A slanted ray meets each plane at a different point.
  Ray slant = Ray::Make({0, 0, 0}, {1, 0, 1});
  // At depth z this ray is at x = z. It passes Front at x = 1 and Behind at x = 4, both outside
  // their edges, and meets Offside at x = 3.
  EXPECT_EQ(names(Physics2D::GetRayIntersectionAll(slant)), (std::vector<std::string>{"Offside"}));
}

TEST_F(Physics2DQueriesTest, NaNInputsHitNothing) {
  box("Box", {0, 0}, {2, 2}, false);
  const float nan = std::nanf("");
  EXPECT_TRUE(Physics2D::OverlapPointAll({nan, 0}).empty());
  EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, nan).empty());
  EXPECT_TRUE(Physics2D::OverlapBoxAll({0, 0}, {1, 1}, nan).empty());
  EXPECT_TRUE(Physics2D::RaycastAll({-5, 0}, {nan, 1}).empty());
  EXPECT_TRUE(Physics2D::RaycastAll({-5, 0}, {1, 0}, nan).empty());
  EXPECT_FALSE(Physics2D::Raycast({nan, 0}, {1, 0}));
  // Built with braces and not with Ray::Make, so the NaN direction reaches the query exactly as
  // written.
  EXPECT_TRUE(Physics2D::GetRayIntersectionAll(Ray{{0, 0, -5}, {0, nan, 1}}).empty());
  // A negative length is treated like the NaN inputs and gives an empty result.
  EXPECT_TRUE(Physics2D::RaycastAll({-5, 0}, {1, 0}, -1).empty());
}

}  // namespace

namespace {

// A collider that shrank to nothing and grows back in place is found again.
TEST_F(Physics2DQueriesTest, AColliderFollowsAScaleChangeWithoutAMove) {
  SceneObject* so = box("Grower", {0, 0}, {1, 1}, false, 0);
  step();
  // The position never changes in this test, so the scale alone has to make the collider update.
  so->transform()->localScale = {0, 0, 0};
  step();
  EXPECT_TRUE(Physics2D::OverlapPointAll({0.2f, 0.2f}).empty());
  so->transform()->localScale = {2, 2, 1};
  step();
  // The point (0.8, 0.8) lies outside the original half size of 0.5 but inside the new one of 1,
  // so a leftover old shape would not pass.
  EXPECT_EQ(names(Physics2D::OverlapPointAll({0.8f, 0.8f})), std::vector<std::string>{"Grower"});
}

}  // namespace
