/*
 * Checks how drawn points become a tube with two end caps, and how the dropping variant hangs a
 * chain of spring-jointed bodies from the finger. A fixture assembles the tube object while it is
 * inactive; once it is activated, AddPoint feeds in points, and the caps, positions and mesh are
 * read back. The second fixture adds a kinematic base and a link to copy, then steps the physics
 * and compares the tube's points with the bodies.
 */
#include "play/TubeDraw.h"

#include <gtest/gtest.h>

#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/physics3d/SpringJoint.h"
#include "engine/scene/Transform.h"
#include "play/TubeDrawDrop.h"
#include "play/TubeRenderer.h"
#include "support/EngineFixture.h"

namespace sprout {
namespace {

using engine::Rigidbody;
using engine::SceneObject;
using engine::SpringJoint;
using engine::Vector3;

class TubeDrawTest : public testing_support::EngineTest {
 protected:
  // The drawing component is created once its fields are set, as a scene would.
  template <class T>
  T* makeDraw(float radius) {
    p1 = SceneObject::Create("p1");
    p2 = SceneObject::Create("p2");
    auto* object = SceneObject::Create("tube");
    // Inactive while it is assembled, so the components start with their fields filled in; the
    // caller activates the object when it is ready.
    object->SetActive(false);
    auto* tube = object->AddComponent<TubeRenderer>();
    tube->_sides = 6;
    tube->_radiusOne = radius;
    auto* draw = object->AddComponent<T>();
    draw->p1 = p1;
    draw->p2 = p2;
    drawObject = object;
    return draw;
  }
  // Needs makeDraw to have run, since drawObject is null until then.
  TubeRenderer* tube() const { return drawObject->GetComponent<TubeRenderer>(); }

