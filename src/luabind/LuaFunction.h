// A Lua function or table held by native code through a registry reference. Releasing the last
// holder frees the reference; once the state is closed the holder is inert: calls answer nothing
// and warn instead of touching freed memory.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Value.h"
#include "luabind/BindingContext.h"

namespace luabind {

class LuaRef {
 public:
  LuaRef(std::shared_ptr<StateToken> token, int ref) : token_(std::move(token)), ref_(ref) {}
  virtual ~LuaRef();
  LuaRef(const LuaRef&) = delete;
  LuaRef& operator=(const LuaRef&) = delete;

  bool alive() const { return token_ && token_->open; }
  // Pushes the referenced value; false (nothing pushed) once the state is closed.
  bool Push() const { return Push(token_ ? token_->L : nullptr); }
  // The same onto `L`, a thread of this state: a native called from a coroutine answers on the
  // coroutine's stack, never on the main thread's.
  bool Push(lua_State* L) const;
  lua_State* state() const { return alive() ? token_->L : nullptr; }
  const std::shared_ptr<StateToken>& token() const { return token_; }

  // Takes a reference to the value at `index`.
  static int Take(lua_State* L, int index);

 private:
  std::shared_ptr<StateToken> token_;
  int ref_;
};

class LuaFunction : public LuaRef, public engine::Callable {
 public:
  using LuaRef::LuaRef;

  // The runtime-to-Lua boundary: errors are logged with their traceback and answer no results.
  std::vector<engine::Value> Call(const std::vector<engine::Value>& args) override;
  // Throws LuaError (message and traceback) to a caller that guards the call.
  std::vector<engine::Value> CallOrThrow(const std::vector<engine::Value>& args) override {
    return Invoke(args);
  }
  // For callers that report errors themselves: throws LuaError.
  std::vector<engine::Value> Invoke(const std::vector<engine::Value>& args) const;
  // A call whose results are dropped, for events: fails with the error and its traceback.
  engine::Status Run(const engine::Value* args, int count) const;
};

// Reads and writes may run the table's metamethods; their errors raise LuaError.
class LuaTable : public LuaRef {
 public:
  using LuaRef::LuaRef;

  // The function stored under `name`, or null when there is none.
  std::shared_ptr<LuaFunction> GetFunction(const std::string& name) const;
  engine::Value Get(const std::string& name) const;
  void Set(const std::string& name, const engine::Value& value) const;
  // table[name](table, args...) when that is a function; a missing one is no error. Fails with
  // the error (and traceback) raised by the method or by a raising __index. Nothing is allocated
  // on the native side, so events forwarded every frame stay cheap. `found`, when given, tells
  // whether there was a method to call.
  engine::Status CallMethod(const char* name, const engine::Value* args = nullptr, int count = 0,
                            bool* found = nullptr) const;
  // Whether this table's metatable is the table `cls` (by identity).
  bool HasMetatable(const LuaTable& cls) const;

  // CallMethod on each table in turn, in one call into Lua whose loop the JIT compiles, so an
  // event to many instances does not cross into Lua once per instance. The method is looked up at
  // each call as CallMethod does; each failure (with its traceback) goes to `failed` as it
  // happens and the calls after it still run. Tables of a closed or another state are skipped;
  // at most two arguments.
  static engine::Status CallMethodOnEach(const std::vector<const LuaTable*>& tables, const char* name,
                                         const engine::Value* args, int count,
                                         const std::function<void(const std::string&)>& failed);
};

// Calls the function below its `argc` arguments on the stack with a traceback handler; on error
// fails with the message (traceback included) and leaves the stack as before the call.
engine::Status ProtectedCall(lua_State* L, int argc, int resultCount);

// Table access that may run metamethods (a script may lock `_G` with a raising `__index`), run
// protected. On success the read pushes one value; on failure nothing is pushed.
engine::Status ProtectedGetField(lua_State* L, int tableIndex, const std::string& key);
engine::Status ProtectedSetField(lua_State* L, int tableIndex, const std::string& key, int valueIndex);
// Pushes the value at a dotted path from the globals ("Main", "Engine.Looper.Update"); nil when a
// level is missing or not a table.
engine::Status ProtectedGetPath(lua_State* L, const std::string& path);

}  // namespace luabind
