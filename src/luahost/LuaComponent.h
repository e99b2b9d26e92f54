// Binds a scene object to a Lua class: when created it loads the script at `luaPath`, makes an
// instance with the class's "New" and forwards the object's events to that instance's methods
// (the instance first). Subclasses forward rendering, physics, pointer and animator events too.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/events/PointerEventData.h"
#include "engine/scene/Component.h"
#include "luabind/LuaFunction.h"
#include "config/AssetsRef.h"

namespace sprout {

// Run when the Lua host starts: the script side of LuaComponent.Get, which compares classes by
// identity (a class table cannot cross to native code as itself).
extern const char* const kLuaComponentScript;

// The file-name part of a script path: what follows its last "/".
std::string FileNameOf(const std::string& luaPath);

class LuaComponent : public engine::Component {
 public:
  std::shared_ptr<AssetsRef> assetsRef;
  bool useRequireLua = true;
  std::string luaPath;

  const std::shared_ptr<luabind::LuaTable>& luaTable() const { return _table; }
  const std::string& name() const { return _name; }
  // The instance table as scripts see it (the table itself), nil when unbound.
  engine::Value luaTableValue() const;

  // The instance table of the first bound LuaComponent on `go` made from class `cls`.
  static std::shared_ptr<luabind::LuaTable> Get(engine::SceneObject* go, const luabind::LuaTable& cls);

  void CallLuaFun(const std::string& luaFunc);
  void CSCallLuaFun(const std::string& param);

 protected:
  void onCreate() override;
  void onEnable() override;
  void onStart() override;
  void onDisable() override;
  void onFocus(bool hasFocus) override;
  void onPause(bool paused) override;
  void onDestroy() override;
  // A named message calls the instance's method of that name with the message's argument.
  bool onMessage(const std::string& name, const engine::Value& arg) override;

  // Calls the instance's method `name` with the instance and `args`, under the forwarding rule;
  // `hostTest` false leaves out the check that the Lua host still runs (enable and start).
  void Forward(const char* name, std::initializer_list<engine::Value> args = {}, bool hostTest = true);
  // Pointer events reach Lua as a copy of the event data.
  void ForwardPointer(const char* name, const engine::PointerEventData& data);
  // Whether the instance has a function `name` (a miss is silent).
  bool HasMethod(const std::string& name) const;

 private:
  bool bound(bool hostTest) const;
  void gather();

  std::string _name;
  std::shared_ptr<luabind::LuaTable> _table;
};

}  // namespace sprout
