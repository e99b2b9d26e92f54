/*
 * Checks a pool that clones a template SceneObject and queues the idle clones under a name. The
 * fixture makes one manager and one template called Bullet, and the tests drive them through Init,
 * Get and BackToPool, reading the result from CountOf and from the manager's child transforms.
 * CountOf covers idle copies, while the children also include copies handed out and not moved
 * elsewhere. The last test runs the same cycle from a Lua script.
 */
#include "resources/PoolManager.h"

#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "support/EngineFixture.h"
#include "support/ScriptFixture.h"

namespace {

using engine::SceneObject;
using PimoPool::PoolManager;

class PoolManagerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    manager = SceneObject::Create("pools")->AddComponent<PoolManager>();
    bullet = SceneObject::Create("Bullet");
    // A position other than the origin lets a test tell a copied transform from a default one.
    bullet->transform()->localPosition = {1, 2, 3};
  }
  PoolManager* manager = nullptr;
  SceneObject* bullet = nullptr;
};

TEST_F(PoolManagerTest, GetOnAnEmptyPoolMakesFiveAndHandsOutOneActiveCopy) {
  EXPECT_EQ(PoolManager::Instance(), manager);
  SceneObject* copy = manager->Get(bullet);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, bullet);
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_EQ(copy->name(), "Bullet");
  EXPECT_EQ(copy->transform()->parent(), manager->transform());
  EXPECT_EQ(copy->transform()->localPosition, (engine::Vector3{1, 2, 3}));
  // Five copies are made and one is handed out, so 5 - 1 = 4 stay queued, but the active copy
  // keeps the manager as parent and the child count stays 5.
  EXPECT_EQ(manager->CountOf("Bullet"), 4);
  EXPECT_EQ(manager->transform()->childCount(), 5);
  for (engine::Transform* child : manager->transform()->children()) {
    if (child == copy->transform()) continue;
    EXPECT_FALSE(child->sceneObject()->activeSelf());
  }
}

TEST_F(PoolManagerTest, InitTopsUpOnlyBelowTheAskedSize) {
  manager->Init(bullet, 2);
  EXPECT_EQ(manager->CountOf("Bullet"), 2);
  // Init compares the idle count with the asked size and then adds the whole size, not the
  // difference: 2 is below 3, so 2 + 3 = 5. The later calls for 3 and 5 find 5 idle copies and add
  // nothing.
  manager->Init(bullet, 3);  // below 3: a full three more
  EXPECT_EQ(manager->CountOf("Bullet"), 5);
  manager->Init(bullet, 3);
  manager->Init(bullet, 5);
  EXPECT_EQ(manager->CountOf("Bullet"), 5);
}

TEST_F(PoolManagerTest, CopiesComeBackFirstInFirstOutAndOnlyOnce) {
  manager->Init(bullet, 3);
  // The children are listed in creation order, which is also the queue order, so this snapshot
  // predicts what each Get returns.
  std::vector<engine::Transform*> order(manager->transform()->children());
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(manager->Get(bullet)->transform(), order[0]);
  SceneObject* second = manager->Get(bullet);
  EXPECT_EQ(second->transform(), order[1]);

  SceneObject* elsewhere = SceneObject::Create("stage");
  second->transform()->SetParent(elsewhere->transform());
  manager->BackToPool("Bullet", second->transform());
  // The repeated return must not queue the copy twice. One copy was never taken and one came back,
  // which gives 2; a double entry would give 3 and could hand one object to two users.
  manager->BackToPool("Bullet", second->transform());
  EXPECT_EQ(manager->CountOf("Bullet"), 2);
  EXPECT_FALSE(second->activeSelf());
  EXPECT_EQ(second->transform()->parent(), manager->transform());
  EXPECT_EQ(manager->Get(bullet)->transform(), order[2]);
  EXPECT_EQ(manager->Get(bullet), second);

  // Returned under another name, it joins that pool instead.
  SceneObject* odd = manager->Get(bullet);
  manager->BackToPool("Spark", odd->transform());
  EXPECT_EQ(odd->name(), "Spark");
  EXPECT_EQ(manager->CountOf("Spark"), 1);
  // The two Gets above emptied the pool, so taking odd refilled it with five. Four remain here,
  // and odd must not be among them after its move to Spark.
  EXPECT_NE(manager->Get(bullet), odd);
}

TEST_F(PoolManagerTest, ACopyDestroyedWhilePooledIsNeverHandedOut) {
  manager->Init(bullet, 2);
  engine::DestroyImmediate(manager->transform()->GetChild(0)->sceneObject());
  SceneObject* copy = manager->Get(bullet);
  ASSERT_NE(copy, nullptr);
  // Get drops the destroyed entry and hands out the second copy, so nothing is left and the next
  // Get has to refill.
  EXPECT_EQ(manager->CountOf("Bullet"), 0);
  EXPECT_NE(manager->Get(bullet), nullptr);  // refilled
}

TEST_F(PoolManagerTest, GenericPoolsAreNamedAfterTheComponentType) {
  auto* renderer = bullet->AddComponent<engine::SpriteRenderer>();
  engine::SpriteRenderer* copy = manager->Get(renderer);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, renderer);
  std::string name = PoolManager::PoolName<engine::SpriteRenderer>();
  EXPECT_EQ(name, "Engine.SpriteRenderer");
  EXPECT_EQ(manager->CountOf(name), 4);
  manager->BackToPool(copy);
  EXPECT_EQ(manager->CountOf(name), 5);
}

TEST_F(PoolManagerTest, CopiesKeepTheTemplatesAssets) {
  auto sprite = engine::Sprite::Create(engine::Texture2D::Create(4, 4), {0, 0, 4, 4});
  bullet->AddComponent<engine::SpriteRenderer>()->setSprite(sprite);
  SceneObject* copy = manager->Get(bullet);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->GetComponent<engine::SpriteRenderer>(), nullptr);
  EXPECT_EQ(copy->GetComponent<engine::SpriteRenderer>()->sprite(), sprite);
  // The loop covers the four idle copies as well as the active one; each must share the template's
  // sprite pointer.
  for (engine::Transform* child : manager->transform()->children()) {
    SCOPED_TRACE(child->sceneObject()->name());
    EXPECT_EQ(child->sceneObject()->GetComponent<engine::SpriteRenderer>()->sprite(), sprite);
  }
}

TEST_F(PoolManagerTest, DestroyingTheManagerTakesThePooledCopies) {
  manager->Init(bullet, 3);
  // The handle is taken while the copy is alive, so it can report the destruction afterwards
  // without touching a dead object.
  engine::Handle<SceneObject> pooled(manager->transform()->GetChild(0)->sceneObject());
  engine::DestroyImmediate(manager->sceneObject());
  EXPECT_EQ(PoolManager::Instance(), nullptr);
  EXPECT_TRUE(pooled.isNull());
}

using PoolManagerLuaTest = testing_support::ScriptTest<PoolManagerTest>;

TEST_F(PoolManagerLuaTest, ScriptsUseThePoolsByName) {
  auto out = lua.DoString(R"(
    local pools = PimoPool.PoolManager.Instance
    local template = Engine.SceneObject.Find("Bullet")
    local a = pools:Get(template)
    pools:BackToPool("Bullet", a:GetTransform())
    return a.activeSelf, pools:Get(template) == a
  )");
  lua.Dispose();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], engine::Value(false));
  EXPECT_EQ(out[1], engine::Value(false));  // the four older copies go first
}

}  // namespace
