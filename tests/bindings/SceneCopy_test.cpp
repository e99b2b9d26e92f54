#include "engine/reflect/SceneCopy.h"

#include <gtest/gtest.h>

#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Physics2DFixture.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/SpringJoint2D.h"
#include "engine/EngineTypes.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "luabind/LuaBindTypes.h"
#include "luabind/LuaState.h"

namespace engine {
namespace {

// A chain's template: a body hanging by a spring from a hook outside it, and a link hanging from
// the body, drawn with a sprite; a button on the body names the link.
class SceneCopyTest : public testing_support::Physics2DTest {
 protected:
  void SetUp() override {
    // Its own registry: other tests of this executable add classes to the global one.
    RegisterEngineTypes(registry);
    hook = SceneObject::Create("Hook");
    hook->AddComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Static);
    chain = circle("Chain", {0, -1}, 0.25f, true);
    chain->layer = 5;
    chain->GetComponent<Rigidbody2D>()->setMass(2);
    auto* spring = chain->AddComponent<SpringJoint2D>();
    spring->setConnectedBody(hook->GetComponent<Rigidbody2D>());
    spring->setFrequency(3);
    sprite = Sprite::Create(Texture2D::Create(4, 4), {0, 0, 4, 4});
    auto* renderer = chain->AddComponent<SpriteRenderer>();
    renderer->setSprite(sprite);
    renderer->color = Color{1, 0, 0, 1};
    link = circle("Link", {0, -1}, 0.1f, true);
    link->transform()->SetParent(chain->transform(), false);
    link->SetActive(false);
    link->AddComponent<SpringJoint2D>()->setConnectedBody(chain->GetComponent<Rigidbody2D>());
    auto* button = chain->AddComponent<Button>();
    button->onClick.persistent.push_back({Handle<Object>(link), "SetActive", "", false});
  }

  Registry registry;
  SceneObject* hook = nullptr;
  SceneObject* chain = nullptr;
  SceneObject* link = nullptr;
  std::shared_ptr<Sprite> sprite;
};

TEST_F(SceneCopyTest, CopiesEveryFieldAndTheTreeWithReferencesInsideItRemapped) {
  SceneObject* parent = SceneObject::Create("Parent");
  SceneObject* copy = SceneCopy::Instantiate(chain, parent->transform(), registry);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, chain);
  EXPECT_EQ(copy->name(), "Chain");
  EXPECT_EQ(copy->layer, 5);
  EXPECT_EQ(copy->transform()->parent(), parent->transform());
  EXPECT_EQ(copy->transform()->localPosition, (Vector3{0, -1, 0}));
  // Assets are shared, values copied.
  auto* renderer = copy->GetComponent<SpriteRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->sprite(), sprite);
  EXPECT_EQ(renderer->color, (Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(copy->GetComponent<CircleCollider2D>()->radius(), 0.25f);
  EXPECT_FLOAT_EQ(copy->GetComponent<Rigidbody2D>()->mass(), 2);
  // The reference outside the tree is kept, the one inside points into the copy.
  auto* spring = copy->GetComponent<SpringJoint2D>();
  ASSERT_NE(spring, nullptr);
  EXPECT_FLOAT_EQ(spring->frequency(), 3);
  EXPECT_EQ(spring->connectedBody(), hook->GetComponent<Rigidbody2D>());
  ASSERT_EQ(copy->transform()->childCount(), 1);
  SceneObject* copiedLink = copy->transform()->GetChild(0)->sceneObject();
  EXPECT_NE(copiedLink, link);
  EXPECT_FALSE(copiedLink->activeSelf());
  EXPECT_EQ(copiedLink->GetComponent<SpringJoint2D>()->connectedBody(), copy->GetComponent<Rigidbody2D>());
  auto* button = copy->GetComponent<Button>();
  ASSERT_EQ(button->onClick.persistent.size(), 1u);
  EXPECT_EQ(button->onClick.persistent[0].target.get(), copiedLink);
  // The original is untouched, and the copy's bodies live in the world: it falls on its spring.
  EXPECT_EQ(chain->transform()->childCount(), 1);
  EXPECT_EQ(link->GetComponent<SpringJoint2D>()->connectedBody(), chain->GetComponent<Rigidbody2D>());
  hook->transform()->localPosition = {0, 0, 0};
  fixedSteps(5);
  EXPECT_LT(copy->transform()->position().y, -1.0f);
  EXPECT_EQ(SceneCopy::Instantiate(nullptr, nullptr, registry), nullptr);
}

TEST_F(SceneCopyTest, ScriptsCopyThroughTheSceneObjectClass) {
  luabind::RegisterLuaBindTypes(registry);
  luabind::LuaState lua;
  lua.BindAll(registry);
  lua.Start();
  lua.SetGlobal("chain", Value(ObjectRef{chain->id()}));
  lua.SetGlobal("hook", Value(ObjectRef{hook->transform()->id()}));
  auto out = lua.DoString(R"(
    local a = Engine.SceneObject.Instantiate(chain)
    local b = Engine.SceneObject.Instantiate(chain, hook)
    return a, b, a:GetTransform().childCount
  )");
  lua.Dispose();
  ASSERT_EQ(out.size(), 3u);
  auto* a = dynamic_cast<SceneObject*>(out[0].asObject());
  auto* b = dynamic_cast<SceneObject*>(out[1].asObject());
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, chain);
  EXPECT_EQ(a->transform()->parent(), nullptr);
  EXPECT_EQ(b->transform()->parent(), hook->transform());
  EXPECT_EQ(out[2].asInt(), 1);
  EXPECT_EQ(b->GetComponent<SpriteRenderer>()->sprite(), sprite);
}

}  // namespace
}  // namespace engine
