// Conversions between C++ values and Value, used by every reflected field and method. A failed
// conversion raises ArgumentError naming the expected type (and, for enums, the valid names);
// this is the one place where arguments are checked.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/IntegerFrom.h"
#include "engine/core/TypeDesc.h"
#include "engine/core/Value.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Enum names by C++ type, filled by Registry::enumeration.
struct EnumTable {
  std::string name;
  // Each script name with the enumerator's value as an int; a number from a script is checked
  // against these values and then cast to the enum.
  std::vector<std::pair<std::string, int>> entries;
  std::string validNames() const;
  bool has(int value) const;
  bool find(const std::string& entry, int* value) const;
};
// Null when the enum was not registered; its converter then accepts an integer that fits int, and
// no name.
const EnumTable* FindEnumTable(std::type_index type);
void RegisterEnumTable(std::type_index type, EnumTable table);
// The registered script name of a C++ class, or its C++ name when unregistered.
std::string RegisteredName(std::type_index type);

// Declared without a body, so using a type that has no specialization below fails at compile time
// instead of at the first script call.
template <class T>
struct Converter;

// Lets `const std::string&` and `std::string` share one converter. FromValue returns this bare
// type by value, so a reference parameter binds to a temporary that lives until the call ends.
template <class T>
using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

template <class T>
TypeDesc TypeOf() {
  return Converter<Bare<T>>::type();
}
template <class T>
Value ToValue(const T& v) {
  return Converter<Bare<T>>::to(v);
}
template <class T>
Bare<T> FromValue(const Value& v) {
  return Converter<Bare<T>>::from(v);
}

// Being noreturn, it can end a `from` function that has no value left to return.
[[noreturn]] void ThrowConversion(const TypeDesc& expected, const Value& got);

// The message of a number that does not fit an integer type, e.g. "4294967297 is out of range for
// int32".
std::string IntegerRangeMessage(double d, int bits, bool isSigned);
// `digits` leaves out the sign bit, so it is added back for the message: int32 gives 31 + 1 = 32
// bits, uint8 gives 8 + 0 = 8.
template <class T>
[[noreturn]] void ThrowIntegerRange(double d) {
  throw ArgumentError(
      IntegerRangeMessage(d, std::numeric_limits<T>::digits + std::is_signed_v<T>, std::is_signed_v<T>));
}
// IntegerFrom for arguments: raises ArgumentError instead of returning nullopt.
template <class T>
T RequireInteger(double d) {
  if (auto v = IntegerFrom<T>(d)) return *v;
  ThrowIntegerRange<T>(d);
}

template <>
struct Converter<Value> {
  static TypeDesc type() { return {TypeKind::Any}; }
  static Value to(const Value& v) { return v; }
  static Value from(const Value& v) { return v; }
};

template <>
struct Converter<bool> {
  static TypeDesc type() { return {TypeKind::Bool}; }
  static Value to(bool v) { return v; }
  static bool from(const Value& v) {
    if (auto b = v.get<bool>()) return *b;
    if (v.isNil()) return false;
    ThrowConversion(type(), v);
  }
};

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct Converter<T> {
  static TypeDesc type() { return {TypeKind::Int}; }
  static Value to(T v) { return static_cast<std::int64_t>(v); }
  static T from(const Value& v) {
    // Integers and doubles are asked for separately. A number of either sort that does not fit T
    // raises the range error, as 300 does for uint8; only a value that is no number reaches
    // ThrowConversion.
    if (auto i = v.get<std::int64_t>()) {
      if (auto x = IntegerFrom<T>(*i)) return *x;
      ThrowIntegerRange<T>(static_cast<double>(*i));
    }
    if (auto d = v.get<double>()) return RequireInteger<T>(*d);
    ThrowConversion(type(), v);
  }
};

template <class T>
  requires std::is_floating_point_v<T>
struct Converter<T> {
  static TypeDesc type() { return {TypeKind::Number}; }
  static Value to(T v) { return static_cast<double>(v); }
  static T from(const Value& v) {
    if (auto d = v.get<double>()) return static_cast<T>(*d);
    // Integers are accepted too, rounded to what T can hold: 16777217 becomes 16777216 in a float.
    if (auto i = v.get<std::int64_t>()) return static_cast<T>(*i);
    ThrowConversion(type(), v);
  }
};

template <>
struct Converter<std::string> {
  static TypeDesc type() { return {TypeKind::String}; }
  static Value to(const std::string& v) { return v; }
  static std::string from(const Value& v) {
    if (auto s = v.get<std::string>()) return *s;
    // Nil reads as an empty string and a number as its text; other kinds, such as a bool, raise
    // the error.
    if (v.isNil()) return {};
    if (v.isNumber()) return v.asString();
    ThrowConversion(type(), v);
  }
};

