/*
 * Owns a Lua virtual machine and moves scripts and values between it and the engine. The
 * constructor opens the libraries and swaps in its own module search and chunk loading, BindAll
 * adds the registry's classes and logging, and Start runs the start-up script. Code from DoString,
 * DoFile, `require` and the scripts' own load functions obeys one mode flag kept in the Lua
 * registry, where the C callbacks also find the file loader. Dispose closes the machine and marks
 * the token shared with every LuaFunction and LuaTable, which may outlive it.
 */
#include "luabind/LuaState.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cstring>
#include <utility>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "luabind/ClassBinder.h"
#include "luabind/LuaError.h"
#include "luabind/LuaFileLoader.h"
#include "luabind/LuaPrelude.h"
#include "luabind/LuaTraceback.h"
#include "luabind/StackGuard.h"
#include "luabind/ValueMarshal.h"

namespace luabind {
namespace {

// Registry slots through which SetLoader and SetBytecodeAllowed reach the C functions below, which
// are handed a lua_State and no LuaState.
constexpr const char* kLoaderKey = "sprout.luabind.loader";
constexpr const char* kModeKey = "sprout.luabind.mode";

// Null when no loader was set: the slot then reads nil, or holds a null light userdata, and
// lua_touserdata gives null for both.
LuaFileLoader* LoaderOf(lua_State* L) {
  lua_getfield(L, LUA_REGISTRYINDEX, kLoaderKey);
  auto* loader = static_cast<LuaFileLoader*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return loader;
}

// "t" (source text only) unless the state accepts precompiled chunks.
const char* LoadModeOf(lua_State* L) {
  // An unset slot reads nil, which converts to false, so the answer is "t" even before the flag is
  // first written.
  lua_getfield(L, LUA_REGISTRYINDEX, kModeKey);
  bool binary = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return binary ? "bt" : "t";
}

// Leaves exactly one value on the stack either way: the compiled function when the status is 0,
// otherwise a message.
int LoadChunk(lua_State* L, const std::string& source, const std::string& chunkName) {
  int status = luaL_loadbufferx(L, source.data(), source.size(), chunkName.c_str(), LoadModeOf(L));
  // Precompiled chunks begin with the first byte of LUA_SIGNATURE. For such a source the library's
  // message is popped before the clearer one is pushed, keeping the single-value result.
  if (status != 0 && !source.empty() && source[0] == LUA_SIGNATURE[0]) {
    lua_pop(L, 1);
    lua_pushfstring(L, "%s: a precompiled (binary) chunk is refused; scripts load as source text",
                    chunkName.c_str());
  }
  return status;
}

// Scripts' own load/loadstring/loadfile (upvalue 1) obey the state's mode too: while precompiled
// chunks are refused, the mode argument (its position is upvalue 2) is forced to "t".
int LoadTextOnly(lua_State* L) {
  // Worked example: load("x") has one argument and modeAt 3, so the stack grows to ("x", nil, nil)
  // and slot 3 becomes "t". Arguments past the mode, such as an environment in slot 4, stay where
  // they are. When precompiled chunks are allowed the arguments pass through unchanged.
  if (std::strcmp(LoadModeOf(L), "t") == 0) {
    int modeAt = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
    if (lua_gettop(L) < modeAt) lua_settop(L, modeAt);
    lua_pushliteral(L, "t");
    lua_replace(L, modeAt);
  }
  // The original function goes beneath its arguments, as lua_call expects. The call consumes all
  // of them, so whatever is left on the stack is its results.
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// The stock dofile takes no mode, so it is rebuilt on the state's mode.
int DoFileTextOnly(lua_State* L) {
  const char* name = luaL_optstring(L, 1, nullptr);
  // Fixes the height at one, padding with nil when no name was given, so the chunk's results start
  // at slot 2 and the count returned is the top minus one.
  lua_settop(L, 1);
  if (luaL_loadfilex(L, name, LoadModeOf(L)) != 0) return lua_error(L);
  lua_call(L, 0, LUA_MULTRET);
  return lua_gettop(L) - 1;
}

// Must run after luaL_openlibs, because each stock function is read from the globals and kept as
// the wrapper's first upvalue before its name is overwritten.
void InstallLoadModes(lua_State* L) {
  const std::pair<const char*, int> loaders[] = {{"load", 3}, {"loadstring", 3}, {"loadfile", 2}};
  for (auto [name, modeAt] : loaders) {
    lua_getglobal(L, name);
    lua_pushinteger(L, modeAt);
    lua_pushcclosure(L, &LoadTextOnly, 2);
    lua_setglobal(L, name);
  }
  lua_pushcfunction(L, &DoFileTextOnly);
  lua_setglobal(L, "dofile");
}

// The level is a template argument, so each instance is a plain lua_CFunction that needs no
// upvalue to know where it logs.
template <engine::LogLevel Level>
int LogThunk(lua_State* L) {
  int n = lua_gettop(L);
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  // Arguments are read by absolute index, because the buffer may keep pieces of its own on top of
  // the stack. `tostring` is looked up for each argument, so __tostring and a script's replacement
  // both apply.
  for (int i = 1; i <= n; ++i) {
    if (i > 1) luaL_addchar(&buffer, '\t');
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    luaL_addvalue(&buffer);
  }
  luaL_pushresult(&buffer);
  // The pointer belongs to the Lua string on top of the stack, which must stay there until the
  // text has been logged.
  const char* text = lua_tostring(L, -1);
  // A script reporting a failure with its traceback (a coroutine that died) is a Lua error the
  // runtime gives up on, reported with its frames like the others.
  if (Level == engine::LogLevel::Exception && std::strstr(text, "stack traceback:"))
    RaiseLuaError(text);
  else
    engine::Log::Write(Level, text);
  return 0;
}

// The engine's frame number, so the coroutine helpers know which frame a wait began in.
int FrameCountThunk(lua_State* L) {
  engine::Engine* engine = engine::Engine::Current();
  lua_pushnumber(L, engine ? static_cast<double>(engine->time().frameCount) : 0);
  return 1;
}

// Finds and compiles a module; 1 with the chunk pushed, 0 with a "not found" note, -1 with an error.
int LoadModule(lua_State* L) {
  // Relies on LoaderSearcher having checked that argument 1 is a string.
  std::string path = LuaFileLoader::ModuleToPath(lua_tostring(L, 1));
  LuaFileLoader* loader = LoaderOf(L);
  std::optional<std::string> source = loader ? loader->ReadFile(path) : std::nullopt;
  if (!source) {
    lua_pushfstring(L, "\n\tno file '%s' in the Lua loader", path.c_str());
    return 0;
  }
  // The "@" tells Lua that the name is a file, so messages and tracebacks show it as path:line,
  // the form LuaLevelAsFrame parses. A path "Comm/Main" becomes "@Comm/Main.lua".
  std::string chunk = "@" + path + (path.ends_with(".lua") ? "" : ".lua");
  return LoadChunk(L, *source, chunk) == 0 ? 1 : -1;
}

// package.loaders entry: modules come from the current file loader only.
int LoaderSearcher(lua_State* L) {
  luaL_checkstring(L, 1);
  int status = LoadModule(L);
  // Both 1 and 0 leave one value to return: `require` runs a function as the module's loader and
  // adds a string to its "module not found" message. A compile error is raised instead, which ends
  // the search.
  return status < 0 ? lua_error(L) : 1;
}

// Replaces package.loaders with a two-entry list, which drops the stock searches through
// package.path and package.cpath. The stack is package, old list, new list when the field is set,
// hence index -3; the final pop removes the first two.
void InstallSearcher(lua_State* L) {
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "loaders");
  lua_rawgeti(L, -1, 1);  // keep package.preload
  lua_newtable(L);
  lua_insert(L, -2);
  lua_rawseti(L, -2, 1);
  lua_pushcfunction(L, &LoaderSearcher);
  lua_rawseti(L, -2, 2);
  lua_setfield(L, -3, "loaders");
  lua_pop(L, 2);
}

// A native type that crosses into Lua without a script name would arrive as nil; name every
// member that mentions one so the registration is fixed rather than the script puzzled.
void CollectUnregistered(const engine::Registry& registry, const engine::TypeDesc& type,
                         const std::string& where, std::vector<std::string>& out) {
  // Containers are checked through their element type, at any depth, and reported under the same
  // member.
  if (type.element) CollectUnregistered(registry, *type.element, where, out);
  bool handle = type.kind == engine::TypeKind::Object || type.kind == engine::TypeKind::Asset;
  // A descriptor whose type is void names no particular class, so there is nothing to look up.
  if (handle && type.cppType != typeid(void) && !registry.Find(type.cppType))
    out.push_back(fmt::format("{} ({})", where, type.cppType.name()));
  // An enum registered under no name (or after its first user) is described by its C++ name.
  if (type.kind == engine::TypeKind::Enum && !registry.FindEnum(type.className))
    out.push_back(fmt::format("{} ({})", where, type.className));
}

// Gathers every offending member before throwing, so one run lists them all. BindAll calls it
// first, so a failure leaves nothing bound.
void CheckScriptTypes(const engine::Registry& registry) {
  std::vector<std::string> missing;
  auto overloads = [&](const std::vector<engine::Overload>& list, const std::string& where) {
    for (const engine::Overload& o : list) {
      CollectUnregistered(registry, o.result, where, missing);
      for (const engine::TypeDesc& p : o.params) CollectUnregistered(registry, p, where, missing);
    }
  };
  for (const engine::ClassInfo* cls : registry.classes()) {
    for (const engine::FieldInfo& f : cls->fields)
      CollectUnregistered(registry, f.type, cls->name + "." + f.name, missing);
    for (const engine::MethodInfo& m : cls->methods) overloads(m.overloads, cls->name + "." + m.name);
    overloads(cls->constructors, cls->name + ".New");
  }
  if (!missing.empty())
    throw LuaError(
        fmt::format("types without a script name cross into Lua at: {}", fmt::join(missing, ", ")));
}

}  // namespace

// The libraries must be open before the searcher and the load wrappers are installed, since both
// modify what luaL_openlibs created. The token is filled in before the context is installed and is
// shared, so references can still ask whether the state is open after this object is gone.
LuaState::LuaState() : context_(std::make_unique<BindingContext>()) {
  L_ = luaL_newstate();
  if (!L_) throw LuaError("cannot create a Lua state (out of memory)");
  luaL_openlibs(L_);
  context_->token = std::make_shared<StateToken>();
  context_->token->L = L_;
  context_->token->open = true;
  BindingContext::Install(L_, context_.get());
  InstallSearcher(L_);
  InstallLoadModes(L_);
  SetBytecodeAllowed(false);
}

// Closing happens in the destructor body, while context_ still exists; finalizers run by lua_close
// may need it, as the state was given only a raw pointer to it.
LuaState::~LuaState() { Dispose(); }

void LuaState::BindAll(const engine::Registry& registry) {
  CheckScriptTypes(registry);
  ClassBinder(L_, *context_).BindAll(registry);
  ClassBinder::PushTablePath(L_, "Engine.Log");
  const std::pair<const char*, lua_CFunction> logs[] = {
      {"Info", &LogThunk<engine::LogLevel::Info>},
      {"Warning", &LogThunk<engine::LogLevel::Warning>},
      {"Error", &LogThunk<engine::LogLevel::Error>},
      {"Exception", &LogThunk<engine::LogLevel::Exception>}};
  for (auto& [name, fn] : logs) {
    lua_pushcfunction(L_, fn);
    lua_setfield(L_, -2, name);
  }
  lua_pop(L_, 1);
  ClassBinder::PushTablePath(L_, "Engine");
  lua_pushcfunction(L_, &FrameCountThunk);
  lua_setfield(L_, -2, "FrameCount");
  lua_pop(L_, 1);
  // Scripts' output belongs in the run's log (and its log file), not on a bare stdout.
  lua_pushcfunction(L_, &LogThunk<engine::LogLevel::Info>);
  lua_setglobal(L_, "print");
  if (luaL_loadbuffer(L_, kValueTypesScript, std::strlen(kValueTypesScript), "=luabind.valuetypes") != 0)
    throw LuaError(lua_tostring(L_, -1));
  // The metatables become the script's arguments, in array order, above the compiled chunk.
  // valueMetaRef must hold kValueMetaCount entries, or the call would take the wrong stack slot
  // for the function.
  for (int ref : context_->valueMetaRef) lua_rawgeti(L_, LUA_REGISTRYINDEX, ref);
  if (auto called = ProtectedCall(L_, kValueMetaCount, 0); !called) throw LuaError(called.error());
}

void LuaState::Start() {
  if (started_) return;
  // Set before the script runs, so a call to Start made from within it returns at once. It also
  // stays set if the script throws.
  started_ = true;
  DoString(kStartScript, "=luabind.start");
}

// The pointer is kept twice: the member serves DoFile, the registry slot serves `require`. With
// null, DoFile throws and the module search reports no file.
void LuaState::SetLoader(LuaFileLoader* loader) {
  loader_ = loader;
  if (!L_) return;
  lua_pushlightuserdata(L_, loader);
  lua_setfield(L_, LUA_REGISTRYINDEX, kLoaderKey);
}

void LuaState::SetBytecodeAllowed(bool allowed) {
  if (!L_) return;
  lua_pushboolean(L_, allowed);
  lua_setfield(L_, LUA_REGISTRYINDEX, kModeKey);
}

// `base` is the stack height before the chunk was pushed. The call replaces the chunk with its
// results, so they fill base + 1 up to the top: with base 2 and three results, slots 3 to 5. A
// value that cannot be converted is reported as a LuaError carrying the chunk's name.
std::vector<engine::Value> LuaState::runLoaded(int base, const std::string& chunkName) {
  if (auto called = ProtectedCall(L_, 0, LUA_MULTRET); !called) throw LuaError(called.error());
  std::vector<engine::Value> out;
  try {
    for (int i = base + 1; i <= lua_gettop(L_); ++i) out.push_back(ReadValue(L_, i));
  } catch (const std::exception& e) {
    throw LuaError(fmt::format("{}: {}", chunkName, e.what()));
  }
  return out;
}

std::vector<engine::Value> LuaState::DoString(const std::string& chunk, const std::string& chunkName) {
  if (!L_) throw LuaError("the Lua state is closed");
  StackGuard guard(L_);
  if (LoadChunk(L_, chunk, chunkName) != 0) throw LuaError(lua_tostring(L_, -1));
  return runLoaded(guard.base(), chunkName);
}

std::vector<engine::Value> LuaState::DoFile(const std::string& fileName) {
  if (!L_) throw LuaError("the Lua state is closed");
  // An empty file still yields a value and runs as an empty chunk; only an absent optional counts
  // as missing.
  std::optional<std::string> source = loader_ ? loader_->ReadFile(fileName) : std::nullopt;
  if (!source) throw LuaError(fmt::format("cannot open {}: not found by the Lua loader", fileName));
  std::string name = fileName.ends_with(".lua") ? fileName : fileName + ".lua";
  return DoString(*source, "@" + name);
}

std::shared_ptr<LuaTable> LuaState::Require(const std::string& moduleName) {
  if (!L_) throw LuaError("the Lua state is closed");
  StackGuard guard(L_);
  if (auto found = ProtectedGetPath(L_, "require"); !found) throw LuaError(found.error());
  lua_pushstring(L_, moduleName.c_str());
  if (auto called = ProtectedCall(L_, 1, 1); !called) throw LuaError(called.error());
  // A module that returns nothing makes `require` answer true, so it ends here as null although it
  // loaded and ran.
  if (!lua_istable(L_, -1)) return nullptr;
  return std::make_shared<LuaTable>(token(), LuaRef::Take(L_, -1));
}

bool LuaState::pushPath(const std::string& name) {
  if (auto found = ProtectedGetPath(L_, name); !found) {
    engine::Log::Exception(fmt::format("LuaState>> looking up {}: {}", name, found.error()));
    return false;
  }
  return true;
}

std::shared_ptr<LuaFunction> LuaState::GetFunction(const std::string& name) {
  if (!L_) return nullptr;
  StackGuard guard(L_);
  if (!pushPath(name)) return nullptr;
  // A missing path arrives as nil rather than as a failed lookup, so this type test catches it
  // along with values of other types.
  if (!lua_isfunction(L_, -1)) {
    engine::Log::Warning(fmt::format("LuaState>> Lua function {} not exists", name));
    return nullptr;
  }
  return std::make_shared<LuaFunction>(token(), LuaRef::Take(L_, -1));
}

std::shared_ptr<LuaTable> LuaState::GetTable(const std::string& name) {
  if (!L_) return nullptr;
  StackGuard guard(L_);
  // Unlike GetFunction, a missing or non-table value gives null without a log line; only a lookup
  // that raised is logged.
  if (!pushPath(name) || !lua_istable(L_, -1)) return nullptr;
  return std::make_shared<LuaTable>(token(), LuaRef::Take(L_, -1));
}

std::optional<std::vector<engine::Value>> LuaState::CallFunction(const std::string& name,
                                                                 const std::vector<engine::Value>& args) {
  std::shared_ptr<LuaFunction> fn = GetFunction(name);
  // nullopt means there was no function to call; an empty vector means it ran and returned
  // nothing.
  if (!fn) return std::nullopt;
  return fn->Invoke(args);
}

engine::Value LuaState::GetGlobal(const std::string& name) {
  if (!L_) return {};
  StackGuard guard(L_);
  if (auto found = ProtectedGetPath(L_, name); !found) throw LuaError(found.error());
  return ReadValue(L_, -1);
}

void LuaState::SetGlobal(const std::string& name, const engine::Value& value) {
  if (!L_) return;
  StackGuard guard(L_);
  PushValue(L_, value);
  // The name is passed as one key, unlike the dotted paths GetGlobal accepts. Index -1 is the
  // value just pushed.
  if (auto written = ProtectedSetField(L_, LUA_GLOBALSINDEX, name, -1); !written)
    throw LuaError(written.error());
}

void LuaState::Collect() {
  if (L_) lua_gc(L_, LUA_GCCOLLECT, 0);
}

// The order matters because lua_close runs __gc handlers. With the flag already off, alive() is
// false for any reference they reach, and with L_ null the methods that test it treat the state as
// closed. A second call returns at the first check, so the destructor may follow an explicit
// Dispose.
void LuaState::Dispose() {
  if (!L_) return;
  context_->token->open = false;
  lua_State* L = L_;
  L_ = nullptr;
  lua_close(L);
  context_->token->L = nullptr;
}

}  // namespace luabind
