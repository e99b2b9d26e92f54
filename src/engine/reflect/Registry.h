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

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/reflect/Convert.h"
#include "engine/reflect/EventProxy.h"

namespace engine {

using Defaults = std::vector<Value>;

struct FieldInfo {
  std::string name;
  TypeDesc type;
  std::string doc;  // one line for the script reference
  bool isStatic = false;
  std::function<Value(void* self)> get;
  std::function<void(void* self, const Value&)> set;  // empty: read-only
};

struct Overload {
  std::vector<TypeDesc> params;
  Defaults defaults;  // values of the trailing parameters, in order
  TypeDesc result;
  std::function<Value(void* self, const Value* args, int argc)> invoke;
  std::string doc;

  int required() const { return static_cast<int>(params.size() - defaults.size()); }
  bool accepts(const Value* args, int argc) const;
  std::string signature(const std::string& name) const;
};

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
  std::string name;  // script name, may be dotted ("PimoUtils.ResManager")
  std::string doc;
  std::type_index type = typeid(void);
  std::type_index baseType = typeid(void);
  bool isObject = false;     // runtime-owned (scene object or component)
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

class Registry;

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
    pushField(std::move(f));
    return *this;
  }

  template <class G, class V>
  ClassBuilder& property(const std::string& name, G getter, void (T::*setter)(V)) {
    property(name, getter);
    info_.fields.back().set = [setter](void* self, const Value& v) { (self_(self)->*setter)(FromValue<V>(v)); };
    return *this;
  }

  // A multicast event: scripts read it as an object with Add(function) -> token, Remove(token), Count().
  template <class... A>
  ClassBuilder& event(const std::string& name, Event<A...> T::*member);

  template <class M>
  ClassBuilder& staticField(const std::string& name, M* variable) {
    FieldInfo f;
    f.name = name;
    f.type = TypeOf<M>();
    f.isStatic = true;
    f.get = [variable](void*) { return ToValue(*variable); };
    if constexpr (!std::is_const_v<M>)
      f.set = [variable](void*, const Value& v) { *variable = FromValue<M>(v); };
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
    pushField(std::move(f));
    return *this;
  }

  template <class R, class V>
  ClassBuilder& staticProperty(const std::string& name, R (*getter)(), void (*setter)(V)) {
    staticProperty(name, getter);
    info_.fields.back().set = [setter](void*, const Value& v) { setter(FromValue<V>(v)); };
    return *this;
  }

  template <class R, class... A>
  ClassBuilder& method(const std::string& name, R (T::*f)(A...), Defaults defaults = {}) {
    addOverload(name, false, makeMember<R, A...>([f](T* self, A... a) -> R { return (self->*f)(a...); },
                                                 std::move(defaults)));
    return *this;
  }
  template <class R, class... A>
  ClassBuilder& method(const std::string& name, R (T::*f)(A...) const, Defaults defaults = {}) {
    addOverload(name, false, makeMember<R, A...>([f](T* self, A... a) -> R { return (self->*f)(a...); },
                                                 std::move(defaults)));
    return *this;
  }
  // A method written as a free function taking the instance first.
  template <class R, class... A>
  ClassBuilder& method(const std::string& name, R (*f)(T&, A...), Defaults defaults = {}) {
    addOverload(name, false, makeMember<R, A...>([f](T* self, A... a) -> R { return f(*self, a...); },
                                                 std::move(defaults)));
    return *this;
  }

  template <class R, class... A>
  ClassBuilder& staticMethod(const std::string& name, R (*f)(A...), Defaults defaults = {}) {
    addOverload(name, true, makeStatic<R, A...>(f, std::move(defaults)));
    return *this;
  }
  template <class R, class... A>
  ClassBuilder& staticMethod(const std::string& name, std::function<R(A...)> f, Defaults defaults = {}) {
    addOverload(name, true, makeStatic<R, A...>(std::move(f), std::move(defaults)));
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
    if constexpr (std::is_base_of_v<Object, T>) return static_cast<T*>(static_cast<Object*>(self));
    else return static_cast<T*>(self);
  }

  template <class... A, std::size_t... I>
  static std::tuple<Bare<A>...> unpack(const Value* args, int argc, const Defaults& defaults,
                                       std::index_sequence<I...>) {
    constexpr int n = sizeof...(A);
    const int firstDefault = n - static_cast<int>(defaults.size());
    [[maybe_unused]] auto arg = [&](int i) -> const Value& {
      return i < argc ? args[i] : defaults[static_cast<std::size_t>(i - firstDefault)];
    };
    return std::tuple<Bare<A>...>{FromValue<A>(arg(static_cast<int>(I)))...};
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
    if constexpr (std::is_void_v<R>) return {TypeKind::Void};
    else if constexpr (std::is_same_v<Bare<R>, Value>) return {TypeKind::Any};
    else return TypeOf<R>();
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

  // Registers the script-side class of native events with this signature ("Engine.NativeEvent",
  // "Engine.NativeEvent1", ...); Lua's own events are Engine.Event.
  template <class... A>
  void eventProxyClass() {
    if (Find(typeid(EventProxy<A...>))) return;
    std::string name = "Engine.NativeEvent" + (sizeof...(A) ? std::to_string(sizeof...(A)) : std::string());
    cls<EventProxy<A...>>(name)
        .method("Add", &EventProxy<A...>::Add)
        .method("Remove", &EventProxy<A...>::Remove)
        .method("Count", &EventProxy<A...>::Count);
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
ClassBuilder<T>& ClassBuilder<T>::event(const std::string& name, Event<A...> T::*member) {
  static_assert(std::is_base_of_v<Object, T>, "events are bound on runtime-owned classes");
  registry_.template eventProxyClass<A...>();
  FieldInfo f;
  f.name = name;
  f.type = TypeDesc(TypeKind::Asset, RegisteredName(typeid(EventProxy<A...>)), typeid(EventProxy<A...>));
  f.get = [member](void* self) {
    Handle<T> owner(self_(self));
    auto proxy = std::make_shared<EventProxy<A...>>([owner, member]() -> Event<A...>* {
      T* object = owner.get();
      return object ? &(object->*member) : nullptr;
    });
    return Value(AssetRef::Of(proxy));
  };
  pushField(std::move(f));
  return *this;
}

}  // namespace engine
