/*
 * Describes the Lua host's classes, with their documentation, to the reflection registry so that
 * scripts can use them. Where a native signature does not suit a script, a small free function
 * stands in between: it turns an empty result into nil, wraps a shared table as a value, or builds
 * a messenger listener from a script function. Adding and removing listeners both go through
 * MakeListener, so signature and identity are derived the same way each time. Both kinds of
 * messenger trim their arguments with DispatchArgs. RegisterLuaHostTypes runs the registration
 * steps in a fixed order.
 */
#include "luahost/LuaHostTypes.h"

#include "engine/events/PointerEventData.h"
#include "engine/reflect/Registry.h"
#include "luabind/LuaError.h"
#include "luabind/LuaFunction.h"
#include "luabind/StackGuard.h"
#include "luahost/LuaAnimatorComponent.h"
#include "luahost/LuaBehaviour.h"
#include "luahost/LuaCollision2DComponent.h"
#include "luahost/LuaCollision3DComponent.h"
#include "luahost/LuaComponent.h"
#include "luahost/LuaManager.h"
#include "luahost/LuaRenderComponent.h"
#include "luahost/LuaUGUIComponent.h"
#include "luahost/LuaUGUIDragerComponent.h"
#include "luahost/LuaUGUIPointerAndDragerComponent.h"
#include "luahost/PimoMessenger.h"
#include "luahost/PimoMessengerBehaviour.h"

