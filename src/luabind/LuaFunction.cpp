/*
 * Lets C++ call Lua functions and read or write Lua tables, with errors caught by a pcall and
 * returned as an engine::Status or thrown as LuaError. LuaRef holds a registry reference together
 * with a StateToken, and the operations check that the state is still alive before touching it.
 * The token also caches the traceback handler and small compiled Lua callers, so frequent calls
 * neither compile nor allocate them again. Most operations push their operands under a StackGuard,
 * run protected and read the result before the guard goes out of scope.
 */
#include "luabind/LuaFunction.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "luabind/LuaError.h"
#include "luabind/LuaTraceback.h"
#include "luabind/StackGuard.h"
#include "luabind/ValueMarshal.h"

namespace luabind {
namespace {

// Message handler for pcall: it runs before the stack unwinds, the only moment when the failing
// frames can still be listed. Error values that are not strings are described first, through
// __tostring if that yields a string, otherwise by type, as in "(error object is nil)".
int Traceback(lua_State* L) {
  const char* message = lua_tostring(L, 1);
  if (!message) {
    if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1))
      message = lua_tostring(L, -1);
    else
      message =
          lua_isboolean(L, 1) || lua_isnil(L, 1)
              ? lua_pushfstring(L, "(error object is %s)", lua_toboolean(L, 1) ? "true" : luaL_typename(L, 1))
              : lua_pushfstring(L, "%s: %p", luaL_typename(L, 1), lua_topointer(L, 1));
  }
  // Level 1 leaves this handler itself out of the trace.
  luaL_traceback(L, L, message, 1);
  return 1;
}

// Protected bodies: arguments on their own stack, so a raising metamethod unwinds to the pcall.
int GetFieldBody(lua_State* L) {
  lua_gettable(L, 1);
  return 1;
}

int SetFieldBody(lua_State* L) {
  lua_settable(L, 1);
  return 0;
}

// Walks a dotted path from the globals. For "a.b" it looks up "a", moves start to 2, finds no
// further dot and returns the field "b". A step through anything but a table gives nil instead of
// an error.
int GetPathBody(lua_State* L) {
  std::size_t size = 0;
  const char* path = lua_tolstring(L, 1, &size);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  std::size_t start = 0;
  // Equality is allowed so that a path ending in a dot still looks up its empty last part.
  while (start <= size) {
    if (!lua_istable(L, -1)) {
      lua_pushnil(L);
      return 1;
    }
    const char* dot = static_cast<const char*>(std::memchr(path + start, '.', size - start));
    std::size_t end = dot ? static_cast<std::size_t>(dot - path) : size;
    lua_pushlstring(L, path + start, end - start);
    lua_gettable(L, -2);
    if (!dot) return 1;
    start = end + 1;
  }
  return 1;
}

// Turns a relative index into one that stays correct after further pushes: with 5 values on the
// stack, -1 becomes 5. Positive indices and pseudo-indices such as the registry are already fixed.
int AbsoluteIndex(lua_State* L, int index) {
  return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
}

// Called under the pcall, so a raising __index is caught like the method's own errors. One per
// method name (an upvalue, so nothing is interned per call) and argument count: fixed-argument
// functions run faster than a vararg one. The method is looked up at every call, so a replaced
// one is called from the next event on.
constexpr const char* kMethodCallerFactory = R"lua(
local name, count = ...
if count == 0 then
  return function(self)
    local f = self[name]
    if type(f) ~= "function" then return false end
    f(self) return true
  end
elseif count == 1 then
  return function(self, a)
    local f = self[name]
    if type(f) ~= "function" then return false end
    f(self, a) return true
  end
elseif count == 2 then
  return function(self, a, b)
    local f = self[name]
    if type(f) ~= "function" then return false end
    f(self, a, b) return true
  end
end
return function(self, ...)
  local f = self[name]
  if type(f) ~= "function" then return false end
  f(self, ...) return true
end
)lua";

// The loop of CallMethodOnEach, one per argument count; the lookup runs under xpcall like the
// call, so a raising __index is reported like a raising method.
constexpr const char* kEachCallerFactory = R"lua(
local traceback, count = ...
local xpcall, type = xpcall, type
if count == 0 then
  local function call(self, name)
    local f = self[name]
    if type(f) == "function" then f(self) end
  end
  return function(list, n, name, failed)
    for i = 1, n do
      local ok, err = xpcall(call, traceback, list[i], name)
      if not ok then failed(err) end
    end
  end
