/*
 * Checks when component hooks run, when objects really die, and how time, parenting, lookup and
 * messages behave in the scene engine. Most hook tests attach a Recorder, which writes each hook
 * to the fixture's journal, then call step() to run frames and compare the journal with the
 * expected order. What matters is often which entries appear before a step: enabling and disabling
 * act at once, while start, update and ordinary destruction wait for a frame. Handles are used
 * where a test must look at an object after it is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Records every hook into a shared journal as "name:hook".
class Recorder : public Component {
 public:
  Recorder(std::vector<std::string>* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
  std::string typeName() const override { return "Recorder"; }
  // Counts every update, although only the first one is journalled, so tests can tell whether
  // frames still reach the component.
  int updates = 0;

 protected:
  void onCreate() override { log("created"); }
  void onEnable() override { log("enabled"); }
  void onStart() override { log("started"); }
  void onUpdate() override {
    // Logs the first update only, which keeps the expected journal short however many frames a
    // test runs.
    if (updates++ == 0) log("update");
  }
  void onLateUpdate() override {
    // The late update follows the update of the same frame, so the count is 1 here during the
    // first frame.
    if (updates == 1) log("late");
  }
  // Kept silent because the number of fixed steps depends on elapsed time, which would make the
  // journal vary with the frame length.
  void onFixedUpdate() override {}
  void onDisable() override { log("disabled"); }
  void onDestroy() override { log("destroyed"); }
  void onFocus(bool f) override { log(f ? "focus" : "blur"); }
  void onPause(bool p) override { log(p ? "pause" : "resume"); }

 private:
  void log(const char* hook) { journal_->push_back(tag_ + ":" + hook); }
  std::vector<std::string>* journal_;
  std::string tag_;
};

// Counts fixed steps on their own, for the test that compares them with scaled time.
class FixedCounter : public Component {
 public:
  int fixed = 0;

 protected:
  void onFixedUpdate() override { ++fixed; }
};

using Journal = std::vector<std::string>;

}  // namespace

// The journal outlives the engine: destroy hooks still write to it at shutdown.
class LifecycleTest : public testing_support::EngineTest {
 protected:
  Journal j;
};

TEST_F(LifecycleTest, HooksRunInOrderOverAComponentsLife) {
  SceneObject* o = SceneObject::Create("a");
  o->AddComponent<Recorder>(&j, "a");
  EXPECT_EQ(j, (Journal{"a:created", "a:enabled"})) << "creation and enable run at once on an active object";
  // The first frame brings start, update and late update, in that order.
  step();
  // Focus and pause hooks run inside these calls, without waiting for a frame.
  engine().SetFocus(false);
  engine().SetPause(true);
  Destroy(o);
  EXPECT_EQ(j.back(), "a:pause") << "destruction waits for the end of the frame";
  step();
  EXPECT_EQ(j, (Journal{"a:created", "a:enabled", "a:started", "a:update", "a:late", "a:blur", "a:pause",
                        "a:disabled", "a:destroyed"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersCreationUntilActivated) {
  SceneObject* o = SceneObject::Create("a");
  // Must come before AddComponent: on an active object the creation hook would already have run.
  o->SetActive(false);
  auto* r = o->AddComponent<Recorder>(&j, "a");
  step();
  EXPECT_TRUE(j.empty());
  EXPECT_EQ(r->updates, 0);
  o->SetActive(true);
  // Activation runs the two deferred hooks at once; start and update still wait for the next step.
  EXPECT_EQ(j, (Journal{"a:created", "a:enabled"}));
  step();
  EXPECT_EQ(r->updates, 1);
}

TEST_F(LifecycleTest, DisablingAndDeactivatingParentStopsHooks) {
  SceneObject* parent = SceneObject::Create("p");
  SceneObject* child = SceneObject::Create("c");
  child->transform()->SetParent(parent->transform());
  auto* r = child->AddComponent<Recorder>(&j, "c");
  step();
  // The child's own active flag is untouched, but its components are disabled because an ancestor
  // is inactive.
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(j.back(), "c:disabled");
  step(3);
  // Still 1 from the step before the parent was switched off; the three later frames did not reach
  // the child.
  EXPECT_EQ(r->updates, 1);
  parent->SetActive(true);
  EXPECT_EQ(j.back(), "c:enabled");
  // Disables the component alone. Its object stays active, yet the same disable hook runs and
  // updates stop.
  r->setEnabled(false);
  EXPECT_EQ(j.back(), "c:disabled");
  step();
  EXPECT_EQ(r->updates, 1);
}

TEST_F(LifecycleTest, FixedStepRunsEveryTwentyMillisecondsOfScaledTime) {
  auto* f = SceneObject::Create("f")->AddComponent<FixedCounter>();
  // Ten frames of 0.01 s make 0.1 s, which holds five fixed steps of 0.02 s. Frames shorter than a
  // step add up until one is due.
  step(10, 0.01);  // 0.1 s
  EXPECT_EQ(f->fixed, 5);
  engine().time().timeScale = 0.5;
  step(10, 0.01);  // 0.05 s scaled
  // The extra 0.05 s of scaled time is 2.5 steps, so the total is about 7. The tolerance of 1
  // allows for the half step and for rounding.
  EXPECT_NEAR(f->fixed, 7, 1);
  // Scaled time is 0.1 + 0.05, while unscaled time counts both runs in full as 0.2.
  EXPECT_NEAR(engine().time().time, 0.15, 1e-9);
  EXPECT_NEAR(engine().time().unscaledTime, 0.2, 1e-9);
  EXPECT_EQ(engine().time().frameCount, 20);
}

TEST_F(LifecycleTest, DestroyedObjectsReadAsNullThroughHandles) {
  SceneObject* parent = SceneObject::Create("p");
  SceneObject* child = SceneObject::Create("c");
  child->transform()->SetParent(parent->transform());
  // Handles to parent, child and component are taken before destruction, and only the parent is
  // destroyed explicitly.
  Handle<SceneObject> hp(parent), hc(child);
  Handle<Component> hr(child->AddComponent<Recorder>(&j, "c"));
  Destroy(parent);
  EXPECT_TRUE(hp && hc && hr) << "still alive until the frame ends";
  step();
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc) << "children go with their parent";
  EXPECT_FALSE(hr);
  EXPECT_EQ(hc.get(), nullptr);
  // Access through a dead handle throws instead of following a null pointer, while get() simply
  // returns null.
  EXPECT_THROW((void)hc->name(), NullObjectError);
  // A new object may reuse the slot; the old handle must still read null.
  SceneObject* again = SceneObject::Create("again");
  EXPECT_FALSE(hp);
  // Handles compare by identity, so a new object never equals a stale handle, even in a reused
  // slot.
  EXPECT_NE(Handle<SceneObject>(again), hp);
}

TEST_F(LifecycleTest, DestroyImmediateEndsTheObjectNow) {
  SceneObject* o = SceneObject::Create("a");
  o->AddComponent<Recorder>(&j, "a");
  Handle<SceneObject> h(o);
  // The hooks run and the handle goes null inside this call; no step is needed.
  DestroyImmediate(o);
  EXPECT_FALSE(h);
  EXPECT_EQ(j.back(), "a:destroyed");
}

TEST_F(LifecycleTest, ComponentDestroyedAloneLeavesItsObject) {
  SceneObject* o = SceneObject::Create("a");
  auto* r = o->AddComponent<Recorder>(&j, "a");
  Destroy(r);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr) << "a component pending destruction is no longer found";
  step();
  // The object is back to what it held before the Recorder was added, so it survives its
  // component.
  EXPECT_EQ(o->components().size(), 1u);
  EXPECT_EQ(j.back(), "a:destroyed");
}

TEST_F(LifecycleTest, HookThatThrowsIsLoggedAndFrameGoesOn) {
  // Fails in every frame, not just the first, so both steps below meet the exception.
  struct Throws : Component {
    void onUpdate() override { throw std::runtime_error("boom"); }
  };
  struct Counts : Component {
    int n = 0;
    void onUpdate() override { ++n; }
  };
  LogCapture logs;
  SceneObject::Create("t")->AddComponent<Throws>();
  auto* c = SceneObject::Create("c")->AddComponent<Counts>();
  step(2);
  // Both updates ran, so the exception stopped neither the rest of its frame nor the next frame.
  EXPECT_EQ(c->n, 2);
  EXPECT_TRUE(logs.containsAt(LogLevel::Exception, "boom"));
}

TEST_F(LifecycleTest, ParentingKeepsWorldPositionOrLocalValues) {
  SceneObject* parent = SceneObject::Create("p");
  parent->transform()->localPosition = {10, 0, 0};
  parent->transform()->localScale = {2, 2, 2};
  SceneObject* a = SceneObject::Create("a");
  a->transform()->localPosition = {12, 0, 0};
  // With true the world position is kept and the local one recomputed: (12 - 10) / 2 = 1.
  a->transform()->SetParent(parent->transform(), true);
  EXPECT_NEAR(a->transform()->localPosition.x, 1, 1e-5);
  EXPECT_NEAR(a->transform()->position().x, 12, 1e-5);
  SceneObject* b = SceneObject::Create("b");
  b->transform()->localPosition = {12, 0, 0};
  // With false the local values are kept and the world position moves: 10 + 2 * 12 = 34.
  b->transform()->SetParent(parent->transform(), false);
  EXPECT_NEAR(b->transform()->localPosition.x, 12, 1e-5);
  EXPECT_NEAR(b->transform()->position().x, 34, 1e-5);
}

TEST_F(LifecycleTest, FindsByNameAndPathAndKeepsSiblingOrder) {
  SceneObject* root = SceneObject::Create("Root");
  SceneObject* mid = SceneObject::Create("Mid");
  SceneObject* leaf = SceneObject::Create("Leaf");
  SceneObject* other = SceneObject::Create("Other");
  mid->transform()->SetParent(root->transform());
  leaf->transform()->SetParent(mid->transform());
  other->transform()->SetParent(root->transform());
  // A bare name matches at any depth, while a name with a slash is followed from a root object.
  EXPECT_EQ(SceneObject::Find("Leaf"), leaf);
  EXPECT_EQ(SceneObject::Find("Root/Mid/Leaf"), leaf);
  EXPECT_EQ(SceneObject::Find("/Root/Mid"), mid);
  EXPECT_EQ(SceneObject::Find("Mid/Leaf"), nullptr) << "a path starts at a root";
  // Transform::Find starts at the transform it is called on, so the path leaves out Root.
  EXPECT_EQ(root->transform()->Find("Mid/Leaf"), leaf->transform());
  // Leaf keeps its own active flag but becomes inactive through its parent, which is enough to
  // hide it from the search by name.
  mid->SetActive(false);
  EXPECT_EQ(SceneObject::Find("Leaf"), nullptr) << "inactive objects are not found by name";
  EXPECT_EQ(root->transform()->Find("Mid/Leaf"), leaf->transform()) << "but children are found by path";
  // Mid holds index 0 even while inactive, because inactive children keep their place among the
  // siblings.
  EXPECT_EQ(other->transform()->GetSiblingIndex(), 1);
  other->transform()->SetAsFirstSibling();
  EXPECT_EQ(root->transform()->GetChild(0), other->transform());
  EXPECT_EQ(leaf->transform()->path(), "Root/Mid/Leaf");
}

TEST_F(LifecycleTest, SendMessageReachesEveryHandlerOnTheObject) {
  SceneObject* o = SceneObject::Create("o");
  std::vector<std::string> got;
  auto* a = o->AddComponent<Component>();
  auto* b = o->AddComponent<Component>();
  o->AddComponent<Component>();  // no handler: fine
  a->HandleMessage("OnNetworkIsReady", [&](const Value& v) { got.push_back("a" + v.asString()); });
  b->HandleMessage("OnNetworkIsReady", [&](const Value& v) { got.push_back("b" + v.asString()); });
  // Returns how many handlers ran. They run in the order the components were added.
  EXPECT_EQ(o->SendMessage("OnNetworkIsReady", "1"), 2);
  EXPECT_EQ(got, (std::vector<std::string>{"a1", "b1"}));
  // A message without a handler is not an error; it just counts zero.
  EXPECT_EQ(o->SendMessage("Nobody"), 0);
}
