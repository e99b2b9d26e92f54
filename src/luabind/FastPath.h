// Typed Lua thunks for members whose parameters and results are plain numbers or booleans. The
// generic path converts every argument to engine::Value and back; these read the Lua stack
// directly. `Bind<T>` registers a class once, in the reflection registry and here, so the binder
// can take the typed thunk where one exists and fall back to the registry otherwise.
#pragma once

#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "engine/reflect/Convert.h"
#include "engine/reflect/Registry.h"
#include "luabind/BindingContext.h"
#include "luabind/ValueMarshal.h"

namespace luabind {

struct FastMember {
  std::string name;
  lua_CFunction method = nullptr;  // upvalues: this FastMember, the BoundClass of self
  int (*get)(lua_State* L, void* self, const FastMember& member) = nullptr;
  bool (*set)(lua_State* L, void* self, int value, const FastMember& member) = nullptr;
  alignas(16) unsigned char data[48] = {};  // member pointers, copied in and out with memcpy
};

class FastPathTable {
 public:
  static FastPathTable& Global();
  FastMember& Add(std::type_index type, const std::string& name);
  const FastMember* Find(std::type_index type, const std::string& name) const;

 private:
  std::map<std::pair<std::type_index, std::string>, FastMember> members_;
};

template <class X>
inline constexpr bool kFastType = std::is_arithmetic_v<std::remove_cvref_t<X>>;

template <class X>
bool FastCheck(lua_State* L, int index) {
  if constexpr (std::is_same_v<std::remove_cvref_t<X>, bool>)
    return lua_type(L, index) <= LUA_TBOOLEAN;
  else
    return lua_type(L, index) == LUA_TNUMBER;
}
template <class X>
const char* FastTypeName() {
  return std::is_same_v<std::remove_cvref_t<X>, bool> ? "bool" : "number";
}
// Integers are range-checked by the registry's converter rules: a number that does not fit
// raises (from a method) or falls back to the generic path (from a field set).
template <class X>
bool FastFits(lua_State* L, int index) {
  using B = std::remove_cvref_t<X>;
  if constexpr (std::is_integral_v<B> && !std::is_same_v<B, bool>)
    return engine::IntegerFrom<B>(lua_tonumber(L, index)).has_value();
  else
    return true;
}
template <class X>
std::remove_cvref_t<X> FastRead(lua_State* L, int index) {
  using B = std::remove_cvref_t<X>;
  if constexpr (std::is_same_v<B, bool>)
    return lua_toboolean(L, index) != 0;
  else if constexpr (std::is_integral_v<B>)
    return engine::RequireInteger<B>(lua_tonumber(L, index));
  else
    return static_cast<B>(lua_tonumber(L, index));
}
template <class X>
void FastPush(lua_State* L, X value) {
  if constexpr (std::is_same_v<std::remove_cvref_t<X>, bool>)
    lua_pushboolean(L, value);
  else
    lua_pushnumber(L, static_cast<lua_Number>(value));
}

template <class T>
T* FastSelf(void* self) {
  if constexpr (std::is_base_of_v<engine::Object, T>)
    return static_cast<T*>(static_cast<engine::Object*>(self));
  else
    return static_cast<T*>(self);
}

template <class T, class Fn, class R, class... A, std::size_t... I>
int FastMethodBody(lua_State* L, ErrorBuffer& error, std::index_sequence<I...>) {
  const auto* member = static_cast<const FastMember*>(lua_touserdata(L, lua_upvalueindex(1)));
  const auto* cls = static_cast<const BoundClass*>(lua_touserdata(L, lua_upvalueindex(2)));
  void* self = CheckSelf(L, 1, cls, member->name.c_str(), error);
  if (!self) return -1;
  constexpr int n = static_cast<int>(sizeof...(A));
  if (lua_gettop(L) != n + 1) {
    error.Format("%s.%s: expected %d arguments, got %d", cls->name(), member->name.c_str(), n,
                 lua_gettop(L) - 1);
    return -1;
  }
  int bad = 0;
  const char* expected = "";
  (void)((FastCheck<A>(L, static_cast<int>(I) + 2) ||
          (bad == 0 && (bad = static_cast<int>(I) + 1, expected = FastTypeName<A>(), true))) &&
         ...);
  if (bad) {
    error.Format("%s.%s: argument %d: expected %s, got %s", cls->name(), member->name.c_str(), bad, expected,
                 LuaTypeName(L, bad + 1));
    return -1;
  }
  Fn fn;
  std::memcpy(&fn, member->data, sizeof fn);
  try {
    T* t = FastSelf<T>(self);
    if constexpr (std::is_void_v<R>) {
      (t->*fn)(FastRead<A>(L, static_cast<int>(I) + 2)...);
      return 0;
    } else {
      FastPush(L, (t->*fn)(FastRead<A>(L, static_cast<int>(I) + 2)...));
      return 1;
    }
  } catch (const std::exception& e) {
    error.Format("%s.%s: %s", cls->name(), member->name.c_str(), e.what());
    return -1;
  }
}

template <class T, class Fn, class R, class... A>
int FastMethodThunk(lua_State* L) {
  ErrorBuffer error;
  int n = FastMethodBody<T, Fn, R, A...>(L, error, std::index_sequence_for<A...>{});
  return n >= 0 ? n : RaiseError(L, error);
}

template <class T, class M>
int FastFieldGet(lua_State* L, void* self, const FastMember& member) {
  M T::*pointer;
  std::memcpy(&pointer, member.data, sizeof pointer);
  FastPush(L, FastSelf<T>(self)->*pointer);
  return 1;
}
template <class T, class M>
bool FastFieldSet(lua_State* L, void* self, int value, const FastMember& member) {
  if (!FastCheck<M>(L, value) || !FastFits<M>(L, value)) return false;
  M T::*pointer;
  std::memcpy(&pointer, member.data, sizeof pointer);
  FastSelf<T>(self)->*pointer = FastRead<M>(L, value);
  return true;
}

template <class T, class G>
int FastPropertyGet(lua_State* L, void* self, const FastMember& member) {
  G getter;
  std::memcpy(&getter, member.data, sizeof getter);
  FastPush(L, (FastSelf<T>(self)->*getter)());
  return 1;
}
template <class T, class G, class S, class V>
bool FastPropertySet(lua_State* L, void* self, int value, const FastMember& member) {
  if (!FastCheck<V>(L, value) || !FastFits<V>(L, value)) return false;
  S setter;
  std::memcpy(&setter, member.data + sizeof(G), sizeof setter);
  (FastSelf<T>(self)->*setter)(FastRead<V>(L, value));
  return true;
}

template <class T>
class Bind {
 public:
  Bind(engine::Registry& registry, const std::string& name) : builder_(registry.cls<T>(name)) {}

