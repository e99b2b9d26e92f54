// The event order of both worlds, one table run for each backend: a ball dropped onto a floor
// block, the floor created first so it hears of each contact first.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Physics2DFixture.h"
#include "engine/physics3d/Physics.h"
#include "engine/physics3d/Physics3DFixture.h"

using namespace engine;

namespace {

// What the shared tests need to know about the 2D world: its type names, its tuning numbers and
// helpers that hide the differences in the API. Backend3D offers the same names, so a test body
// compiles against either one; a helper added here for a shared test needs its twin there. The
// floor is 1 high and centred on 0, so its top is at 0.5, and the heights below are chosen around
// that.
class Backend2D : public testing_support::Physics2DTest {
 protected:
  using Collider = Collider2D;
  using Body = Rigidbody2D;
  using EventLog = testing_support::EventLog2D;
  using Record = Collision2D;
  // Long enough for the enter and at least one stay, yet short enough that the ball still overlaps
  // the floor. With more steps it could drop out by itself and add exit events before the case
  // under test begins.
  static constexpr int kTriggerSettleSteps =
      12;  // a trigger ball falls through the floor's top half meanwhile
  static constexpr float kImpactSpeed = 3;

  SceneObject* makeFloor() { return box("Floor", {0, 0}, {4, 1}, false); }
  SceneObject* makeBall(float height) { return circle("Ball", {0, height}, 0.25f, true); }
  // Slightly above the true resting height: with radius 0.25 the ball comes to rest at 0.75, so it
  // starts with a gap of 0.15 and the contact begins during the steps, not at creation.
  float restingBallHeight() const { return 0.9f; }
  static void MakeKinematic(SceneObject* so) {
    so->GetComponent<Body>()->setBodyType(RigidbodyType2D::Kinematic);
  }
  static void SetFallSpeed(SceneObject* so, float speed) {
    so->GetComponent<Body>()->setVelocity({0, -speed});
  }
  static void IgnoreLayers(int a, int b, bool ignore) { Physics2D::IgnoreLayerCollision(a, b, ignore); }
  static bool LayersIgnored(int a, int b) { return Physics2D::GetIgnoreLayerCollision(a, b); }
  // Whether a collider still stands where the ball rested.
  static bool SomethingWhereTheBallRested() { return Physics2D::OverlapPoint({0, 0.8f}) != nullptr; }
  static Collider* OwnCollider(const Record& r) { return r.otherCollider.get(); }
  static void ExpectOwnBody(const Record& r, SceneObject* ball) {
    EXPECT_EQ(r.otherRigidbody.get(), ball->GetComponent<Body>());
  }
  // A body whose collider is on a child: the wheel's bottom at 0.5 below the body.
  SceneObject* makeCartWithWheel() {
    // The body starts at 1.2 and the wheel's centre at 0.9. Its bottom is then at 0.7, a drop of
    // 0.2 onto the floor's top at 0.5. The wheel gets no body of its own, so its collider has to
    // belong to the cart's.
    auto* cart = SceneObject::Create("Cart");
    cart->transform()->localPosition = {0, 1.2f, 0};
    cart->AddComponent<Body>();
    auto* wheel = SceneObject::Create("Wheel");
    wheel->transform()->SetParent(cart->transform(), false);
    wheel->transform()->localPosition = {0, -0.3f, 0};
    wheel->AddComponent<CircleCollider2D>()->setRadius(0.2f);
    return cart;
  }
};

// The 3D counterpart of Backend2D, with the same member names. The floor's top is at 0.5 here too,
// so the shared tests can use the same heights for contacts and for the cart.
class Backend3D : public testing_support::Physics3DTest {
 protected:
  using Collider = engine::Collider;
  using Body = Rigidbody;
  using EventLog = testing_support::EventLog3D;
  using Record = Collision;
  static constexpr int kTriggerSettleSteps = 14;  // a trigger ball sinks into the floor meanwhile
  static constexpr float kImpactSpeed = 4;

