// The reflection registry: one description of every class that content or scripts can see. The
// Lua binder and the template loader both read it, so a field is declared once:
//
//   r.cls<Painter>("PimoPaintV2.Painter").base<Component>()
//     .field("brushScale", &Painter::brushScale)
//     .property("penColor", &Painter::penColor, &Painter::setPenColor)
//     .method("Drawing", &Painter::Drawing, Defaults{false, false});
//
// Instances cross as `void* self`: an Object* for runtime-owned classes, the T* itself otherwise.
#pragma once

#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/reflect/Convert.h"
#include "engine/reflect/EventProxy.h"

namespace engine {

using Defaults = std::vector<Value>;

// Where a script subscriber's error goes: reported where it happened (the subscriber's own
// failure), or thrown to the code raising the event, which guards its raises.
enum class SubscriberErrors { Reported, ToTheRaiser };

// How each plain C++ type reads from and writes to a TypedSlot. Types without a specialisation
// (Value, lists, maps, functions, assets) keep to the engine::Value path.
namespace typed {

// Adds the argument's position to a conversion error; 0 for a field or property value.
[[noreturn]] void ThrowAt(int position, const std::exception& error);

template <class X>
struct Slot {
  static constexpr bool ok = false;
};

// The bounds of an integer type as exact doubles (powers of two, or zero).
template <class X>
inline constexpr double kLow = static_cast<double>(std::numeric_limits<X>::min());
template <class X>
inline constexpr double kHigh = [] {
  double h = 1;
  for (int i = 0; i < std::numeric_limits<X>::digits; ++i) h *= 2;
  return h;
}();

template <class X>
requires std::is_arithmetic_v<X>
struct Slot<X> {
  static constexpr bool ok = true;
  static X read(const TypedSlot& s, int position) {
    if constexpr (std::is_same_v<X, bool>) {
      return s.number != 0;
    } else if constexpr (std::is_integral_v<X>) {
      // In range: the cast truncates as the converter does; NaN fails both tests.
      if (s.number >= kLow<X> && s.number < kHigh<X>) return static_cast<X>(s.number);
      if (auto x = IntegerFrom<X>(s.number)) return *x;  // the converter's range rules
      try {
        ThrowIntegerRange<X>(s.number);
      } catch (const std::exception& e) {
        ThrowAt(position, e);
      }
    } else {
      return static_cast<X>(s.number);
    }
  }
  static void write(TypedCall& c, X v) { c.result.number = static_cast<double>(v); }
};

template <class E>
requires std::is_enum_v<E>
struct Slot<E> {
  static constexpr bool ok = true;
  static E read(const TypedSlot& s, int position) {
    try {
      if (s.tag == TypedSlot::kText) return FromValue<E>(Value(std::string(s.view())));
      return FromValue<E>(s.tag == TypedSlot::kNil ? Value() : Value(s.number));
    } catch (const std::exception& e) {
      ThrowAt(position, e);
    }
  }
  static void write(TypedCall& c, E v) { c.result.number = static_cast<double>(v); }
};

template <>
struct Slot<std::string> {
  static constexpr bool ok = true;
  static std::string read(const TypedSlot& s, int) { return std::string(s.text, s.length); }
  static void write(TypedCall& c, const std::string& v) { c.pushText(c.sink, v); }
};

template <class V, int N>
struct FloatSlot {
  static constexpr bool ok = true;
  static V read(const TypedSlot& s, int) {
    V v;
    std::memcpy(&v, s.v, sizeof v);
    return v;
  }
  static void write(TypedCall& c, const V& v) { std::memcpy(c.result.v, &v, sizeof v); }
  static_assert(sizeof(V) == N * sizeof(float), "value types are packed floats");
};
template <>
struct Slot<Vector2> : FloatSlot<Vector2, 2> {};
template <>
struct Slot<Vector3> : FloatSlot<Vector3, 3> {};
template <>
struct Slot<Vector4> : FloatSlot<Vector4, 4> {};
template <>
struct Slot<Quaternion> : FloatSlot<Quaternion, 4> {};
template <>
struct Slot<Color> : FloatSlot<Color, 4> {};
template <>
struct Slot<Rect> : FloatSlot<Rect, 4> {};

template <class U>
requires std::is_base_of_v<Object, U>
struct Slot<U*> {
  static constexpr bool ok = true;
  static U* read(const TypedSlot& s, int position) {
    if (!s.object) return nullptr;
    if (s.exact) return static_cast<U*>(s.object);
    try {
      return FromValue<U*>(Value(ObjectRef{s.object->id()}));
    } catch (const std::exception& e) {
      ThrowAt(position, e);
    }
  }
  static void write(TypedCall& c, U* p) { c.result.object = const_cast<std::remove_const_t<U>*>(p); }
};

template <class U>
struct Slot<Handle<U>> {
  static constexpr bool ok = true;
  static Handle<U> read(const TypedSlot& s, int position) { return Handle<U>(Slot<U*>::read(s, position)); }
  static void write(TypedCall& c, const Handle<U>& h) { c.result.object = h.get(); }
};

template <class R, class... A>
inline constexpr bool kSignature = (std::is_void_v<R> || Slot<Bare<R>>::ok) && (Slot<Bare<A>>::ok && ...);

}  // namespace typed

struct FieldInfo {
  std::string name;
  TypeDesc type;
  std::string doc;  // one line for the script reference
  bool isStatic = false;
  std::function<Value(void* self)> get;
  std::function<void(void* self, const Value&)> set;  // empty: read-only
  TypedThunk typedGet;                                // result slot
  TypedThunk typedSet;                                // args[0]
};

struct Overload {
  std::vector<TypeDesc> params;
  Defaults defaults;  // values of the trailing parameters, in order
  TypeDesc result;
  std::function<Value(void* self, const Value* args, int argc)> invoke;
  // The same call without engine::Value, when every parameter and the result have a typed form.
  // The caller supplies all params.size() arguments (missing ones from `defaults`).
  TypedThunk typed;
  // A static method registered as a plain function pointer: the pointer and its exact type, so a
  // binder can call it through a thunk made for that signature.
  void (*function)() = nullptr;
  const std::type_info* functionType = nullptr;
  std::string doc;