  template <class B>
  Bind& base() {
    builder_.template base<B>();
    return *this;
  }

  template <class M>
  Bind& field(const std::string& name, M T::*member) {
    builder_.field(name, member);
    if constexpr (kFastType<M>) {
      FastMember& f = add(name, &member, sizeof member);
      f.get = &FastFieldGet<T, M>;
      if constexpr (!std::is_const_v<M>) f.set = &FastFieldSet<T, M>;
    }
    return *this;
  }

  template <class G>
  Bind& property(const std::string& name, G getter) {
    builder_.property(name, getter);
    using R = decltype((std::declval<T*>()->*getter)());
    if constexpr (kFastType<R>) add(name, &getter, sizeof getter).get = &FastPropertyGet<T, G>;
    return *this;
  }
  template <class G, class V>
  Bind& property(const std::string& name, G getter, void (T::*setter)(V)) {
    builder_.property(name, getter, setter);
    using R = decltype((std::declval<T*>()->*getter)());
    using S = void (T::*)(V);
    if constexpr (kFastType<R> && kFastType<V> && sizeof(G) + sizeof(S) <= sizeof(FastMember::data)) {
      FastMember& f = add(name, &getter, sizeof getter);
      std::memcpy(f.data + sizeof(G), &setter, sizeof setter);
      f.get = &FastPropertyGet<T, G>;
      f.set = &FastPropertySet<T, G, S, V>;
    }
    return *this;
  }

  template <class R, class... A>
  Bind& method(const std::string& name, R (T::*f)(A...), engine::Defaults defaults = {}) {
    bool fast = defaults.empty();
    builder_.method(name, f, std::move(defaults));
    if (fast) addMethod<R (T::*)(A...), R, A...>(name, f);
    return *this;
  }
  template <class R, class... A>
  Bind& method(const std::string& name, R (T::*f)(A...) const, engine::Defaults defaults = {}) {
    bool fast = defaults.empty();
    builder_.method(name, f, std::move(defaults));
    if (fast) addMethod<R (T::*)(A...) const, R, A...>(name, f);
    return *this;
  }
  template <class R, class... A>
  Bind& method(const std::string& name, R (*f)(T&, A...), engine::Defaults defaults = {}) {
    builder_.method(name, f, std::move(defaults));
    return *this;
  }

  template <class F>
  Bind& staticMethod(const std::string& name, F f, engine::Defaults defaults = {}) {
    builder_.staticMethod(name, f, std::move(defaults));
    return *this;
  }
  Bind& doc(std::string text) {
    builder_.doc(std::move(text));
    return *this;
  }
  template <class M>
  Bind& staticField(const std::string& name, M* variable) {
    builder_.staticField(name, variable);
    return *this;
  }
  template <class... A>
  Bind& constructor(engine::Defaults defaults = {}) {
    builder_.template constructor<A...>(std::move(defaults));
    return *this;
  }
  Bind& toString(std::function<std::string(T&)> f) {
    builder_.toString(std::move(f));
    return *this;
  }

 private:
  FastMember& add(const std::string& name, const void* pointer, std::size_t size) {
    FastMember& f = FastPathTable::Global().Add(typeid(T), name);
    std::memcpy(f.data, pointer, size);
    return f;
  }

  template <class Fn, class R, class... A>
  void addMethod(const std::string& name, Fn f) {
    if constexpr ((std::is_void_v<R> || kFastType<R>)&&(kFastType<A> && ...)) {
      static_assert(sizeof(Fn) <= sizeof(FastMember::data));
      add(name, &f, sizeof f).method = &FastMethodThunk<T, Fn, R, A...>;
    }
  }

  engine::ClassBuilder<T> builder_;
};

}  // namespace luabind
