/*
 * Cuts a ball-shaped object with planes and checks the pieces that result. The fixture builds the
 * object with its mesh, material, body, cutter and three cut positions, then registers two
 * handlers that keep the planes and pieces the helper reports. Each test triggers a split and
 * compares those records with the original, mainly by volume, since the pieces together must make
 * up the whole. The original is destroyed only on the next step, so tests that outlive it hold
 * handles.
 */
#include "play/PimoSplitHelper.h"

#include <gtest/gtest.h>

#include "SphereMesh.h"
#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "play/MeshCutter.h"
#include "play/ShatterTool.h"
#include "support/EngineFixture.h"

namespace sprout {
namespace {

using engine::Plane;
using engine::SceneObject;
using engine::Vector3;

class PimoSplitHelperTest : public testing_support::EngineTest {
 protected:
  // The object stays inactive while it is put together and is switched on only once the cut
  // positions are listed, so its components do not start half set up.
  PimoSplitHelperTest() {
    fruit = SceneObject::Create("fruit");
    fruit->SetActive(false);
    fruit->transform()->localPosition = {0, 5, 0};
    fruit->AddComponent<engine::MeshFilter>()->setMesh(
        MeshCutter::ToMesh(testing_support::SphereMesh(12, 18, 1), "ball"));
    material = std::make_shared<engine::Material>(nullptr, "skin");
    fruit->AddComponent<engine::MeshRenderer>()->setSharedMaterial(material);
    fruit->AddComponent<engine::SphereCollider>();
    fruit->AddComponent<engine::Rigidbody>()->setIsKinematic(true);
    fruit->AddComponent<ShatterTool>();
    helper = fruit->AddComponent<PimoSplitHelper>();
    for (float x : {-0.5f, 0.0f, 0.5f}) {
      auto* at = SceneObject::Create("cut")->transform();
      at->SetParent(fruit->transform(), false);
      at->localPosition = {x, 0, 0};
      helper->_shatterPositions.emplace_back(at);
    }
    fruit->SetActive(true);
    helper->ResetSplitHandler(
        [this](std::vector<std::shared_ptr<Plane>> p) { planes = std::move(p); },
        [this](std::vector<SceneObject*> o) {
          // Stored as handles, which read as null once an object is destroyed, where a raw pointer
          // would dangle.
          for (auto* x : o) pieces.emplace_back(x);
        });
    // Measured on the faceted mesh itself and not by the formula for a sphere, so the pieces can
    // be held to a tight tolerance.
    whole = MeshCutter::SignedVolume(testing_support::SphereMesh(12, 18, 1));
  }

  // Adds up the volumes in each piece's own space, which is enough because nothing in the fixture
  // is scaled.
  double piecesVolume() const {
    double v = 0;
    for (auto& p : pieces) v += MeshCutter::SignedVolume(MeshCutter::FromMesh(*p->GetComponent<engine::MeshFilter>()->sharedMesh));
    return v;
  }

  SceneObject* fruit = nullptr;
  PimoSplitHelper* helper = nullptr;
  std::shared_ptr<engine::Material> material;
  std::vector<std::shared_ptr<Plane>> planes;
  std::vector<engine::Handle<SceneObject>> pieces;
  double whole = 0;
};

TEST_F(PimoSplitHelperTest, RandomShatterCutsWithEveryPositionsPlaneNTimes) {
  const engine::Handle<SceneObject> original(fruit);
  helper->RandomShatter(2);
  ASSERT_EQ(planes.size(), 6u);
  const float xs[3] = {-0.5f, 0, 0.5f};
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(planes[i]->normal, (Vector3{1, 0, 0}));
    // A point p on the plane satisfies normal * p + distance = 0, so the cut at x = -0.5 has
    // distance 0.5. The index i / 2 expects the two repeats of a position next to each other:
    // planes 0 and 1 belong to the first.
    EXPECT_NEAR(planes[i]->distance, -xs[i / 2], 1e-6);
  }
  // Three distinct cuts across the fruit: four slices, together the whole fruit.
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_NEAR(piecesVolume(), whole, whole * 1e-4);
  for (auto& piece : pieces) {
    EXPECT_EQ(piece->GetComponent<engine::MeshRenderer>()->sharedMaterial(), material);
    EXPECT_NE(piece->GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_NE(piece->GetComponent<engine::Rigidbody>(), nullptr);
    // The pieces keep the object's position, and their vertices stay in its space, so they appear
    // exactly where the whole was.
    EXPECT_EQ(piece->transform()->position(), (Vector3{0, 5, 0}));
  }
  step();
  EXPECT_TRUE(original.isNull());
}

TEST_F(PimoSplitHelperTest, SplitCutsInTwoAndThePiecesFallWhenDynamic) {
  // The fixture's body is kinematic and would hang in the air; this has to change before the split
  // for the pieces to fall.
  fruit->GetComponent<engine::Rigidbody>()->setIsKinematic(false);
  helper->Split(Plane::FromNormalPoint({0, 0, 1}, {0, 5, 0.2f}));
  ASSERT_EQ(planes.size(), 1u);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_NEAR(piecesVolume(), whole, whole * 1e-4);
  // The world plane is cut in the object's space: one piece lies beyond z = 0.2.
  const auto& far = pieces[0]->GetComponent<engine::MeshFilter>()->sharedMesh->bounds();
  // The first piece is the one on the side the normal points to, so its lowest z is the cut
  // itself.
  EXPECT_NEAR(far.min().z, 0.2f, 1e-4);
  step(30);
  for (auto& piece : pieces) EXPECT_LT(piece->transform()->position().y, 4.5f);
}

TEST_F(PimoSplitHelperTest, ClearedHandlersAreNotCalled) {
  // Empty handlers replace the recording ones, and the split must still run without calling them.
  helper->ResetSplitHandler(nullptr, nullptr);
  helper->Split(Plane::FromNormalPoint({1, 0, 0}, {0, 5, 0}));
  EXPECT_TRUE(planes.empty());
  EXPECT_TRUE(pieces.empty());
}

}  // namespace
}  // namespace sprout