elseif count == 1 then
  local function call(self, name, a)
    local f = self[name]
    if type(f) == "function" then f(self, a) end
  end
  return function(list, n, name, failed, a)
    for i = 1, n do
      local ok, err = xpcall(call, traceback, list[i], name, a)
      if not ok then failed(err) end
    end
  end
end
local function call(self, name, a, b)
  local f = self[name]
  if type(f) == "function" then f(self, a, b) end
end
return function(list, n, name, failed, a, b)
  for i = 1, n do
    local ok, err = xpcall(call, traceback, list[i], name, a, b)
    if not ok then failed(err) end
  end
end
)lua";

// The traceback handler and the method caller for `name` and `count` arguments, made once per
// state (pushing a C function or compiling a chunk allocates).
void PushTracebackHandler(lua_State* L, StateToken& token) {
  if (token.tracebackRef == LUA_NOREF) {
    lua_pushcfunction(L, &Traceback);
    token.tracebackRef = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, token.tracebackRef);
}

int MethodCallerRef(lua_State* L, StateToken& token, const char* name, int count) {
  // 3 stands for three or more, so calls with 3 and 5 arguments share the vararg caller of that
  // name.
  count = count < 3 ? count : 3;
  auto& callers = token.methodCallers;
  // Events come in runs of one name (one event to many components): the last one first.
  if (token.lastCaller < callers.size()) {
    const StateToken::MethodCaller& last = callers[token.lastCaller];
    if (last.count == count && std::strcmp(last.name.c_str(), name) == 0) return last.ref;
  }
  for (std::size_t i = 0; i < callers.size(); ++i)
    if (callers[i].count == count && std::strcmp(callers[i].name.c_str(), name) == 0) {
      token.lastCaller = i;
      return callers[i].ref;
    }
  if (token.callerFactoryRef == LUA_NOREF) {
    // The chunk is fixed text in this file, so a failure here is treated as fatal and not as a
    // script error.
    if (luaL_loadstring(L, kMethodCallerFactory) != 0) std::abort();
    token.callerFactoryRef = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, token.callerFactoryRef);
  lua_pushstring(L, name);
  lua_pushinteger(L, count);
  if (lua_pcall(L, 2, 1, 0) != 0) std::abort();
  // luaL_ref pops the new caller and keeps it in the registry. Entries are not removed here, so
  // the list grows by one for each new pair of name and argument count.
  callers.push_back({name, count, luaL_ref(L, LUA_REGISTRYINDEX)});
  token.lastCaller = callers.size() - 1;
  return callers.back().ref;
}

// Leaves two values, the handler below the caller; CallMethod depends on that order to find the
// handler's index.
void PushMethodCaller(lua_State* L, StateToken& token, const char* name, int count) {
  PushTracebackHandler(L, token);
  lua_rawgeti(L, LUA_REGISTRYINDEX, MethodCallerRef(L, token, name, count));
}

int EachCallerRef(lua_State* L, StateToken& token, int count) {
  // Indexes a small array, so the count must already have been checked to lie between 0 and 2.
  int& ref = token.eachCallerRefs[count];
  if (ref != LUA_NOREF) return ref;
  if (luaL_loadstring(L, kEachCallerFactory) != 0) std::abort();
  // Handler and count are the factory's two arguments. The loop keeps the handler as an upvalue
  // and passes it to xpcall for each element.
  PushTracebackHandler(L, token);
  lua_pushinteger(L, count);
  if (lua_pcall(L, 2, 1, 0) != 0) std::abort();
  ref = luaL_ref(L, LUA_REGISTRYINDEX);
  return ref;
}

// What the loop calls with each failure; native errors stay on this side of the boundary.
int ReportEachFailure(lua_State* L) {
  // Points to the function object given to CallMethodOnEach, which is only borrowed; the closure
  // must not be called after that method returns.
  auto* failed = static_cast<const std::function<void(const std::string&)>*>(lua_touserdata(L, lua_upvalueindex(1)));
  const char* text = lua_tostring(L, 1);
  try {
    (*failed)(text ? text : "unknown Lua error");
  } catch (...) {
  }
  return 0;
}

engine::Status RunProtected(lua_State* L, lua_CFunction body, int argc, int resultCount) {
  lua_pushcfunction(L, body);
  // Moves the body below its arguments: with argc 2, table, key, body becomes body, table, key.
  lua_insert(L, -argc - 1);
  return ProtectedCall(L, argc, resultCount);
}

}  // namespace

