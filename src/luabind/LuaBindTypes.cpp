#include "luabind/LuaBindTypes.h"

#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"
#include "luabind/FastPath.h"

namespace luabind {
namespace {

struct ApplicationApi {};

const engine::ClassInfo* ComponentClass(const std::string& typeName) {
  const engine::Registry& r = engine::Registry::Global();
  if (const engine::ClassInfo* c = r.Find(typeName)) return c;
  return r.Find("Engine." + typeName);
}

engine::Component* AddComponentByName(engine::SceneObject& object, std::string typeName) {
  const engine::ClassInfo* c = ComponentClass(typeName);
  if (!c || !c->createComponent) throw engine::ArgumentError("no component class named " + typeName);
  return object.AddComponent(c->createComponent());
}

engine::Component* GetComponentByName(engine::SceneObject& object, std::string typeName) {
  const engine::ClassInfo* c = ComponentClass(typeName);
  if (!c || !c->isInstance) throw engine::ArgumentError("no component class named " + typeName);
  for (auto& component : object.components())
    if (!component->destroyRequested() && c->isInstance(component.get())) return component.get();
  return nullptr;
}

void Quit() { engine::Engine::Require().Quit(); }
bool IsMobilePlatform() { return engine::Engine::Require().application().isMobilePlatform(); }
engine::RuntimePlatform Platform() { return engine::Engine::Require().application().platform; }
double RealtimeSinceStartup() { return engine::Engine::Require().time().realtimeSinceStartup; }

}  // namespace

void RegisterLuaBindTypes(engine::Registry& r) {
  r.cls<engine::SceneObject>("Engine.SceneObject")
      .method("AddComponent", &AddComponentByName)
      .method("GetComponent", &GetComponentByName);
  Bind<ApplicationApi>(r, "Engine.Application")
      .staticMethod("Quit", &Quit)
      .staticMethod("IsMobilePlatform", &IsMobilePlatform)
      .staticMethod("GetPlatform", &Platform)
      .staticMethod("RealtimeSinceStartup", &RealtimeSinceStartup);
}

}  // namespace luabind
