/*
 * Adds to the registry what scripts need beyond the runtime's own reflected classes: adding and
 * finding components by a class name given as a string, and a static application class. Both
 * component calls first turn the name into a ClassInfo, then use its createComponent or isInstance
 * hook, so no component type is named here. An unknown name throws engine::ArgumentError, while a
 * known class that the object lacks gives null. The application functions fetch the engine through
 * Engine::Require() on each call and keep nothing between calls.
 */
#include "luabind/LuaBindTypes.h"

#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"

namespace luabind {
namespace {

// Empty tag type: it gives the registry a C++ type to hang the static members of
// Engine.Application on.
struct ApplicationApi {};

// The exact name wins over the prefixed one: "Camera" is looked up as "Camera" first and as
// "Engine.Camera" only when that finds nothing. Null when both fail.
const engine::ClassInfo* ComponentClass(const engine::Registry& r, const std::string& typeName) {
  if (const engine::ClassInfo* c = r.Find(typeName)) return c;
  return r.Find("Engine." + typeName);
}

engine::Component* AddComponentByName(const engine::Registry& r, engine::SceneObject& object,
                                      const std::string& typeName) {
  const engine::ClassInfo* c = ComponentClass(r, typeName);
  // A class may be registered without a createComponent hook; it is refused with the same error as
  // an unknown name.
  if (!c || !c->createComponent) throw engine::ArgumentError("no component class named " + typeName);
  return object.AddComponent(c->createComponent());
}

engine::Component* GetComponentByName(const engine::Registry& r, engine::SceneObject& object,
                                      const std::string& typeName) {
  const engine::ClassInfo* c = ComponentClass(r, typeName);
  if (!c || !c->isInstance) throw engine::ArgumentError("no component class named " + typeName);
  // Walks the components in their stored order and skips those already marked for destruction, so
  // a script does not get one that is about to go.
  for (auto& component : object.components())
    if (!component->destroyRequested() && c->isInstance(component.get())) return component.get();
  return nullptr;
}

void Quit() { engine::Engine::Require().Quit(); }
bool IsMobilePlatform() { return engine::Engine::Require().application().isMobilePlatform(); }
engine::RuntimePlatform Platform() { return engine::Engine::Require().application().platform; }
double QuitAfterSeconds() { return engine::Engine::Require().application().quitAfterSeconds; }
double RealtimeSinceStartup() { return engine::Engine::Require().time().realtimeSinceStartup; }

}  // namespace

// The lambdas keep a reference to the registry and look names up when called, so the registry must
// outlive its bindings, and classes registered later are found too.
void RegisterLuaBindTypes(engine::Registry& r) {
  using ByName = std::function<engine::Component*(engine::SceneObject&, std::string)>;
  r.cls<engine::SceneObject>("Engine.SceneObject")
      .method("AddComponent", ByName([&r](engine::SceneObject& o, std::string name) {
                return AddComponentByName(r, o, name);
              }))
      .doc("Adds a component by class name (\"Engine.\" may be left out); raises for an unknown class.")
      .method("GetComponent", ByName([&r](engine::SceneObject& o, std::string name) {
                return GetComponentByName(r, o, name);
              }))
      .doc("The object's first live component of that class name, or nil; raises for an unknown class.");
  r.cls<ApplicationApi>("Engine.Application")
      .doc("The running application.")
      .staticMethod("Quit", &Quit)
      .doc("Ends the run after the current frame.")
      .staticMethod("IsMobilePlatform", &IsMobilePlatform)
      .doc("True on a phone or tablet (a simulated device too).")
      .staticMethod("GetPlatform", &Platform)
      .doc("The platform, an Engine.RuntimePlatform.")
      .staticMethod("RealtimeSinceStartup", &RealtimeSinceStartup)
      .doc("Seconds of wall-clock time since the engine started.")
      .staticProperty("quitAfterSeconds", &QuitAfterSeconds)
      .doc(
          "Seconds a game that has shown what it came to show lingers before quitting on its own (sprout run "
          "--quit-after); below zero: it stays until closed.");
}

}  // namespace luabind