  int required() const { return static_cast<int>(params.size() - defaults.size()); }
  bool accepts(const Value* args, int argc) const;
  std::string signature(const std::string& name, const Registry* registry = nullptr) const;
};

class Registry;

struct MethodInfo {
  std::string name;
  bool isStatic = false;
  std::vector<Overload> overloads;
  // Picks the first overload taking this many arguments of these kinds; ArgumentError if none.
  Value Invoke(void* self, const Value* args, int argc) const;
  Value Invoke(void* self, const ValueList& args) const {
    return Invoke(self, args.data(), static_cast<int>(args.size()));
  }
};

struct ClassInfo {
  const Registry* registry = nullptr;  // the one holding this class and its bases
  std::string name;                    // script name, may be dotted ("PimoUtils.ResManager")
  std::string doc;
  std::type_index type = typeid(void);
  std::type_index baseType = typeid(void);
  bool isObject = false;  // runtime-owned (scene object or component)
  bool isComponent = false;
  std::function<std::unique_ptr<Component>()> createComponent;  // components with a default constructor
  std::vector<Overload> constructors;                           // plain classes: return an AssetRef
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::function<std::string(void* self)> toString;
  std::function<bool(const Object*)> isInstance;  // runtime-owned classes

  const ClassInfo* base() const;
  // Searches this class, then its bases.
  const FieldInfo* FindField(const std::string& name) const;
  const MethodInfo* FindMethod(const std::string& name) const;
  bool IsA(const ClassInfo* other) const;
  // void* self for an object of this class: an Object* when runtime-owned.
  void* SelfOf(Object* object) const { return object; }
};

struct EnumInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::vector<std::pair<std::string, int>> entries;
};

template <class T>
class ClassBuilder {
 public:
  ClassBuilder(Registry& registry, ClassInfo& info) : registry_(registry), info_(info), lastDoc_(&info.doc) {}

  // Describes, in one line of the script reference, the member registered just before (or the
  // class, before any member).
  ClassBuilder& doc(std::string text) {
    *lastDoc_ = std::move(text);
    return *this;
  }