// Expects the function and its arguments on top of the stack and replaces them with the results,
// or with nothing on failure. With 5 values and argc 2 the function is at 3; the handler takes
// that place, and removing it afterwards lets the results start at 3.
engine::Status ProtectedCall(lua_State* L, int argc, int resultCount) {
  int functionIndex = lua_gettop(L) - argc;
  lua_pushcfunction(L, &Traceback);
  lua_insert(L, functionIndex);
  engine::Status result;
  if (lua_pcall(L, argc, resultCount, functionIndex) != 0) {
    result = engine::Fail(lua_tostring(L, -1) ? lua_tostring(L, -1) : "unknown Lua error");
    lua_pop(L, 1);
  }
  lua_remove(L, functionIndex);
  return result;
}

engine::Status ProtectedGetField(lua_State* L, int tableIndex, const std::string& key) {
  // The table is copied before the key is pushed, while a relative tableIndex still points at it.
  // On success the value is left on top.
  lua_pushvalue(L, tableIndex);
  lua_pushlstring(L, key.data(), key.size());
  return RunProtected(L, &GetFieldBody, 2, 1);
}

engine::Status ProtectedSetField(lua_State* L, int tableIndex, const std::string& key, int valueIndex) {
  // Fixed before the two pushes below, which would otherwise make -1 mean the key. The original
  // value stays on the stack.
  int value = AbsoluteIndex(L, valueIndex);
  lua_pushvalue(L, tableIndex);
  lua_pushlstring(L, key.data(), key.size());
  lua_pushvalue(L, value);
  return RunProtected(L, &SetFieldBody, 3, 0);
}

engine::Status ProtectedGetPath(lua_State* L, const std::string& path) {
  lua_pushlstring(L, path.data(), path.size());
  return RunProtected(L, &GetPathBody, 1, 1);
}

LuaRef::~LuaRef() {
  // Once the state is closed its registry is gone too, so there is nothing to release.
  if (alive()) luaL_unref(token_->L, LUA_REGISTRYINDEX, ref_);
}

bool LuaRef::Push(lua_State* L) const {
  if (!alive()) return false;
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  return true;
}