namespace sprout {
namespace {

// These adapters give the registry plain functions to bind. Those that take a LuaManager& first
// are registered as methods, the others as static properties.
LuaManager* Instance() { return LuaManager::Instance(); }
bool IsInited() { return LuaManager::IsInited(); }
void DoFile(LuaManager& m, std::string name) { m.DoFile(name); }
void DoLuaString(LuaManager& m, std::string data, std::string chunk) { m.DoLuaString(data, chunk); }
// Scripts get the deferred form under the name Close, because the caller is itself running in the
// state that would be disposed.
void Close(LuaManager& m) { m.CloseLater(); }
// The module's own table (not a copy), so its functions keep their upvalues and identity.
engine::Value RequireFile(LuaManager& m, std::string name) {
  // The value refers to the same table through the shared pointer; a null pointer, from a module
  // that returned no table, becomes nil.
  std::shared_ptr<luabind::LuaTable> table = m.RequireFile(name);
  return table ? engine::Value(engine::AssetRef::Of(table)) : engine::Value();
}
// Keeps two outcomes apart for the script: an empty optional becomes nil, while a call that ran
// and returned nothing becomes an empty list.
engine::Value CallFunction(LuaManager& m, std::string name, engine::ValueList args) {
  auto results = m.CallFunction(name, args);
  return results ? engine::Value(std::move(*results)) : engine::Value();
}

// Scripts pass the component list of an object; the class comparison is done in Lua (by identity).
engine::ValueList instancesOf(engine::SceneObject* go) {
  // A null object gives an empty list, so the Lua side can loop over the result without a check of
  // its own.
  engine::ValueList out;
  if (!go) return out;
  // Both conditions must hold: a component with an empty name or without an instance table is left
  // out, so each entry is a usable instance. The order is that of GetComponents.
  for (LuaComponent* c : go->GetComponents<LuaComponent>())
    if (!c->name().empty() && c->luaTable()) out.push_back(c->luaTableValue());
  return out;
}

// A script's listener: a Lua function (matched on removal by the function itself) with the
// argument types it declares, none by default.
struct ScriptListener {
  // Argument types the listener accepts; removal has to name the same types, since the signature
  // is passed along with the identity.
  MessengerSignature signature;
  // What the messenger stores: the identity to match on, the owner that keeps the function alive,
  // and the closure to call.
  MessengerListener listener;
};

// Yields an address that stands for the function itself rather than for its native wrapper, so a
// listener can be removed through a different wrapper of the same Lua function. A callable that is
// not a Lua function, or whose Lua function is no longer alive, is identified by the address of
// its Callable object instead.
const void* FunctionIdentity(const std::shared_ptr<engine::Callable>& fn) {
  auto lua = std::dynamic_pointer_cast<luabind::LuaFunction>(fn);
  if (!lua || !lua->alive()) return fn.get();
  lua_State* L = lua->state();
  // Declared before the push, so the guard already covers the extra stack slot when the function
  // returns.
  luabind::StackGuard guard(L);
  // lua_topointer reads a stack slot, so the function has to be pushed first; index -1 is then
  // that function. The pointer serves for comparison and is not dereferenced here.
  lua->Push();
  return lua_topointer(L, -1);
}

// Accepts the three forms a script may use for the types: nil gives no names, a single string such
// as "int" gives {"int"}, and a list such as {"string", "int"} gives its elements in order. The
// string case must come before the list case, since the last loop treats whatever is left as a
// list.
std::vector<std::string> TypeNames(const engine::Value& types) {
  std::vector<std::string> names;
  if (types.isNil()) return names;
  if (types.kind() == engine::ValueKind::String) return {types.asString()};
  for (const engine::Value& t : types.asList()) names.push_back(t.asString());
  return names;
}

// Builds the whole listener for adding as well as for removing. Removal then uses just the
// signature and the identity and drops the rest, so a change to how either is computed applies to
// both sides at once.
ScriptListener MakeListener(const engine::Value& handler, const engine::Value& types) {
  std::shared_ptr<engine::Callable> fn = handler.asFunction();
  // Rejects a non-function before anything reaches the messenger, so a bad call leaves the event
  // table as it was.
  if (!fn) throw engine::ArgumentError("the listener must be a function");
  ScriptListener s{MessengerSignature::FromNames(TypeNames(types)), {}};
  s.listener.identity = FunctionIdentity(fn);
  // Owning the function matters for the identity too: while it is held, Lua cannot collect it and
  // give its address to another function, which would then match on removal.
  s.listener.keep = fn;
  // Done once here and captured, so that a dispatch does not repeat the cast; null means the
  // callable is not a Lua function.
  auto lua = std::dynamic_pointer_cast<luabind::LuaFunction>(fn);
  // A listener's error reaches the dispatching script, as a native listener's exception would.
  s.listener.call = [fn, lua](const engine::ValueList& args) {
    // A callable of another kind is called directly and its result is dropped. A Lua function goes
    // through Run, which reports failure in its return value, and that is turned into an exception
    // here.
    if (!lua) {
      fn->Call(args);
    } else if (auto ran = lua->Run(args.data(), static_cast<int>(args.size())); !ran) {
      throw luabind::LuaError(ran.error());
    }
  };
  return s;
}

// Rebuilds the argument list from three fixed parameters by dropping nils from the end. (5, nil,
// nil) becomes {5}, and (nil, 7, nil) becomes {nil, 7}, because a nil before a real argument keeps
// its position. Three nils give an empty list, so a trailing nil passed on purpose counts the same
// as an omitted argument.
engine::ValueList DispatchArgs(engine::Value a, engine::Value b, engine::Value c) {
  engine::ValueList args{std::move(a), std::move(b), std::move(c)};
  while (!args.empty() && args.back().isNil()) args.pop_back();
  return args;
}

// The signature is read from s while only its listener member is moved out, so the two arguments
// do not disturb each other.
void addListener(std::string eventType, engine::Value handler, engine::Value types) {
  ScriptListener s = MakeListener(handler, types);
  PimoMessenger::AddListener(eventType, s.signature, std::move(s.listener));
}
// Makes a temporary listener from the same function and types just to obtain the signature and
// identity to look for; its closure is never called.
void removeListener(std::string eventType, engine::Value handler, engine::Value types) {
  ScriptListener s = MakeListener(handler, types);
  PimoMessenger::RemoveListener(eventType, s.signature, s.listener.identity);
}
// OnBroadcasting runs before Dispatch and only when an argument is left after trimming; an event
// sent with nothing but nils goes straight to Dispatch.
void dispatchEvent(std::string eventType, engine::Value a, engine::Value b, engine::Value c) {
  engine::ValueList args = DispatchArgs(std::move(a), std::move(b), std::move(c));
  if (!args.empty()) PimoMessenger::OnBroadcasting(eventType);
  PimoMessenger::Dispatch(eventType, nullptr, args);
}
// Returns names rather than the table, so a script that changes the result does not touch the
// messenger.
engine::ValueMap globalEventTable() { return PimoMessenger::eventTable().SignatureNames(); }
std::vector<std::string> permanentMessages() { return PimoMessenger::permanentMessages(); }

// Same steps as addListener, but on the table of the component passed as the first parameter,
// which is what lets it be registered as a method.
void behaviourAdd(PimoMessengerBehaviour& b, std::string eventType, engine::Value handler, engine::Value types) {
  ScriptListener s = MakeListener(handler, types);
  b.AddListener(eventType, s.signature, std::move(s.listener));
}
void behaviourRemove(PimoMessengerBehaviour& b, std::string eventType, engine::Value handler, engine::Value types) {
  ScriptListener s = MakeListener(handler, types);
  b.RemoveListener(eventType, s.signature, s.listener.identity);
}
// The middle argument is called x because b already names the component; the three values are
// trimmed in the order a, x, c.
void behaviourDispatch(PimoMessengerBehaviour& b, std::string eventType, engine::Value a, engine::Value x,
                       engine::Value c) {
  b.DispatchEvent(eventType, nullptr, DispatchArgs(std::move(a), std::move(x), std::move(c)));
}

// What a pointer handler's script sees of the event (a copy made for the call).
void RegisterPointerEventData(engine::Registry& r) {
  using engine::PointerEventData;
  if (r.Find(typeid(PointerEventData))) return;  // bound by the event system already
  // Each doc call follows the entry it describes, so a new field and its text have to be inserted
  // as a pair.
  r.cls<PointerEventData>("Engine.PointerEventData")
      .doc("One pointer (a finger or the mouse) as the event system routes it.")
      .field("pointerId", &PointerEventData::pointerId)
      .doc("The finger id, -1 for the left mouse button.")
      .field("position", &PointerEventData::position)
      .doc("Screen pixels, (0, 0) at the bottom left.")
      .field("delta", &PointerEventData::delta)
      .doc("Movement since the previous frame.")
      .field("pressPosition", &PointerEventData::pressPosition)
      .doc("Where the press began.")
      .field("clickCount", &PointerEventData::clickCount)
      .doc("Clicks in a row.")
      .field("eligibleForClick", &PointerEventData::eligibleForClick)
      .doc("Whether releasing now would click.")
      .field("dragging", &PointerEventData::dragging)
      .doc("Whether a drag is under way.");
}

// Binds the manager partly through the adapters above and partly through member pointers: LuaGC
// and OpenLibs take and return nothing that needs converting. The defaults repeat those of the C++
// declarations, the chunk name "LuaManager" and an empty argument list, and have to be kept in
// step with them by hand.
void RegisterLuaManager(engine::Registry& r) {
  r.cls<LuaManager>("LuaManager")
      .doc("Owns the game's Lua state: runs Comm/Main.lua and Main, drives the per-frame events.")
      .base<engine::Component>()
      .staticProperty("Instance", &Instance)
      .doc("The manager, created (and the host started) on first use.")
      .staticProperty("IsInited", &IsInited)
      .doc("Whether the manager exists.")
      .method("DoFile", &DoFile)
      .doc(
          "Runs a script file through the loader (\"Comm/Main\" or \"Comm/Main.lua\"); raises when it is "
          "missing.")
      .method("DoLuaString", &DoLuaString, engine::Defaults{std::string("LuaManager")})
      .doc("Runs a chunk of source text under the given chunk name.")
      .method("RequireFile", &RequireFile)
      .doc(
          "require of the module: the table it returns, nil when it returns none; raises when it is missing.")
      .method("CallFunction", &CallFunction, engine::Defaults{engine::Value(engine::ValueList{})})
      .doc(
          "Calls the global (or dotted \"Module.Func\") function with the list of arguments; its results as "
          "a list, nil when there is no such function.")
      .method("LuaGC", &LuaManager::LuaGC)
      .doc("A full Lua garbage collection.")
      .method("OpenLibs", &LuaManager::OpenLibs)
      .doc("Registers the cjson modules again.")
      .method("Close", &Close)
      .doc("Closes the Lua state at the start of the next frame (not under the running script).");
}

// For subclasses that add events but no script-visible members of their own: name, text and base
// are enough. The word template before base is required, because the type returned by cls depends
// on T.
template <class T>
void RegisterLuaComponentClass(engine::Registry& r, const char* name, const char* doc) {
  r.cls<T>(name).doc(doc).template base<LuaComponent>();
}

// Registers LuaComponent with its members first, then the subclasses that name it as their base.
void RegisterLuaComponents(engine::Registry& r) {
  r.cls<LuaComponent>("LuaComponent")
      .doc(
          "Binds its object to a Lua class: an instance from \"New\" receives the object's events. Also "
          "reached as Scriptory.Pimo.LuaComponent.")
      .base<engine::Component>()
      .field("assetsRef", &LuaComponent::assetsRef)
      .doc("Assets handed to the instance's Awake; may be nil.")
      .field("useRequireLua", &LuaComponent::useRequireLua)
      .doc("Load the script with require (true) or run it as a file (false).")
      .field("luaPath", &LuaComponent::luaPath)
      .doc("The script's path, e.g. \"ui/panels/shop\"; read when the component is created.")
      .property("luaTable", &LuaComponent::luaTableValue)
      .doc("The instance table, nil when the component is not bound.")
      .staticMethod("InstancesOf", &instancesOf)
      .doc("The instance tables of the bound Lua components of an object, in component order.")
      .method("CallLuaFun", &LuaComponent::CallLuaFun)
      .doc("Calls the instance's method of that name with the instance; warns when there is none.")
      .method("CSCallLuaFun", &LuaComponent::CSCallLuaFun)
      .doc("Calls the instance's OnCSCall with the instance and the string; warns when there is none.");
  // The subclasses from here on differ for scripts just in name and text; the extra events reach
  // the Lua instance as method calls, so there is nothing more to bind.
  RegisterLuaComponentClass<LuaRenderComponent>(
      r, "LuaRenderComponent", "A Lua component that also receives visibility and camera rendering events.");
  RegisterLuaComponentClass<LuaCollision2DComponent>(
      r, "LuaCollision2DComponent", "A Lua component that also receives 2D collisions, triggers and joint breaks.");
  RegisterLuaComponentClass<LuaCollision3DComponent>(
      r, "LuaCollision3DComponent", "A Lua component that also receives 3D collisions, triggers and joint breaks.");
  RegisterLuaComponentClass<LuaUGUIComponent>(
      r, "LuaUGUIComponent", "A Lua component that also receives pointer up, down, enter, exit and click.");
  RegisterLuaComponentClass<LuaUGUIDragerComponent>(
      r, "LuaUGUIDragerComponent", "A Lua component that also receives begin drag, drag and end drag.");
  RegisterLuaComponentClass<LuaUGUIPointerAndDragerComponent>(
      r, "LuaUGUIPointerAndDragerComponent", "A Lua component that receives all eight pointer and drag events.");
  RegisterLuaComponentClass<LuaAnimatorComponent>(
      r, "LuaAnimatorComponent", "A Lua component that also receives the animator's IK pass and root motion.");

  // Based directly on Component rather than on LuaComponent, so the shared fields and call methods
  // are listed again here, and there is no luaTable property because it works with a module
  // instead of an instance.
  r.cls<LuaBehaviour>("LuaBehaviour")
      .doc(
          "Binds its object to a Lua module (the global table named after the file). Also reached as "
          "Scriptory.Pimo.LuaBehaviour.")
      .base<engine::Component>()
      .field("assetsRef", &LuaBehaviour::assetsRef)
      .doc("Assets handed to the module's Awake; may be nil.")
      .field("useRequireLua", &LuaBehaviour::useRequireLua)
      .doc("Load the script with require (true) or run it as a file (false).")
      .field("luaPath", &LuaBehaviour::luaPath)
      .doc("The script's path; read when the component is created.")
      .method("CallLuaFun", &LuaBehaviour::CallLuaFun)
      .doc("Calls the module's function of that name without arguments.")
      .method("CSCallLuaFun", &LuaBehaviour::CSCallLuaFun)
      .doc("Calls the module's OnCSCall with the string.");
}

// Binds the global messenger with static methods and the per-object one with instance methods,
// using the same names and defaults, so script code reads alike for both.
void RegisterMessenger(engine::Registry& r) {
  // One default for the last parameter, types: nil, which TypeNames turns into an empty signature.
  const engine::Defaults noTypes{engine::Value()};
  // Three defaults for the three values of a dispatch, leaving the event name required. With
  // DispatchArgs, a call that passes just the name and 5 ends up with the list {5}.
  const engine::Defaults noArgs{engine::Value(), engine::Value(), engine::Value()};
  r.cls<PimoMessenger>("PimoMessenger")
      .doc("The process-wide event table: listeners by event name, one signature per name.")
      .staticMethod("AddListener", &addListener, noTypes)
      .doc(
          "Adds a function under an event name; an optional list of argument type names (\"string\", \"int\", "
          "\"float\", \"bool\", \"Vector3\", \"object\" ...) gives its signature, none by default.")
      .staticMethod("RemoveListener", &removeListener, noTypes)
      .doc("Removes the last occurrence of the function (same signature as when it was added).")
      .staticMethod("DispatchEvent", &dispatchEvent, noArgs)
      .doc("Calls the event's listeners in order with up to three arguments that must fit their signature.")
      .staticMethod("HasEventListener", &PimoMessenger::HasEventListener)
      .doc("Whether the event name has an entry.")
      .staticMethod("MarkAsPermanent", &PimoMessenger::MarkAsPermanent)
      .doc("Keeps the event's listeners through Cleanup.")
      .staticMethod("Cleanup", &PimoMessenger::Cleanup)
      .doc("Removes every event that is not marked permanent.")
      .staticMethod("PrintEventTable", &PimoMessenger::PrintEventTable)
      .doc("Logs each event name with the name of its signature.")
      .staticProperty("eventTable", &globalEventTable)
      .doc("Event names and the names of their signatures (a copy).")
      .staticProperty("permanentMessages", &permanentMessages)
      .doc("The names marked permanent, duplicates included (a copy).");
  r.cls<MessengerHelper>("MessengerHelper")
      .doc("Keeps the messenger's helper object across scenes; cleans the messenger up when disabled.")
      .base<engine::Component>();
  // The add, remove and dispatch entries use the behaviour adapters, whose first parameter
  // receives the component; the remaining entries need no conversion and bind its members
  // directly.
  r.cls<PimoMessengerBehaviour>("PimoMessengerBehaviour")
      .doc("A messenger private to its object, emptied when the object is destroyed.")
      .base<engine::Component>()
      .method("AddListener", &behaviourAdd, noTypes)
      .doc("As PimoMessenger.AddListener, on this object's table.")
      .method("RemoveListener", &behaviourRemove, noTypes)
      .doc("As PimoMessenger.RemoveListener, on this object's table.")
      .method("DispatchEvent", &behaviourDispatch, noArgs)
      .doc("As PimoMessenger.DispatchEvent; a mismatch raises an error naming the event.")
      .method("HasEventListener", &PimoMessengerBehaviour::HasEventListener)
      .doc("Whether the event name has an entry.")
      .method("RemoveAllListeners", &PimoMessengerBehaviour::RemoveAllListeners)
      .doc("Empties this object's table.")
      .property("eventTable", &PimoMessengerBehaviour::SignatureNames)
      .doc("Event names and the names of their signatures (a copy).");
}

}  // namespace

// LuaManager binds the global registry into the Lua state while it is being created, so
// registration there belongs before the manager's first use.
void RegisterLuaHostTypes(engine::Registry& r) {
  RegisterPointerEventData(r);
  RegisterLuaManager(r);
  RegisterLuaComponents(r);
  RegisterMessenger(r);
}

}  // namespace sprout