  template <class B>
  ClassBuilder& base() {
    info_.baseType = typeid(B);
    return *this;
  }

  template <class M>
  ClassBuilder& field(const std::string& name, M T::*member) {
    FieldInfo f;
    f.name = name;
    f.type = TypeOf<M>();
    f.get = [member](void* self) { return ToValue(self_(self)->*member); };
    if constexpr (!std::is_const_v<M>)
      f.set = [member](void* self, const Value& v) { self_(self)->*member = FromValue<M>(v); };
    if constexpr (typed::Slot<Bare<M>>::ok) {
      f.typedGet = thunk(
          member, [](M T::*m, void* self, TypedCall& c) { typed::Slot<Bare<M>>::write(c, self_(self)->*m); });
      if constexpr (!std::is_const_v<M>)
        f.typedSet = thunk(member, [](M T::*m, void* self, TypedCall& c) {
          self_(self)->*m = typed::Slot<Bare<M>>::read(c.args[0], 0);
        });
    }
    pushField(std::move(f));
    return *this;
  }

  template <class G>
  ClassBuilder& property(const std::string& name, G getter) {
    using R = decltype((std::declval<T*>()->*getter)());
    FieldInfo f;
    f.name = name;
    f.type = TypeOf<R>();
    f.get = [getter](void* self) { return ToValue((self_(self)->*getter)()); };
    if constexpr (typed::Slot<Bare<R>>::ok)
      f.typedGet = thunk(
          getter, [](G g, void* self, TypedCall& c) { typed::Slot<Bare<R>>::write(c, (self_(self)->*g)()); });
    pushField(std::move(f));
    return *this;
  }

  // The setter may be inherited from a base of T.
  template <class G, class B, class V>
  ClassBuilder& property(const std::string& name, G getter, void (B::*setter)(V)) {
    static_assert(std::is_base_of_v<B, T>);
    property(name, getter);
    info_.fields.back().set = [setter](void* self, const Value& v) {
      (self_(self)->*setter)(FromValue<V>(v));
    };
    if constexpr (typed::Slot<Bare<V>>::ok)
      info_.fields.back().typedSet = thunk(setter, [](void (B::*s)(V), void* self, TypedCall& c) {
        (self_(self)->*s)(typed::Slot<Bare<V>>::read(c.args[0], 0));
      });
    return *this;
  }

  // A multicast event: scripts read it as an object with Add(function) -> token, Remove(token), Count().
  template <class... A>
  ClassBuilder& event(const std::string& name, Event<A...> T::*member,
                      SubscriberErrors errors = SubscriberErrors::Reported);

  template <class M>
  ClassBuilder& staticField(const std::string& name, M* variable) {
    FieldInfo f;
    f.name = name;
    f.type = TypeOf<M>();
    f.isStatic = true;
    f.get = [variable](void*) { return ToValue(*variable); };
    if constexpr (!std::is_const_v<M>)
      f.set = [variable](void*, const Value& v) { *variable = FromValue<M>(v); };
    if constexpr (typed::Slot<Bare<M>>::ok) {
      f.typedGet = thunk(variable, [](M* var, void*, TypedCall& c) { typed::Slot<Bare<M>>::write(c, *var); });
      if constexpr (!std::is_const_v<M>)
        f.typedSet = thunk(
            variable, [](M* var, void*, TypedCall& c) { *var = typed::Slot<Bare<M>>::read(c.args[0], 0); });
    }
    pushField(std::move(f));
    return *this;
  }

  template <class R>
  ClassBuilder& staticProperty(const std::string& name, R (*getter)()) {
    FieldInfo f;
    f.name = name;
    f.type = TypeOf<R>();
    f.isStatic = true;
    f.get = [getter](void*) { return ToValue(getter()); };
    if constexpr (typed::Slot<Bare<R>>::ok)
      f.typedGet = thunk(getter, [](R (*g)(), void*, TypedCall& c) { typed::Slot<Bare<R>>::write(c, g()); });
    pushField(std::move(f));
    return *this;
  }

