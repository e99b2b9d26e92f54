/*
 * Drops a circle onto a fixed box and checks the log of 2D contact events that follows.
 * dropBallOnFloor builds the pair and puts an event log on both; fixedSteps then advances the
 * simulation, and the shared log is compared with the expected lines, either raw or folded to
 * distinct entries. Two tests hook onEvent to destroy the ball from inside a callback. The rest
 * check the collision record, the layer matrix, and delivery to a body whose collider sits on a
 * child object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Physics2DFixture.h"

using namespace engine;
using testing_support::EventLog2D;
using testing_support::Physics2DTest;

namespace {

class Collision2DEventsTest : public Physics2DTest {
 protected:
  // A ball dropped onto a floor block: it lands within a few steps and rests there.
  void dropBallOnFloor(bool ballIsTrigger) {
    // The floor spans y from -0.5 to 0.5 and the ball's lowest point starts at 0.9 - 0.25 = 0.65,
    // so it falls 0.15 before the first contact.
    floor = box("Floor", {0, 0}, {4, 1}, false);
    ball = circle("Ball", {0, 0.9f}, 0.25f, true);
    ball->GetComponent<Collider2D>()->setIsTrigger(ballIsTrigger);
    listen(floor);
    listen(ball);
  }
  // The distinct events in the order they first came (stays repeat every step).
  std::vector<std::string> folded() const {
    // Compares whole lines, so any repeat collapses into its first occurrence, not just the stays.
    std::vector<std::string> out;
    for (auto& line : log)
      if (std::find(out.begin(), out.end(), line) == out.end()) out.push_back(line);
    return out;
  }

  SceneObject* floor = nullptr;
  SceneObject* ball = nullptr;
};

struct EventCase {
  const char* name;
  bool trigger;
  std::function<void(SceneObject* floor, SceneObject* ball)> leave;  // after the contact is established
  // Compared with folded(), so each line appears once, in order of first arrival.
  std::vector<std::string> expected;
};

TEST_F(Collision2DEventsTest, EnterStayExitInOrderForEveryWayOfLeaving) {
  // Kinematic first, so gravity cannot pull the ball back down; at y = 5 its lowest point is 4.75,
  // well clear of the floor's top at 0.5.
  auto lift = [](SceneObject*, SceneObject* ball) {
    ball->GetComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Kinematic);
    ball->transform()->localPosition = {0, 5, 0};
  };
  // Only moving the pair apart is expected to give Exit lines. Destroying, deactivating or
  // disabling one side ends the contact without any.
  const EventCase cases[] = {
      {"collision, lifted away",
       false,
       lift,
       {"Floor:CollisionEnter:Ball", "Ball:CollisionEnter:Floor", "Floor:CollisionStay:Ball",
        "Ball:CollisionStay:Floor", "Floor:CollisionExit:Ball", "Ball:CollisionExit:Floor"}},
      {"trigger, lifted away",
       true,
       lift,
       {"Floor:TriggerEnter:Ball", "Ball:TriggerEnter:Floor", "Floor:TriggerStay:Ball",
        "Ball:TriggerStay:Floor", "Floor:TriggerExit:Ball", "Ball:TriggerExit:Floor"}},
      {"collision, ball destroyed",
       false,
       [](SceneObject*, SceneObject* ball) { Destroy(ball); },
       {"Floor:CollisionEnter:Ball", "Ball:CollisionEnter:Floor", "Floor:CollisionStay:Ball",
        "Ball:CollisionStay:Floor"}},
      {"trigger, ball deactivated",
       true,
       [](SceneObject*, SceneObject* ball) { ball->SetActive(false); },
       {"Floor:TriggerEnter:Ball", "Ball:TriggerEnter:Floor", "Floor:TriggerStay:Ball",
        "Ball:TriggerStay:Floor"}},
      {"collision, floor collider disabled",
       false,
       [](SceneObject* floor, SceneObject*) { floor->GetComponent<Collider2D>()->setEnabled(false); },
       {"Floor:CollisionEnter:Ball", "Ball:CollisionEnter:Floor", "Floor:CollisionStay:Ball",
        "Ball:CollisionStay:Floor"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    dropBallOnFloor(c.trigger);
    // In 30 steps, 0.6 s, a trigger ball would fall about 1.8, more than the 1.65 that takes it
    // clear of the floor's underside, and would log an exit before leave runs.
    fixedSteps(c.trigger ? 12 : 30);  // a trigger ball falls through the floor's top half meanwhile
    // Handles: a way of leaving may destroy either object.
    Handle<SceneObject> floorLeft(floor), ballLeft(ball);
    c.leave(floor, ball);
    fixedSteps(5);
    EXPECT_EQ(folded(), c.expected);
    // The next case builds its pair at the same positions, so whatever survived this one has to go
    // first.
    if (floorLeft) DestroyImmediate(floorLeft.get());
    if (ballLeft) DestroyImmediate(ballLeft.get());
    fixedSteps(1);
  }
}

TEST_F(Collision2DEventsTest, BodyDestroyedDuringItsOwnEnterEventSendsNothingMore) {
  dropBallOnFloor(false);
  // The floor is created first, so it hears of the contact first; the ball then destroys itself.
  ball->GetComponent<EventLog2D>()->onEvent = [this](const std::string& event) {
    if (event == "CollisionEnter") Destroy(ball);
  };
  fixedSteps(30);
  // The raw log is compared here, so even a single Stay or Exit during the 30 steps would fail the
  // test.
  EXPECT_EQ(log, (std::vector<std::string>{"Floor:CollisionEnter:Ball", "Ball:CollisionEnter:Floor"}));
  // A resting ball would cover y from 0.5 to 1.0 and the floor ends at 0.5, so a null result shows
  // that the ball's collider is gone.
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0.8f}), nullptr);
}

TEST_F(Collision2DEventsTest, FirstReceiverDestroyingTheOtherStopsTheSecondEnter) {
  dropBallOnFloor(false);
  // Here the first receiver acts: the ball is destroyed between the two Enter deliveries, so its
  // own line must never come.
  floor->GetComponent<EventLog2D>()->onEvent = [this](const std::string& event) {
    if (event == "CollisionEnter") Destroy(ball);
  };
  fixedSteps(30);
  EXPECT_EQ(log, (std::vector<std::string>{"Floor:CollisionEnter:Ball"}));
}

TEST_F(Collision2DEventsTest, CollisionRecordNamesBothSidesContactsAndImpactVelocity) {
  dropBallOnFloor(false);
  fixedSteps(1);
  ball->GetComponent<Rigidbody2D>()->setVelocity({0, -3});
  std::optional<Collision2D> seen;
  ball->GetComponent<EventLog2D>()->onEvent = [&](const std::string& event) {
    // lastCollision is stored before the hook is called, so it already belongs to this event; the
    // check on seen keeps the first impact only.
    if (event == "CollisionEnter" && !seen) seen = ball->GetComponent<EventLog2D>()->lastCollision;
  };
  fixedSteps(20);
  ASSERT_TRUE(seen);
  // Seen from the ball: collider and rigidbody are the other side, otherCollider and
  // otherRigidbody its own. The floor has no Rigidbody2D, hence the null.
  EXPECT_EQ(seen->collider.get(), floor->GetComponent<Collider2D>());
  EXPECT_EQ(seen->otherCollider.get(), ball->GetComponent<Collider2D>());
  EXPECT_EQ(seen->rigidbody.get(), nullptr);
  EXPECT_EQ(seen->otherRigidbody.get(), ball->GetComponent<Rigidbody2D>());
  EXPECT_EQ(seen->gameObject(), floor);
  ASSERT_FALSE(seen->contacts.empty());
  EXPECT_NEAR(seen->contacts[0].point.y, 0.5f, 0.05f);
  EXPECT_NEAR(seen->contacts[0].normal.y, 1.0f, 1e-3f);  // from the floor towards the ball
  // Other side's velocity minus the receiver's: 0 - (-3) gives about +3, so the sign is upwards.
  EXPECT_GT(seen->relativeVelocity.y, 2.5f);             // the floor as seen from the falling ball
}

TEST_F(Collision2DEventsTest, LayerMatrixKeepsIgnoredLayersApart) {
  floor = box("Floor", {0, 0}, {4, 1}, false);
  ball = circle("Ball", {0, 1.5f}, 0.25f, true);
  floor->layer = 8;
  ball->layer = 9;
  Physics2D::IgnoreLayerCollision(8, 9);
  // Asked with the layers swapped, because the setting must hold for the pair in either order.
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 8));
  listen(ball);
  fixedSteps(50);
  // 50 steps are 1 s of free fall, about 4.9 units, which takes the ball from 1.5 far below the
  // floor's underside at -0.5.
  EXPECT_LT(ball->transform()->position().y, -1.0f);  // fell through
  EXPECT_TRUE(log.empty());
  // The setting is made on Physics2D and not on an object of this test, so it is switched back
  // here.
  Physics2D::IgnoreLayerCollision(8, 9, false);
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 9));
}

TEST_F(Collision2DEventsTest, EventsReachComponentsOnTheBodyObjectOfAChildCollider) {
  auto* cart = SceneObject::Create("Cart");
  cart->transform()->localPosition = {0, 1.2f, 0};
  cart->AddComponent<Rigidbody2D>();
  auto* wheel = SceneObject::Create("Wheel");
  wheel->transform()->SetParent(cart->transform(), false);
  wheel->transform()->localPosition = {0, -0.3f, 0};
  // The collider is on the child and the body on the parent; the wheel has no listener, so the log
  // can fill only through the cart.
  wheel->AddComponent<CircleCollider2D>()->setRadius(0.2f);
  floor = box("Floor", {0, 0}, {4, 1}, false);
  listen(cart);
  fixedSteps(40);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "Cart:CollisionEnter:Floor");
  EXPECT_EQ(wheel->GetComponent<Collider2D>()->attachedRigidbody(), cart->GetComponent<Rigidbody2D>());
  // Floor top 0.5, plus radius 0.2, plus the wheel's offset of 0.3 below the cart, gives 1.0.
  EXPECT_NEAR(cart->transform()->position().y, 1.0f, 0.02f);  // the wheel rests on the floor
}

}  // namespace
