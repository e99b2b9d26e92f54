// One Lua virtual machine with the registry's classes bound into it. Running code reports Lua
// errors to the caller as LuaError (message with traceback); callbacks made by the runtime go
// through LuaFunction, which logs instead. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/reflect/Registry.h"
#include "luabind/BindingContext.h"
#include "luabind/LuaFunction.h"

namespace luabind {

class LuaFileLoader;

class LuaState {
 public:
  LuaState();
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  lua_State* L() const { return L_; }
  bool isOpen() const { return L_ != nullptr; }
  const std::shared_ptr<StateToken>& token() const { return context_->token; }

  // Binds every class and enum of the registry, the value types and Engine.IsNull/Engine.Log.
  void BindAll(const engine::Registry& registry);
  // Runs the binder's start-up scripts (events, coroutines). Once.
  void Start();
  bool started() const { return started_; }

  // Where DoFile and `require` read scripts from; not owned, must outlive the state's use of it.
  void SetLoader(LuaFileLoader* loader);
  LuaFileLoader* loader() const { return loader_; }
  // Chunks are source text only unless precompiled ones are allowed (refused at load otherwise).
  void SetBytecodeAllowed(bool allowed);

  // Through the state's LuaFileLoader; a missing file is a LuaError too.
  std::vector<engine::Value> DoFile(const std::string& fileName);
  std::vector<engine::Value> DoString(const std::string& chunk, const std::string& chunkName = "chunk");
  // `require` of the module; the table it returns, or null when it returns something else.
  std::shared_ptr<LuaTable> Require(const std::string& moduleName);

  // A global function by name; a dotted name ("Module.Func") reaches into global tables.
  // Missing, or a lookup that raised (a locked `_G`): logged, null.
  std::shared_ptr<LuaFunction> GetFunction(const std::string& name);
  std::shared_ptr<LuaTable> GetTable(const std::string& name);
  // Calls the function `name` with `args`; none (and a log line) when it does not exist.
  // Lua errors raise LuaError.
  std::optional<std::vector<engine::Value>> CallFunction(const std::string& name,
                                                         const std::vector<engine::Value>& args = {});

  // Lookups and writes that raise (metamethods) raise LuaError.
  engine::Value GetGlobal(const std::string& name);
  void SetGlobal(const std::string& name, const engine::Value& value);

  void Collect();  // full collection
  // Closes the state; every LuaFunction and LuaTable made from it becomes inert.
  void Dispose();

 private:
  // Pushes the value at a dotted global path (nil when a level is missing); false (logged,
  // nothing pushed) when the lookup raised.
  bool pushPath(const std::string& name);
  std::vector<engine::Value> runLoaded(int base, const std::string& chunkName);

  lua_State* L_ = nullptr;
  std::unique_ptr<BindingContext> context_;
  LuaFileLoader* loader_ = nullptr;
  bool started_ = false;
};

}  // namespace luabind