  template <class R, class V>
  ClassBuilder& staticProperty(const std::string& name, R (*getter)(), void (*setter)(V)) {
    staticProperty(name, getter);
    info_.fields.back().set = [setter](void*, const Value& v) { setter(FromValue<V>(v)); };
    if constexpr (typed::Slot<Bare<V>>::ok)
      info_.fields.back().typedSet = thunk(
          setter, [](void (*s)(V), void*, TypedCall& c) { s(typed::Slot<Bare<V>>::read(c.args[0], 0)); });
    return *this;
  }

  template <class R, class... A>
  ClassBuilder& method(const std::string& name, R (T::*f)(A...), Defaults defaults = {}) {
    addOverload(
        name, false,
        makeMember<R, A...>([f](T* self, A... a) -> R { return (self->*f)(a...); }, std::move(defaults)));
    return *this;
  }
  template <class R, class... A>
  ClassBuilder& method(const std::string& name, R (T::*f)(A...) const, Defaults defaults = {}) {
    addOverload(
        name, false,
        makeMember<R, A...>([f](T* self, A... a) -> R { return (self->*f)(a...); }, std::move(defaults)));
    return *this;
  }
  // A method written as a free function taking the instance first.
  template <class R, class... A>
  ClassBuilder& method(const std::string& name, R (*f)(T&, A...), Defaults defaults = {}) {
    addOverload(
        name, false,
        makeMember<R, A...>([f](T* self, A... a) -> R { return f(*self, a...); }, std::move(defaults)));
    return *this;
  }

  // The same as a callable, which may capture (for instance the registry it is bound from).
  template <class R, class... A>
  ClassBuilder& method(const std::string& name, std::function<R(T&, A...)> f, Defaults defaults = {}) {
    addOverload(
        name, false,
        makeMember<R, A...>([f](T* self, A... a) -> R { return f(*self, a...); }, std::move(defaults)));
    return *this;
  }

  template <class R, class... A>
  ClassBuilder& staticMethod(const std::string& name, R (*f)(A...), Defaults defaults = {}) {
    Overload o = makeStatic<R, A...>(f, std::move(defaults));
    addTyped<R, A...>(o, [f](T*, A... a) -> R { return f(a...); });
    o.function = reinterpret_cast<void (*)()>(f);
    o.functionType = &typeid(R (*)(A...));
    addOverload(name, true, std::move(o));
    return *this;
  }
  template <class R, class... A>
  ClassBuilder& staticMethod(const std::string& name, std::function<R(A...)> f, Defaults defaults = {}) {
    Overload o = makeStatic<R, A...>(f, std::move(defaults));
    addTyped<R, A...>(o, [f](T*, A... a) -> R { return f(a...); });
    addOverload(name, true, std::move(o));
    return *this;
  }

  template <class... A>
  ClassBuilder& constructor(Defaults defaults = {}) {
    std::function<Value(A...)> make = [](A... a) -> Value {
      return AssetRef::Of(std::make_shared<T>(std::forward<A>(a)...));
    };
    Overload o = makeStatic<Value, A...>(std::move(make), std::move(defaults));
    o.result = {TypeKind::Asset, info_.name};
    info_.constructors.push_back(std::move(o));
    lastDoc_ = &info_.constructors.back().doc;
    return *this;
  }

  ClassBuilder& toString(std::function<std::string(T&)> f) {
    info_.toString = [f](void* self) { return f(*self_(self)); };
    return *this;
  }

 private:
  static T* self_(void* self) {
    if constexpr (std::is_base_of_v<Object, T>)
      return static_cast<T*>(static_cast<Object*>(self));
    else
      return static_cast<T*>(self);
  }

  template <class... A, std::size_t... I>
  static std::tuple<Bare<A>...> unpack(const Value* args, int argc, const Defaults& defaults,
                                       std::index_sequence<I...>) {
    constexpr int n = sizeof...(A);
    const int firstDefault = n - static_cast<int>(defaults.size());
    // An explicit nil for an optional argument is the argument left out.
    [[maybe_unused]] auto arg = [&](int i) -> const Value& {
      bool given = i < argc && !(i >= firstDefault && args[i].isNil());
      return given ? args[i] : defaults[static_cast<std::size_t>(i - firstDefault)];
    };
    return std::tuple<Bare<A>...>{argAt<A>(arg(static_cast<int>(I)), static_cast<int>(I) + 1)...};
  }