// References a copy, so the value at index stays where it is. The caller owns the returned
// reference and must hand it to a LuaRef or release it.
int LuaRef::Take(lua_State* L, int index) {
  lua_pushvalue(L, index);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

// Returns all results in order and throws LuaError if the function fails. A closed state gives an
// empty list, the same as a function that returns nothing.
std::vector<engine::Value> LuaFunction::Invoke(const std::vector<engine::Value>& args) const {
  if (!alive()) {
    engine::Log::Warning("LuaFunction>> called after its Lua state was closed; ignored");
    return {};
  }
  lua_State* L = token()->L;
  StackGuard guard(L);
  Push();
  for (auto& a : args) PushValue(L, a);
  if (auto called = ProtectedCall(L, static_cast<int>(args.size()), LUA_MULTRET); !called)
    throw LuaError(called.error());
  std::vector<engine::Value> out;
  // ProtectedCall has removed function and handler, so everything above the guard's base is a
  // result.
  for (int i = guard.base() + 1; i <= lua_gettop(L); ++i) out.push_back(ReadValue(L, i));
  return out;
}

// Cheaper than Invoke for callbacks whose results are not needed: it uses the cached handler,
// discards results and reports failure by status. A closed state counts as success.
engine::Status LuaFunction::Run(const engine::Value* args, int count) const {
  if (!alive()) return {};
  lua_State* L = token()->L;
  StackGuard guard(L);
  PushTracebackHandler(L, *token());
  int handler = lua_gettop(L);
  Push();
  for (int i = 0; i < count; ++i) PushValue(L, args[i]);
  if (lua_pcall(L, count, 0, handler) != 0)
    return engine::Fail(lua_tostring(L, -1) ? lua_tostring(L, -1) : "unknown Lua error");
  return {};
}

// Hands the text of a failure from Invoke to RaiseLuaError; the list is empty if that returns.
std::vector<engine::Value> LuaFunction::Call(const std::vector<engine::Value>& args) {
  try {
    return Invoke(args);
  } catch (const std::exception& e) {
    RaiseLuaError(e.what());
    return {};
  }
}

std::shared_ptr<LuaFunction> LuaTable::GetFunction(const std::string& name) const {
  if (!alive()) return nullptr;
  lua_State* L = token()->L;
  StackGuard guard(L);
  Push();
  if (auto found = ProtectedGetField(L, -1, name); !found) throw LuaError(found.error());
  // A table made callable by __call does not count as a function here. An absent field gives null
  // as well, while a raising __index throws.
  if (!lua_isfunction(L, -1)) return nullptr;
  return std::make_shared<LuaFunction>(token(), Take(L, -1));
}

engine::Value LuaTable::Get(const std::string& name) const {
  if (!alive()) return {};
  lua_State* L = token()->L;
  StackGuard guard(L);
  Push();
  if (auto found = ProtectedGetField(L, -1, name); !found) throw LuaError(found.error());
  return ReadValue(L, -1);
}

// Calls the named method with the table as self. A missing method is not a failure: the status is
// success and found is false, as the Lua caller returns whether it found a function.
engine::Status LuaTable::CallMethod(const char* name, const engine::Value* args, int count, bool* found) const {
  if (found) *found = false;
  if (!alive()) return {};
  lua_State* L = token()->L;
  StackGuard guard(L);
  PushMethodCaller(L, *token(), name, count);
  // The caller is on top and the handler directly below it.
  int handler = lua_gettop(L) - 1;
  Push();
  for (int i = 0; i < count; ++i) PushValue(L, args[i]);
  // Self is one argument more than count. The single result is the caller's found flag, so what
  // the method itself returns is dropped.
  if (lua_pcall(L, count + 1, 1, handler) != 0) {
    // Only a call that ran can fail past the lookup; a raising __index counts as found too.
    if (found) *found = true;
    return engine::Fail(lua_tostring(L, -1) ? lua_tostring(L, -1) : "unknown Lua error");
  }
  if (found) *found = lua_toboolean(L, -1) != 0;
  return {};
}

// Crosses into Lua once for the whole list. Each element runs under its own xpcall, so one failing
// method is reported through failed and the rest still run.
engine::Status LuaTable::CallMethodOnEach(const std::vector<const LuaTable*>& tables, const char* name,
                                          const engine::Value* args, int count,
                                          const std::function<void(const std::string&)>& failed) {
  const LuaTable* first = nullptr;
  for (const LuaTable* t : tables)
    if (t && t->alive()) {
      first = t;
      break;
    }
  if (!first) return {};
  // Must come before EachCallerRef, which uses count as an array index.
  if (count < 0 || count > 2) return engine::Fail("CallMethodOnEach takes at most two arguments");
  StateToken& token = *first->token();
  lua_State* L = token.L;
  StackGuard guard(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, EachCallerRef(L, token, count));
  lua_createtable(L, static_cast<int>(tables.size()), 0);
  int n = 0;
  for (const LuaTable* t : tables)
    if (t && t->token().get() == &token && t->Push(L)) lua_rawseti(L, -2, ++n);
  lua_pushinteger(L, n);
  lua_pushstring(L, name);
  lua_pushlightuserdata(L, const_cast<std::function<void(const std::string&)>*>(&failed));
  lua_pushcclosure(L, &ReportEachFailure, 1);
  for (int i = 0; i < count; ++i) PushValue(L, args[i]);
  // The four fixed arguments are list, n, name and the failure callback. No handler is needed, as
  // the xpcall in the loop already adds the traceback.
  if (lua_pcall(L, 4 + count, 0, 0) != 0)
    return engine::Fail(lua_tostring(L, -1) ? lua_tostring(L, -1) : "unknown Lua error");
  return {};
}

// Compares the direct metatable by identity, so a table whose metatable merely inherits from cls
// does not match. Tables of different states cannot be compared and give false.
bool LuaTable::HasMetatable(const LuaTable& cls) const {
  if (!alive() || !cls.alive() || token() != cls.token()) return false;
  lua_State* L = token()->L;
  StackGuard guard(L);
  Push();
  if (!lua_getmetatable(L, -1)) return false;
  cls.Push();
  return lua_rawequal(L, -1, -2) != 0;
}

void LuaTable::Set(const std::string& name, const engine::Value& value) const {
  if (!alive()) return;
  lua_State* L = token()->L;
  StackGuard guard(L);
  Push();
  PushValue(L, value);
  // The table is at -2 and the value at -1. The write honours __newindex, and an error raised
  // there is thrown as LuaError.
  if (auto written = ProtectedSetField(L, -2, name, -1); !written) throw LuaError(written.error());
}

}  // namespace luabind