// For the math types that a Value holds directly. K only feeds the type description, and nil has
// no default here, unlike for bool and string.
template <class T, TypeKind K>
struct InlineConverter {
  static TypeDesc type() { return {K}; }
  static Value to(const T& v) { return v; }
  static T from(const Value& v) {
    if (auto x = v.get<T>()) return *x;
    ThrowConversion(type(), v);
  }
};
template <> struct Converter<Vector2> : InlineConverter<Vector2, TypeKind::Vector2> {};
template <> struct Converter<Vector3> : InlineConverter<Vector3, TypeKind::Vector3> {};
template <> struct Converter<Vector4> : InlineConverter<Vector4, TypeKind::Vector4> {};
template <> struct Converter<Quaternion> : InlineConverter<Quaternion, TypeKind::Quaternion> {};
template <> struct Converter<Color> : InlineConverter<Color, TypeKind::Color> {};
template <> struct Converter<Rect> : InlineConverter<Rect, TypeKind::Rect> {};

template <class E>
  requires std::is_enum_v<E>
struct Converter<E> {
  // The table is looked up on each call, so the script name appears only once the enum is
  // registered; before that the C++ name stands in.
  static TypeDesc type() {
    const EnumTable* t = FindEnumTable(typeid(E));
    return {TypeKind::Enum, t ? t->name : typeid(E).name()};
  }
  static Value to(E v) { return static_cast<std::int64_t>(v); }
  static E from(const Value& v) {
    const EnumTable* t = FindEnumTable(typeid(E));
    int value = 0;
    if (v.isNumber()) {
      // A number outside int leaves `number` empty and falls through to the error, so the 0 from
      // value_or is never returned for it. With a table the value must also be an entry: flags
      // combined as 2 | 4 = 6 pass only if 6 itself is registered.
      auto number = v.get<double>() ? IntegerFrom<int>(*v.get<double>()) : IntegerFrom<int>(v.asInt());
      value = number.value_or(0);
      if (number && (!t || t->has(value))) return static_cast<E>(value);
    } else if (auto s = v.get<std::string>(); s && t && t->find(*s, &value)) {
      return static_cast<E>(value);
    }
    throw ArgumentError("expected " + type().className + " (" + (t ? t->validNames() : "") + "), got " +
                        (v.isNumber() ? v.asString() : std::string(ValueKindName(v.kind()))));
  }
};

// Scene objects and components cross as ObjectRef. A reference to a scene object converts to a
// component type by taking that object's first component of the type.
template <class U>
U* ResolveObject(const Value& v) {
  Object* o = v.asObject();
  if (!o) return nullptr;
  if (auto* u = dynamic_cast<U*>(o)) return u;
  // The component lookup is compiled only for component types, so GetComponent is never
  // instantiated with SceneObject or plain Object.
  if constexpr (std::is_base_of_v<Component, U>) {
    if (auto* so = dynamic_cast<SceneObject*>(o)) return so->GetComponent<U>();
    if (auto* c = dynamic_cast<Component*>(o); c && c->sceneObject()) return c->sceneObject()->GetComponent<U>();
  }
  if constexpr (std::is_same_v<U, SceneObject>) {
    if (auto* c = dynamic_cast<Component*>(o)) return c->sceneObject();
  }
  return nullptr;
}

template <class U>
  requires std::is_base_of_v<Object, U>
struct Converter<U*> {
  static TypeDesc type() { return {TypeKind::Object, RegisteredName(typeid(U)), typeid(U)}; }
  // The Value carries the object's id rather than its address, so it has to be resolved again on
  // the way back.
  static Value to(U* p) { return p ? Value(ObjectRef{p->id()}) : Value(); }
  static U* from(const Value& v) {
    if (v.isNil()) return nullptr;
    if (v.kind() != ValueKind::Object) ThrowConversion(type(), v);
    U* u = ResolveObject<U>(v);
    // A reference that no longer resolves to an object converts to null without an error. One that
    // does resolve but has no U raises, so a wrong type is not mistaken for a missing object.
    if (!u && v.asObject()) ThrowConversion(type(), v);
    return u;
  }
};

template <class U>
struct Converter<Handle<U>> {
  static TypeDesc type() { return Converter<U*>::type(); }
  // Goes through the pointer converter, so a handle whose get() is null becomes nil.
  static Value to(const Handle<U>& h) { return Converter<U*>::to(h.get()); }
  static Handle<U> from(const Value& v) { return Handle<U>(Converter<U*>::from(v)); }
};

template <class U>
struct Converter<std::shared_ptr<U>> {
  static TypeDesc type() { return {TypeKind::Asset, RegisteredName(typeid(U)), typeid(U)}; }
  static Value to(const std::shared_ptr<U>& p) { return p ? Value(AssetRef::Of(p)) : Value(); }
  static std::shared_ptr<U> from(const Value& v) {
    if (v.isNil()) return nullptr;
    if (auto a = v.get<AssetRef>()) {
      // An asset of another type gives null here and falls through to the error; only nil converts
      // to a null pointer.
      if (auto p = a->as<U>()) return p;
    }
    ThrowConversion(type(), v);
  }
};