  template <class X>
  static Bare<X> argAt(const Value& v, int position) {
    try {
      return FromValue<X>(v);
    } catch (const ArgumentError& e) {
      typed::ThrowAt(position, e);
    }
  }

  // A typed thunk around a stored member pointer or function; `body` is a captureless lambda.
  template <class P, class Body>
  static TypedThunk thunk(P pointer, Body) {
    TypedThunk t;
    t.target = std::make_shared<const P>(pointer);
    t.call = [](const void* target, void* self, TypedCall& c) {
      Body{}(*static_cast<const P*>(target), self, c);
    };
    return t;
  }

  template <class F, class R, class... A, std::size_t... I>
  static void typedCall(const F& f, void* self, TypedCall& c, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>)
      f(self_(self), typed::Slot<Bare<A>>::read(c.args[I], static_cast<int>(I) + 1)...);
    else
      typed::Slot<Bare<R>>::write(
          c, f(self_(self), typed::Slot<Bare<A>>::read(c.args[I], static_cast<int>(I) + 1)...));
  }

  // `f` takes the T* first (null for static members).
  template <class R, class... A, class F>
  static void addTyped(Overload& o, F f) {
    if constexpr (typed::kSignature<R, A...>)
      o.typed = thunk(std::move(f), [](const F& fn, void* self, TypedCall& c) {
        typedCall<F, R, A...>(fn, self, c, std::index_sequence_for<A...>{});
      });
  }

  static void checkCount(int argc, int n, const Defaults& defaults) {
    if (argc > n || argc < n - static_cast<int>(defaults.size()))
      throw ArgumentError("expected " + std::to_string(n - defaults.size()) +
                          (defaults.empty() ? "" : " to " + std::to_string(n)) + " arguments, got " +
                          std::to_string(argc));
  }

  template <class R, class... A, class F>
  static Overload makeMember(F f, Defaults defaults) {
    Overload o;
    o.params = {TypeOf<A>()...};
    o.result = TypeOfResult<R>();
    o.defaults = defaults;
    o.invoke = [f, defaults](void* self, const Value* args, int argc) -> Value {
      checkCount(argc, sizeof...(A), defaults);
      auto tuple = unpack<A...>(args, argc, defaults, std::index_sequence_for<A...>{});
      return callWith<R>([&](auto&&... a) -> R { return f(self_(self), a...); }, tuple);
    };
    addTyped<R, A...>(o, f);
    return o;
  }

  template <class R, class... A, class F>
  static Overload makeStatic(F f, Defaults defaults) {
    Overload o;
    o.params = {TypeOf<A>()...};
    o.result = TypeOfResult<R>();
    o.defaults = defaults;
    o.invoke = [f, defaults](void*, const Value* args, int argc) -> Value {
      checkCount(argc, sizeof...(A), defaults);
      auto tuple = unpack<A...>(args, argc, defaults, std::index_sequence_for<A...>{});
      return callWith<R>([&](auto&&... a) -> R { return f(a...); }, tuple);
    };
    return o;
  }

  template <class R>
  static TypeDesc TypeOfResult() {
    if constexpr (std::is_void_v<R>)
      return {TypeKind::Void};
    else if constexpr (std::is_same_v<Bare<R>, Value>)
      return {TypeKind::Any};
    else
      return TypeOf<R>();
  }

  template <class R, class Call, class Tuple>
  static Value callWith(Call&& call, Tuple& tuple) {
    if constexpr (std::is_void_v<R>) {
      std::apply(call, tuple);
      return {};
    } else {
      return ToValue(std::apply(call, tuple));
    }
  }

  void addOverload(const std::string& name, bool isStatic, Overload o) {
    for (auto& m : info_.methods)
      if (m.name == name && m.isStatic == isStatic) {
        m.overloads.push_back(std::move(o));
        lastDoc_ = &m.overloads.back().doc;
        return;
      }
    MethodInfo m;
    m.name = name;
    m.isStatic = isStatic;
    m.overloads.push_back(std::move(o));
    info_.methods.push_back(std::move(m));
    lastDoc_ = &info_.methods.back().overloads.back().doc;
  }

  void pushField(FieldInfo f) {
    info_.fields.push_back(std::move(f));
    lastDoc_ = &info_.fields.back().doc;
  }

  Registry& registry_;
  ClassInfo& info_;
  std::string* lastDoc_;  // valid until the next member is added
};