  SceneObject* makeFloor() { return cube("Floor", {0, 0, 0}, {4, 1, 4}, false); }
  SceneObject* makeBall(float height) { return ball("Ball", {0, height, 0}, 0.5f, true); }
  float restingBallHeight() const { return 1.2f; }
  static void MakeKinematic(SceneObject* so) { so->GetComponent<Body>()->setIsKinematic(true); }
  static void SetFallSpeed(SceneObject* so, float speed) {
    so->GetComponent<Body>()->setVelocity({0, -speed, 0});
  }
  static void IgnoreLayers(int a, int b, bool ignore) { Physics::IgnoreLayerCollision(a, b, ignore); }
  static bool LayersIgnored(int a, int b) { return Physics::GetIgnoreLayerCollision(a, b); }
  static bool SomethingWhereTheBallRested() {
    // The ray starts at 5 and ends at 0.7, short of the floor's top at 0.5, so the floor alone
    // can't produce a hit.
    return Physics::Raycast(Ray::Make({0, 5, 0}, {0, -1, 0}), 4.3f).collider.get() != nullptr;
  }
  static Collider* OwnCollider(const Record& r) { return r.thisCollider.get(); }
  static void ExpectOwnBody(const Record&, SceneObject*) {}  // a 3D record names only the other's body
  SceneObject* makeCartWithWheel() {
    auto* cart = SceneObject::Create("Cart");
    cart->transform()->localPosition = {0, 1.2f, 0};
    cart->AddComponent<Body>();
    auto* wheel = SceneObject::Create("Wheel");
    wheel->transform()->SetParent(cart->transform(), false);
    wheel->transform()->localPosition = {0, -0.3f, 0};
    wheel->AddComponent<SphereCollider>()->setRadius(0.2f);
    return cart;
  }
};

// The fixture for both worlds. It inherits from the backend, which brings in the scene builders,
// the stepping and the shared `log` of event lines. Because that base depends on the template
// parameter, inherited members have to be reached through `this->`.
template <class Backend>
class PhysicsEventsTest : public Backend {
 protected:
  using EventLog = typename Backend::EventLog;

  // A ball just above a floor block: it lands within a few steps and rests there.
  void dropBallOnFloor(bool ballIsTrigger) {
    // The floor is created and listened to before the ball, and the expected lists rely on that
    // order. The trigger flag is set before any step runs, so the first contact is already of the
    // right kind.
    floor = this->makeFloor();
    ball = this->makeBall(this->restingBallHeight());
    ball->template GetComponent<typename Backend::Collider>()->setIsTrigger(ballIsTrigger);
    this->listen(floor);
    this->listen(ball);
  }
  // The distinct events in the order they first came (stays repeat every step).
  std::vector<std::string> folded() const {
    // A linear search keeps the order of first arrival, which a set would lose. Repeats of any
    // kind vanish, so a test that cares how often an event came must compare `log` itself.
    std::vector<std::string> out;
    for (auto& line : this->log)
      if (std::find(out.begin(), out.end(), line) == out.end()) out.push_back(line);
    return out;
  }
  EventLog* logOf(SceneObject* so) { return so->template GetComponent<EventLog>(); }

  SceneObject* floor = nullptr;
  SceneObject* ball = nullptr;
};

// GoogleTest calls GetName for each type in the list, so the suites end in 2D and 3D rather than
// in an index.
struct BackendName {
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, Backend2D> ? "2D" : "3D";
  }
};

using Backends = testing::Types<Backend2D, Backend3D>;
TYPED_TEST_SUITE(PhysicsEventsTest, Backends, BackendName);

struct EventCase {
  const char* name;
  bool trigger;
  std::function<void(SceneObject* floor, SceneObject* ball)> leave;  // after the contact is established
  std::vector<std::string> expected;
};

TYPED_TEST(PhysicsEventsTest, EnterStayExitInOrderForEveryWayOfLeaving) {
  using Collider = typename TypeParam::Collider;
  // Kinematic first, so gravity no longer moves the ball, and then far above the floor: the next
  // steps see the pair apart while both objects are still alive and enabled.
  auto lift = [](SceneObject*, SceneObject* ball) {
    TypeParam::MakeKinematic(ball);
    ball->transform()->localPosition = {0, 5, 0};
  };
  // The cases differ in whether an exit is sent. Moving the ball away gives both sides an exit,
  // while destroying it, deactivating it or disabling the floor's collider ends the contact
  // silently. Within each kind of event the floor comes before the ball.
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
       [](SceneObject* floor, SceneObject*) { floor->GetComponent<Collider>()->setEnabled(false); },
       {"Floor:CollisionEnter:Ball", "Ball:CollisionEnter:Floor", "Floor:CollisionStay:Ball",
        "Ball:CollisionStay:Floor"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture object, so lines from the previous case, including any sent
    // during its cleanup, have to go first.
    this->log.clear();
    this->dropBallOnFloor(c.trigger);
    this->fixedSteps(c.trigger ? TypeParam::kTriggerSettleSteps : 30);
    // Handles: a way of leaving may destroy either object.
    Handle<SceneObject> floorLeft(this->floor), ballLeft(this->ball);
    c.leave(this->floor, this->ball);
    // A few steps after leaving, so that exits have time to arrive, and wrongly sent ones would
    // show up too.
    this->fixedSteps(5);
    EXPECT_EQ(this->folded(), c.expected);
    // Whatever survived is removed at once; otherwise the next case's ball would land on two
    // floors.
    if (floorLeft) DestroyImmediate(floorLeft.get());
    if (ballLeft) DestroyImmediate(ballLeft.get());
    this->fixedSteps(1);
  }
}

