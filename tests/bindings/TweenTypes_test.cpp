// The tween engine as scripts reach it.
#include "engine/tween/TweenTypes.h"

#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "luabind/LuaBindTypes.h"
#include "luabind/LuaState.h"
#include "support/EngineFixture.h"

namespace engine {
namespace {

class TweenTypesTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // Its own registry: other tests of this executable add classes to the global one.
    RegisterEngineTypes(registry);
    luabind::RegisterLuaBindTypes(registry);
    lua.BindAll(registry);
    lua.Start();
    object = SceneObject::Create("Mover");
    sprite = object->AddComponent<SpriteRenderer>();
    lua.SetGlobal("mover", Value(ObjectRef{object->transform()->id()}));
    lua.SetGlobal("sprite", Value(ObjectRef{sprite->id()}));
  }
  void TearDown() override {
    lua.Dispose();
    EngineTest::TearDown();
  }
  Value eval(const std::string& expression) {
    auto out = lua.DoString("return " + expression);
    return out.empty() ? Value() : out[0];
  }
  void play(float seconds) { step(static_cast<int>(seconds * 8 + 0.5f), 0.125); }

  Registry registry;
  luabind::LuaState lua;
  SceneObject* object = nullptr;
  SpriteRenderer* sprite = nullptr;
};

TEST_F(TweenTypesTest, ChainedSettingsAndCallbacksFromAScript) {
  lua.DoString(R"(
    done, updates = 0, 0
    tween = mover:DOLocalMove(Vector3.New(10, 0, 0), 1):SetEase(Engine.Ease.Linear):SetDelay(0.5)
      :SetLoops(2, Engine.LoopType.Yoyo):OnUpdate(function() updates = updates + 1 end)
      :OnComplete(function() done = done + 1 end)
    mover:DOScale(2, 1)
    mover:DOLocalMoveY(-3, 1)
    sprite:DOFade(0, 1):SetUpdate(true)
  )");
  play(1);
  EXPECT_NEAR(object->transform()->localPosition.x, 5, 1e-4f);
  EXPECT_FLOAT_EQ(object->transform()->localPosition.y, -3);
  EXPECT_EQ(eval("tween:IsPlaying()"), Value(true));
  EXPECT_FLOAT_EQ(sprite->color.a, 0);
  EXPECT_EQ(object->transform()->localScale, (Vector3{2, 2, 2}));
  play(1.5f);
  EXPECT_FLOAT_EQ(object->transform()->localPosition.x, 0);
  EXPECT_EQ(eval("done").asInt(), 1);
  EXPECT_EQ(eval("updates").asInt(), 17);  // from the frame the delay ends
  EXPECT_EQ(eval("tween:IsComplete()"), Value(true));
}

TEST_F(TweenTypesTest, KillByTargetFromAScriptCountsAndMayComplete) {
  lua.DoString(R"(
    completed = false
    mover:DOLocalMove(Vector3.New(4, 0, 0), 1):OnComplete(function() completed = true end)
    mover:DOLocalRotate(Vector3.New(0, 0, 90), 1)
  )");
  play(0.25f);
  EXPECT_EQ(eval("Engine.Tweens.IsTweening(mover)"), Value(true));
  EXPECT_EQ(eval("mover:DOKill(true)").asInt(), 2);
  EXPECT_EQ(eval("completed"), Value(true));
  EXPECT_FLOAT_EQ(object->transform()->localPosition.x, 4);
  EXPECT_EQ(eval("mover:DOKill()").asInt(), 0);
  EXPECT_EQ(eval("Engine.Tweens.Kill(sprite)").asInt(), 0);
  EXPECT_EQ(eval("Engine.Tweens.Kill(nil)").asInt(), 0);
}

TEST_F(TweenTypesTest, ASceneObjectsTweensAreThoseOfItsComponents) {
  lua.SetGlobal("go", Value(ObjectRef{object->id()}));
  SceneObject* other = SceneObject::Create("Other");
  lua.SetGlobal("other", Value(ObjectRef{other->transform()->id()}));
  lua.DoString(R"(
    mover:DOLocalMove(Vector3.New(4, 0, 0), 1)
    sprite:DOFade(0, 1)
    other:DOLocalMove(Vector3.New(4, 0, 0), 1)
  )");
  play(0.25f);
  EXPECT_EQ(eval("Engine.Tweens.IsTweening(go)"), Value(true));
  EXPECT_EQ(eval("Engine.Tweens.Kill(go)").asInt(), 2);
  EXPECT_EQ(eval("Engine.Tweens.IsTweening(go)"), Value(false));
  EXPECT_EQ(eval("Engine.Tweens.IsTweening(other)"), Value(true));  // another object's tween runs on
  const float stopped = object->transform()->localPosition.x;
  play(1);
  EXPECT_FLOAT_EQ(object->transform()->localPosition.x, stopped);
  EXPECT_LT(stopped, 4);
  EXPECT_FLOAT_EQ(other->transform()->localPosition.x, 4);
  lua.DoString("mover:DOLocalMove(Vector3.New(0, 0, 0), 1)");
  EXPECT_EQ(eval("Engine.Tweens.Kill(go, true)").asInt(), 1);
  EXPECT_FLOAT_EQ(object->transform()->localPosition.x, 0);
  EXPECT_EQ(Tweens::DOKill(object), 0);
}

TEST_F(TweenTypesTest, SequencesMaterialsDelayedCallsAndNumbers) {
  auto material = Material::Create(nullptr);
  material->setColor(Color::white);
  lua.SetGlobal("material", Value(AssetRef::Of(material)));
  lua.DoString(R"(
    log = {}
    value = 0
    local seq = Engine.Tweens.Sequence()
    local back = seq:Append(mover:DOLocalMove(Vector3.New(2, 0, 0), 0.5)):AppendInterval(0.25)
      :AppendCallback(function() log[#log + 1] = "callback" end)
      :Append(Engine.Tweens.DOFade(material, 0, 0.25))
    same = rawequal(back, seq)
    Engine.Tweens.DelayedCall(0.5, function() log[#log + 1] = "delayed" end)
    Engine.Tweens.To(function() return value end, function(v) value = v end, 8, 1):SetEase(Engine.Ease.Linear)
  )");
  EXPECT_EQ(eval("same"), Value(true));
  play(0.5f);
  EXPECT_FLOAT_EQ(eval("value").asNumber(), 4);
  play(0.5f);
  EXPECT_FLOAT_EQ(material->color().a, 0);
  EXPECT_EQ(eval("table.concat(log, ',')"), Value("delayed,callback"));
  EXPECT_FLOAT_EQ(eval("value").asNumber(), 8);
  EXPECT_EQ(eval("Engine.Tweens.activeCount").asInt(), 0);
}

TEST_F(TweenTypesTest, DelayedDestroyAndBadArgumentsFromAScript) {
  lua.DoString("Engine.SceneObject.Destroy(mover:GetSceneObject(), 0.25)");
  Handle<SceneObject> handle(object);
  play(0.125f);
  EXPECT_TRUE(handle);
  play(0.125f);
  EXPECT_FALSE(handle);
  EXPECT_ANY_THROW(lua.DoString("Engine.Tweens.Sequence():Append(42)"));
  EXPECT_ANY_THROW(lua.DoString("Engine.Tweens.DOFade(nil, 0, 1)"));
  EXPECT_ANY_THROW(lua.DoString("Engine.Tweens.Sequence():SetEase(Engine.Ease.Sideways)"));
}

}  // namespace
}  // namespace engine