template <class X>
struct Converter<std::vector<X>> {
  static TypeDesc type() {
    TypeDesc d{TypeKind::List};
    // Element types nest: a vector of vectors of float is described as a list of lists of numbers.
    d.element = std::make_shared<TypeDesc>(TypeOf<X>());
    return d;
  }
  static Value to(const std::vector<X>& list) {
    ValueList out;
    out.reserve(list.size());
    for (auto& x : list) out.push_back(ToValue(x));
    return out;
  }
  static std::vector<X> from(const Value& v) {
    if (v.isNil()) return {};
    if (v.kind() != ValueKind::List) ThrowConversion(type(), v);
    std::vector<X> out;
    // Elements are converted one by one into a new vector, so one bad element fails the whole
    // list, and later changes to the result do not reach the script's list.
    for (auto& x : v.asList()) out.push_back(FromValue<X>(x));
    return out;
  }
};

template <class X>
struct Converter<std::map<std::string, X>> {
  static TypeDesc type() {
    TypeDesc d{TypeKind::Map};
    d.element = std::make_shared<TypeDesc>(TypeOf<X>());
    return d;
  }
  static Value to(const std::map<std::string, X>& m) {
    ValueMap out;
    for (auto& [key, x] : m) out.emplace(key, ToValue(x));
    return out;
  }
  static std::map<std::string, X> from(const Value& v) {
    // An empty list is also taken as an empty map; a list with elements still raises.
    if (v.isNil() || (v.kind() == ValueKind::List && v.asList().empty())) return {};
    if (v.kind() != ValueKind::Map) ThrowConversion(type(), v);
    std::map<std::string, X> out;
    for (auto& [key, x] : v.asMap()) out.emplace(key, FromValue<X>(x));
    return out;
  }
};

// Functions: a native callback field can hold a script function (a Callable); calling the
// std::function calls it and converts the first result.
template <class R, class... A>
struct NativeCallable : Callable {
  std::function<R(A...)> fn;
  std::vector<Value> Call(const std::vector<Value>& args) override {
    // Checked before `invoke` indexes `args`. Extra arguments are ignored: a callback of two
    // parameters called with three uses the first two.
    if (args.size() < sizeof...(A)) throw ArgumentError("too few arguments for a native callback");
    return invoke(args, std::index_sequence_for<A...>{});
  }
  template <std::size_t... I>
  std::vector<Value> invoke(const std::vector<Value>& args, std::index_sequence<I...>);
};

// What a script function becomes as a native std::function.
template <class R, class... A>
struct CallableFunction {
  // Shared ownership keeps the script function alive as long as any copy of the std::function
  // exists.
  std::shared_ptr<Callable> callable;
  bool throwErrors = false;  // see ThrowErrorsToCaller
  R operator()(A... args) const {
    std::vector<Value> in{ToValue(args)...};
    auto out = throwErrors ? callable->CallOrThrow(in) : callable->Call(in);
    if constexpr (!std::is_void_v<R>) {
      // A script that returns nothing yields a default R, such as 0 or false, so R must be default
      // constructible; results after the first are dropped.
      return out.empty() ? R{} : FromValue<R>(out[0]);
    }
  }
};

template <class R, class... A>
struct Converter<std::function<R(A...)>> {
  static TypeDesc type() { return {TypeKind::Function}; }
  static Value to(const std::function<R(A...)>& f) {
    if (!f) return {};
    // A function that crosses to a script and back is not unwrapped: it returns as a
    // CallableFunction around this NativeCallable. An empty function becomes nil, which converts
    // back to an empty one.
    auto n = std::make_shared<NativeCallable<R, A...>>();
    n->fn = f;
    return Value(std::shared_ptr<Callable>(n));
  }
  static std::function<R(A...)> from(const Value& v) {
    if (v.isNil()) return nullptr;
    auto callable = v.asFunction();
    if (!callable) ThrowConversion(type(), v);
    return CallableFunction<R, A...>{std::move(callable)};
  }
};

// Marks a callback made from a script function so that its errors are thrown to the code that
// calls it, which guards the call itself; other callbacks are left as they are.
template <class R, class... A>
void ThrowErrorsToCaller(std::function<R(A...)>& f) {
  // `target` is null unless `f` holds exactly this CallableFunction type. The flag lives in that
  // stored copy, so set it before handing `f` on, as EventProxy::Add does before subscribing;
  // copies made earlier keep the old setting.
  if (auto* script = f.template target<CallableFunction<R, A...>>()) script->throwErrors = true;
}

// The index sequence 0, 1, ... pairs each parameter type with its argument. All conversions finish
// before `fn` runs, so a bad argument means it is not called at all; the order of the conversions
// is unspecified, and with two bad arguments either may be the one reported.
template <class R, class... A>
template <std::size_t... I>
std::vector<Value> NativeCallable<R, A...>::invoke(const std::vector<Value>& args, std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    fn(FromValue<A>(args[I])...);
    return {};
  } else {
    return {ToValue(fn(FromValue<A>(args[I])...))};
  }
}

}  // namespace engine