TYPED_TEST(PhysicsEventsTest, BodyDestroyedDuringItsOwnEnterEventSendsNothingMore) {
  this->dropBallOnFloor(false);
  // The floor hears of the contact first; the ball then destroys itself.
  this->logOf(this->ball)->onEvent = [this](const std::string& event) {
    // The callback gets the bare event name, without the object names that the log lines carry.
    if (event == "CollisionEnter") Destroy(this->ball);
  };
  this->fixedSteps(30);
  // The raw log is compared, not the folded one, so even a single stay or exit would fail the
  // test.
  EXPECT_EQ(this->log, (std::vector<std::string>{"Floor:CollisionEnter:Ball", "Ball:CollisionEnter:Floor"}));
  EXPECT_FALSE(TypeParam::SomethingWhereTheBallRested());
}

TYPED_TEST(PhysicsEventsTest, FirstReceiverDestroyingTheOtherStopsTheSecondEnter) {
  this->dropBallOnFloor(false);
  // The reverse of the previous test: the ball is destroyed after the floor's enter but before its
  // own, which then must not be delivered.
  this->logOf(this->floor)->onEvent = [this](const std::string& event) {
    if (event == "CollisionEnter") Destroy(this->ball);
  };
  this->fixedSteps(30);
  EXPECT_EQ(this->log, (std::vector<std::string>{"Floor:CollisionEnter:Ball"}));
}

TYPED_TEST(PhysicsEventsTest, CollisionRecordNamesBothSidesContactsAndImpactVelocity) {
  using Collider = typename TypeParam::Collider;
  this->dropBallOnFloor(false);
  this->fixedSteps(1);
  // A set speed gives the impact a known lower bound. The floor's velocity minus the ball's is 0 -
  // (-3) = 3 in 2D and 4 in 3D, so the check at the end wants more than 2.5 and 3.5.
  TypeParam::SetFallSpeed(this->ball, TypeParam::kImpactSpeed);
  std::optional<typename TypeParam::Record> seen;
  auto* ballLog = this->logOf(this->ball);
  ballLog->onEvent = [&](const std::string& event) {
    // The record is copied during the first enter, so later events can't change what is checked
    // below.
    if (event == "CollisionEnter" && !seen) seen = ballLog->lastCollision;
  };
  this->fixedSteps(20);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->collider.get(), this->floor->template GetComponent<Collider>());
  EXPECT_EQ(TypeParam::OwnCollider(*seen), this->ball->template GetComponent<Collider>());
  // The floor was made without a body, so the record has a collider for it but no rigidbody.
  EXPECT_EQ(seen->rigidbody.get(), nullptr);
  TypeParam::ExpectOwnBody(*seen, this->ball);
  EXPECT_EQ(seen->gameObject(), this->floor);
  // Has to stop the test here, because the next lines read the first contact.
  ASSERT_FALSE(seen->contacts.empty());
  EXPECT_NEAR(seen->contacts[0].point.y, 0.5f, 0.05f);
  EXPECT_NEAR(seen->contacts[0].normal.y, 1.0f, 1e-3f);  // from the floor towards the ball
  // The floor as seen from the falling ball.
  EXPECT_GT(seen->relativeVelocity.y, TypeParam::kImpactSpeed - 0.5f);
}

TYPED_TEST(PhysicsEventsTest, LayerMatrixKeepsIgnoredLayersApart) {
  this->floor = this->makeFloor();
  this->ball = this->makeBall(1.5f);
  this->floor->layer = 8;
  this->ball->layer = 9;
  TypeParam::IgnoreLayers(8, 9, true);
  // Asked with the layers swapped: ignoring a pair holds in both directions.
  EXPECT_TRUE(TypeParam::LayersIgnored(9, 8));
  this->listen(this->ball);
  this->fixedSteps(50);
  // The floor's underside is at -0.5, so a ball below -1 has passed right through it.
  EXPECT_LT(this->ball->transform()->position().y, -1.0f);  // fell through
  EXPECT_TRUE(this->log.empty());
  // The matrix is set through static calls and not on an object of this test, so the pair is put
  // back before leaving.
  TypeParam::IgnoreLayers(8, 9, false);
  EXPECT_FALSE(TypeParam::LayersIgnored(8, 9));
}

TYPED_TEST(PhysicsEventsTest, EventsReachComponentsOnTheBodyObjectOfAChildCollider) {
  using Collider = typename TypeParam::Collider;
  using Body = typename TypeParam::Body;
  SceneObject* cart = this->makeCartWithWheel();
  this->floor = this->makeFloor();
  // Only the cart listens, although the collider that touches the floor is on its child.
  this->listen(cart);
  this->fixedSteps(40);
  ASSERT_FALSE(this->log.empty());
  // The event carries the name of the body's object, Cart, and not that of the wheel.
  EXPECT_EQ(this->log.front(), "Cart:CollisionEnter:Floor");
  SceneObject* wheel = SceneObject::Find("Wheel");
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(wheel->GetComponent<Collider>()->attachedRigidbody(), cart->GetComponent<Body>());
  // The wheel's bottom is 0.5 below the body and the floor's top is at 0.5, which puts the body at
  // 1.0.
  EXPECT_NEAR(cart->transform()->position().y, 1.0f, 0.02f);  // the wheel rests on the floor
}

}  // namespace
