// Bound calls against hand-written lua_CFunction bindings of the same native class, JIT on and off.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "app/Registration.h"
#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"
#include "luabind/LuaHeaders.h"
#include "luabind/LuaState.h"

namespace {

class Adder : public engine::Component {
 public:
  double value = 0;
  double Add(double a, double b) { return a + b; }
  std::string typeName() const override { return "Adder"; }
};

int HandAdd(lua_State* L) {
  auto* self = *static_cast<Adder**>(luaL_checkudata(L, 1, "HandAdder"));
  lua_pushnumber(L, self->Add(luaL_checknumber(L, 2), luaL_checknumber(L, 3)));
  return 1;
}

int HandIndex(lua_State* L) {
  auto* self = *static_cast<Adder**>(luaL_checkudata(L, 1, "HandAdder"));
  const char* key = luaL_checkstring(L, 2);
  if (std::strcmp(key, "value") == 0) {
    lua_pushnumber(L, self->value);
    return 1;
  }
  lua_getmetatable(L, 1);
  lua_getfield(L, -1, "methods");
  lua_getfield(L, -1, key);
  return 1;
}

int HandNewIndex(lua_State* L) {
  auto* self = *static_cast<Adder**>(luaL_checkudata(L, 1, "HandAdder"));
  if (std::strcmp(luaL_checkstring(L, 2), "value") != 0) return luaL_error(L, "no such member");
  self->value = luaL_checknumber(L, 3);
  return 0;
}

struct Fixture {
  Fixture() {
    app::RegisterAllTypes();
    static bool registered = false;
    if (!registered) {
      registered = true;
      engine::Registry::Global().cls<Adder>("Bench.Adder")
          .base<engine::Component>()
          .field("value", &Adder::value)
          .method("Add", &Adder::Add);
    }
    engine = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
    adder = engine::SceneObject::Create("adder")->AddComponent<Adder>();
    lua = std::make_unique<luabind::LuaState>();
    lua->BindAll(engine::Registry::Global());
    lua->SetGlobal("bound", engine::ObjectRef{adder->id()});
    lua_State* L = lua->L();
    luaL_newmetatable(L, "HandAdder");
    lua_newtable(L);
    lua_pushcfunction(L, &HandAdd);
    lua_setfield(L, -2, "Add");
    lua_setfield(L, -2, "methods");
    lua_pushcfunction(L, &HandIndex);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &HandNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_pop(L, 1);
    *static_cast<Adder**>(lua_newuserdata(L, sizeof(Adder*))) = adder;
    luaL_getmetatable(L, "HandAdder");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "hand");
    lua->DoString(R"(
      function CallLoop(o, n) local s = 0 for i = 1, n do s = s + o:Add(i, 1) end return s end
      function PropLoop(o, n) for i = 1, n do o.value = o.value + 1 end return o.value end
    )");
  }
  void jit(bool on) {
    luaJIT_setmode(lua->L(), 0, LUAJIT_MODE_ENGINE | (on ? LUAJIT_MODE_ON : LUAJIT_MODE_OFF));
  }
  void loop(const char* function, const char* object, int n) {
    lua_State* L = lua->L();
    lua_getglobal(L, function);
    lua_getglobal(L, object);
    lua_pushnumber(L, n);
    lua_call(L, 2, 1);
    lua_pop(L, 1);
  }
  std::unique_ptr<engine::Engine> engine;
  Adder* adder = nullptr;
  std::unique_ptr<luabind::LuaState> lua;
};

constexpr int kInner = 1000;

void Run(benchmark::State& state, const char* function, const char* object, bool jit) {
  Fixture f;
  f.jit(jit);
  for (auto _ : state) f.loop(function, object, kInner);
  state.SetItemsProcessed(state.iterations() * kInner);
}

void BM_MethodHand_Jit(benchmark::State& s) { Run(s, "CallLoop", "hand", true); }
void BM_MethodBound_Jit(benchmark::State& s) { Run(s, "CallLoop", "bound", true); }
void BM_MethodHand_Interp(benchmark::State& s) { Run(s, "CallLoop", "hand", false); }
void BM_MethodBound_Interp(benchmark::State& s) { Run(s, "CallLoop", "bound", false); }
void BM_PropertyHand_Jit(benchmark::State& s) { Run(s, "PropLoop", "hand", true); }
void BM_PropertyBound_Jit(benchmark::State& s) { Run(s, "PropLoop", "bound", true); }
void BM_PropertyHand_Interp(benchmark::State& s) { Run(s, "PropLoop", "hand", false); }
void BM_PropertyBound_Interp(benchmark::State& s) { Run(s, "PropLoop", "bound", false); }

BENCHMARK(BM_MethodHand_Jit);
BENCHMARK(BM_MethodBound_Jit);
BENCHMARK(BM_MethodHand_Interp);
BENCHMARK(BM_MethodBound_Interp);
BENCHMARK(BM_PropertyHand_Jit);
BENCHMARK(BM_PropertyBound_Jit);
BENCHMARK(BM_PropertyHand_Interp);
BENCHMARK(BM_PropertyBound_Interp);

}  // namespace

BENCHMARK_MAIN();