  SceneObject* p1 = nullptr;
  SceneObject* p2 = nullptr;
  SceneObject* drawObject = nullptr;
};

TEST_F(TubeDrawTest, CapsStartHiddenAndScaledToTheTubeDiameter) {
  auto* draw = makeDraw<TubeDraw>(0.5f);
  drawObject->SetActive(true);
  EXPECT_FALSE(p1->activeSelf());
  EXPECT_FALSE(p2->activeSelf());
  // The diameter is 2 * 0.5 = 1. The scale is set on activation, before a point exists.
  EXPECT_EQ(p1->transform()->localScale, (Vector3{1, 1, 1}));
  EXPECT_EQ(p2->transform()->localScale, (Vector3{1, 1, 1}));
  EXPECT_EQ(draw->tr.get(), tube());
}

TEST_F(TubeDrawTest, OnlyPointsFartherThanTheRadiusAreKept) {
  auto* draw = makeDraw<TubeDraw>(0.5f);
  drawObject->SetActive(true);
  draw->AddPoint({1, 2, 3});
  // A single point shows both caps there and builds no tube.
  EXPECT_TRUE(p1->activeSelf());
  EXPECT_TRUE(p2->activeSelf());
  EXPECT_EQ(p1->transform()->position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(p2->transform()->position(), (Vector3{1, 2, 3}));
  EXPECT_TRUE(tube()->mesh()->vertices().empty());

  struct Case {
    Vector3 offer;
    bool kept;
  };
  // Distance counts from the last kept point, not the last offered one. Once {1.6, 2, 3} is kept,
  // {1.6, 2.3, 3} is 0.3 away and refused; {1.6, 2.3, 3.5} is sqrt(0.09 + 0.25) = 0.58 from the
  // kept point and passes, though it lies just 0.5 from the refused one.
  const Case cases[] = {
      {{1.2f, 2, 3}, false}, {{1.5f, 2, 3}, false},  // exactly the radius is refused
      {{1.6f, 2, 3}, true},  {{1.6f, 2.3f, 3}, false}, {{1.6f, 2.3f, 3.5f}, true},
  };
  size_t expected = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offer);
    draw->AddPoint(c.offer);
    if (c.kept) ++expected;
    ASSERT_EQ(draw->positions.size(), expected);
    EXPECT_EQ(draw->positions.back(), c.kept ? c.offer : draw->positions.back());
    EXPECT_EQ(p2->transform()->position(), draw->positions.back());
    EXPECT_EQ(p1->transform()->position(), (Vector3{1, 2, 3}));
    // The renderer gets its positions from the second point on; with one point its list is still
    // empty.
    EXPECT_EQ(tube()->_positions.size(), expected >= 2 ? expected : 0);
  }
  // Three kept points times 6 sides.
  EXPECT_EQ(tube()->mesh()->vertices().size(), 18u);
}

class TubeDrawDropTest : public TubeDrawTest {
 protected:
  TubeDrawDrop* makeDrop() {
    auto* drop = makeDraw<TubeDrawDrop>(0.5f);
    base = SceneObject::Create("base");
    base->AddComponent<engine::SphereCollider>()->setRadius(0.05f);
    auto* held = base->AddComponent<Rigidbody>();
    // Kinematic, so gravity cannot pull the base off the finger before AddFinish releases it.
    held->setIsKinematic(true);
    auto* link = SceneObject::Create("link");
    // A template: it stays inactive and out of the simulation, while the chain is made of active
    // copies.
    link->SetActive(false);
    link->AddComponent<engine::SphereCollider>()->setRadius(0.05f);
    // Turning links would swing the springs' offset anchors about.
    link->AddComponent<Rigidbody>()->setConstraints(static_cast<int>(engine::RigidbodyConstraints::FreezeRotation));
    auto* spring = link->AddComponent<SpringJoint>();
    spring->damper = 1;
    drop->_baseRigit = base;
    drop->_newRigit = link;
    drawObject->SetActive(true);
    return drop;
  }
  SceneObject* base = nullptr;
};

TEST_F(TubeDrawDropTest, LinksAreChainedFromTheOldestToTheBase) {
  auto* drop = makeDrop();
  drop->AddPoint({0, 5, 0});
  drop->AddPoint({0.9f, 5, 0});  // not beyond twice the radius: no point, no link
  drop->AddPoint({1.5f, 5, 0});
  drop->AddPoint({3, 5, 0});
  ASSERT_EQ(drop->positions.size(), 3u);
  ASSERT_EQ(drop->_newRigitList.size(), 3u);
  EXPECT_EQ(base->transform()->position(), (Vector3{3, 5, 0}));
  std::vector<SceneObject*> links;
  for (auto& joint : drop->_newRigitList) links.push_back(joint->sceneObject());
  EXPECT_EQ(links[0]->transform()->position(), (Vector3{0, 5, 0}));
  EXPECT_EQ(links[2]->transform()->position(), (Vector3{3, 5, 0}));
  // The list runs in the order of the points. A joint is tied to the link of the next newer point
  // and the newest one to the base, so the whole chain hangs from the base.
  EXPECT_EQ(drop->_newRigitList[0]->connectedBody(), links[1]->GetComponent<Rigidbody>());
  EXPECT_EQ(drop->_newRigitList[1]->connectedBody(), links[2]->GetComponent<Rigidbody>());
  EXPECT_EQ(drop->_newRigitList[2]->connectedBody(), base->GetComponent<Rigidbody>());
  for (auto* link : links) {
    EXPECT_TRUE(link->activeInHierarchy());
    EXPECT_NE(link, drop->_newRigit.get());
  }
}

TEST_F(TubeDrawDropTest, TheChainHangsWhileHeldAndFallsAfterFinish) {
  auto* drop = makeDrop();
  for (int i = 0; i < 4; ++i) drop->AddPoint({static_cast<float>(i) * 1.5f, 5, 0});
  step(30);
  // Held: the newest point stays at the finger, the others follow the next link.
  EXPECT_EQ(drop->positions.back(), (Vector3{4.5f, 5, 0}));
  // While held, the tube reads its points one link further on: point 0 takes its place from link
  // 1, and the newest point stays at the base.
  EXPECT_EQ(drop->positions[0], drop->_newRigitList[1]->transform()->position());
  EXPECT_LT(drop->positions[0].y, 5);
  EXPECT_EQ(p1->transform()->position(), drop->positions.front());

  drop->AddFinish();
  EXPECT_FALSE(base->GetComponent<Rigidbody>()->isKinematic());
  const float before = drop->positions.back().y;
  step(30);
  // With the base released, point k is read from link k itself, without the shift by one.
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(drop->positions[k], drop->_newRigitList[k]->transform()->position());
  }
  EXPECT_LT(drop->positions.back().y, before - 1);
  EXPECT_EQ(p2->transform()->position(), drop->positions.back());
  EXPECT_EQ(tube()->_positions, drop->positions);

  // Handles are taken before disabling, because that empties the list and destroys the links; a
  // raw pointer could not tell whether its object is gone.
  std::vector<engine::Handle<SceneObject>> links;
  for (auto& joint : drop->_newRigitList) links.push_back(joint->sceneObject());
  drop->setEnabled(false);
  step();
  EXPECT_TRUE(drop->_newRigitList.empty());
  for (auto& link : links) EXPECT_TRUE(link.isNull());
}

}  // namespace
}  // namespace sprout