class Registry {
 public:
  Registry() = default;
  // Classes point back at their registry.
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // The process's registry. Filled once at start-up by the registration functions of each layer.
  static Registry& Global();

  template <class T>
  ClassBuilder<T> cls(const std::string& name) {
    ClassInfo& info = add(name, typeid(T));
    info.isObject = std::is_base_of_v<Object, T>;
    info.isComponent = std::is_base_of_v<Component, T>;
    if constexpr (std::is_base_of_v<Object, T>)
      info.isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
    if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> &&
                  !std::is_abstract_v<T>)
      info.createComponent = [] {
        auto c = std::make_unique<T>();
        c->setHookMask(Component::HookMaskOf<T>());
        return std::unique_ptr<Component>(std::move(c));
      };
    return ClassBuilder<T>(*this, info);
  }

  template <class E>
  void enumeration(const std::string& name, std::vector<std::pair<std::string, int>> entries) {
    RegisterEnumTable(typeid(E), EnumTable{name, entries});
    enums_.push_back(std::make_unique<EnumInfo>(EnumInfo{name, typeid(E), std::move(entries)}));
  }

  // Registers the script-side class of native events with this signature, named after its
  // parameters ("Engine.NativeEvent", "Engine.NativeEvent_int", "Engine.NativeEvent_int_string"), so
  // two signatures of one arity stay apart; Lua's own events are Engine.Event.
  template <class... A>
  void eventProxyClass() {
    if (Find(typeid(EventProxy<A...>))) return;
    std::string name = "Engine.NativeEvent";
    ((name += "_" + TypeOf<A>().describe()), ...);
    cls<EventProxy<A...>>(name)
        .doc("A native object's event, read as a member of the object (obj.OnSomething:Add(fn)).")
        .method("Add", &EventProxy<A...>::Add)
        .doc("Subscribes the function; the token Remove takes, 0 when the object is gone.")
        .method("Remove", &EventProxy<A...>::Remove)
        .doc("Unsubscribes the handler of this token.")
        .method("Count", &EventProxy<A...>::Count)
        .doc("How many handlers are subscribed; 0 when the object is gone.");
  }

  const ClassInfo* Find(const std::string& name) const;
  const ClassInfo* Find(std::type_index type) const;
  // The most derived registered class of a runtime-owned object.
  const ClassInfo* ClassOf(const Object* object) const;
  const EnumInfo* FindEnum(const std::string& name) const;

  std::vector<const ClassInfo*> classes() const;
  std::vector<const EnumInfo*> enums() const;

 private:
  ClassInfo& add(const std::string& name, std::type_index type);

  std::vector<std::unique_ptr<ClassInfo>> classes_;
  std::map<std::string, ClassInfo*> byName_;
  std::map<std::type_index, ClassInfo*> byType_;
  std::vector<std::unique_ptr<EnumInfo>> enums_;
};

// Defined here: it needs the whole Registry.
template <class T>
template <class... A>
ClassBuilder<T>& ClassBuilder<T>::event(const std::string& name, Event<A...> T::*member,
                                        SubscriberErrors errors) {
  static_assert(std::is_base_of_v<Object, T>, "events are bound on runtime-owned classes");
  registry_.template eventProxyClass<A...>();
  FieldInfo f;
  f.name = name;
  f.type = TypeDesc(TypeKind::Asset, RegisteredName(typeid(EventProxy<A...>)), typeid(EventProxy<A...>));
  f.get = [member, errors](void* self) {
    Handle<T> owner(self_(self));
    auto proxy = std::make_shared<EventProxy<A...>>(
        [owner, member]() -> Event<A...>* {
          T* object = owner.get();
          return object ? &(object->*member) : nullptr;
        },
        errors == SubscriberErrors::ToTheRaiser);
    return Value(AssetRef::Of(proxy));
  };
  pushField(std::move(f));
  return *this;
}

}  // namespace engine
