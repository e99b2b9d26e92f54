#include "luabind/LuaFunction.h"

#include "engine/core/Log.h"
#include "luabind/LuaError.h"
#include "luabind/ValueMarshal.h"

namespace luabind {
namespace {

int Traceback(lua_State* L) {
  const char* message = lua_tostring(L, 1);
  if (!message) {
    if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1))
      message = lua_tostring(L, -1);
    else
      message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
  }
  luaL_traceback(L, L, message, 1);
  return 1;
}

}  // namespace

bool ProtectedCall(lua_State* L, int argc, int resultCount, std::string* error) {
  int functionIndex = lua_gettop(L) - argc;
  lua_pushcfunction(L, &Traceback);
  lua_insert(L, functionIndex);
  int status = lua_pcall(L, argc, resultCount, functionIndex);
  if (status != 0) {
    if (error) *error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "unknown Lua error";
    lua_pop(L, 1);
  }
  lua_remove(L, functionIndex);
  return status == 0;
}

LuaRef::~LuaRef() {
  if (alive()) luaL_unref(token_->L, LUA_REGISTRYINDEX, ref_);
}

bool LuaRef::Push() const {
  if (!alive()) return false;
  lua_rawgeti(token_->L, LUA_REGISTRYINDEX, ref_);
  return true;
}

int LuaRef::Take(lua_State* L, int index) {
  lua_pushvalue(L, index);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

std::vector<engine::Value> LuaFunction::Invoke(const std::vector<engine::Value>& args) const {
  if (!alive()) {
    engine::Log::Warning("LuaFunction>> called after its Lua state was closed; ignored");
    return {};
  }
  lua_State* L = token()->L;
  int base = lua_gettop(L);
  Push();
  for (auto& a : args) PushValue(L, a);
  std::string error;
  if (!ProtectedCall(L, static_cast<int>(args.size()), LUA_MULTRET, &error)) throw LuaError(error);
  std::vector<engine::Value> out;
  int top = lua_gettop(L);
  try {
    for (int i = base + 1; i <= top; ++i) out.push_back(ReadValue(L, i));
  } catch (...) {
    lua_settop(L, base);
    throw;
  }
  lua_settop(L, base);
  return out;
}

std::vector<engine::Value> LuaFunction::Call(const std::vector<engine::Value>& args) {
  try {
    return Invoke(args);
  } catch (const std::exception& e) {
    engine::Log::Exception(e.what());
    return {};
  }
}

std::shared_ptr<LuaFunction> LuaTable::GetFunction(const std::string& name) const {
  if (!Push()) return nullptr;
  lua_State* L = token()->L;
  lua_getfield(L, -1, name.c_str());
  std::shared_ptr<LuaFunction> fn;
  if (lua_isfunction(L, -1)) fn = std::make_shared<LuaFunction>(token(), Take(L, -1));
  lua_pop(L, 2);
  return fn;
}

engine::Value LuaTable::Get(const std::string& name) const {
  if (!Push()) return {};
  lua_State* L = token()->L;
  int base = lua_gettop(L) - 1;
  lua_getfield(L, -1, name.c_str());
  engine::Value out;
  try {
    out = ReadValue(L, -1);
  } catch (...) {
    lua_settop(L, base);
    throw;
  }
  lua_settop(L, base);
  return out;
}

void LuaTable::Set(const std::string& name, const engine::Value& value) const {
  if (!Push()) return;
  lua_State* L = token()->L;
  PushValue(L, value);
  lua_setfield(L, -2, name.c_str());
  lua_pop(L, 1);
}

}  // namespace luabind
