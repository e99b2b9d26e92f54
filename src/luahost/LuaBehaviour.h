// Binds a scene object to a Lua module: the global table named after the script file. Events call
// the module's functions ("Name.OnEnable") without an instance argument.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "config/AssetsRef.h"

namespace sprout {

class LuaBehaviour : public engine::Component {
 public:
  std::shared_ptr<AssetsRef> assetsRef;
  bool useRequireLua = true;
  std::string luaPath;

  const std::string& name() const { return _name; }

  void CallLuaFun(const std::string& luaFunc);
  void CSCallLuaFun(const std::string& param);

 protected:
  void onCreate() override;
  void onEnable() override;
  void onStart() override;
  void onDisable() override;
  void onDestroy() override;
  // A named message calls the module's function of that name with the message's argument; a
  // module without one is skipped silently.
  bool onMessage(const std::string& name, const engine::Value& arg) override;

 private:
  // Calls the global `_name` + "." + `function` (a miss is logged by the binding layer).
  void Call(const std::string& function, const std::vector<engine::Value>& args = {}, bool hostTest = false);

  std::string _name;
};

}  // namespace sprout
