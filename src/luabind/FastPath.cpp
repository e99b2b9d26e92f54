/*
 * Carries calls and field accesses between the Lua stack and typed C++ thunks without building an
 * engine::Value per argument. MakeTypedMethod prepares a TypedMethod once, and its thunk later
 * finds it through upvalue 1. A thunk reads the arguments into slots, makes the call and pushes
 * the result; the exact-signature thunks try a shorter route first and fall back to
 * TypedMethodThunk. Bodies return the number of results, or a negative code with the message in an
 * ErrorBuffer, so their C++ objects are gone before a thunk raises the Lua error.
 */
#include "luabind/FastPath.h"

#include <exception>
#include <string>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "luabind/ValueMarshal.h"

namespace luabind {
namespace {

using engine::TypedSlot;
using engine::TypeKind;

// Describes a value type as a Lua table: which metatable marks it, and which field holds each
// component. The order of names is the order of the floats in TypedSlot::v, so a Rect's width is
// v[2].
struct ValueLayout {
  ValueMeta meta;
  int count;
  const char* names[4];
};

// Returns null for kinds that are not value types, which ReadTyped relies on in its default case.
// The switch picks rows by position, so a row added or moved in the table needs its index changed
// here as well.
const ValueLayout* LayoutOf(TypeKind kind) {
  static const ValueLayout layouts[] = {
      {kVector2, 2, {"x", "y"}},           {kVector3, 3, {"x", "y", "z"}},
      {kVector4, 4, {"x", "y", "z", "w"}}, {kQuaternion, 4, {"x", "y", "z", "w"}},
      {kColor, 4, {"r", "g", "b", "a"}},   {kRect, 4, {"x", "y", "width", "height"}}};
  switch (kind) {
    case TypeKind::Vector2:
      return &layouts[0];
    case TypeKind::Vector3:
      return &layouts[1];
    case TypeKind::Vector4:
      return &layouts[2];
    case TypeKind::Quaternion:
      return &layouts[3];
    case TypeKind::Color:
      return &layouts[4];
    case TypeKind::Rect:
      return &layouts[5];
    default:
      return nullptr;
  }
}

// Must agree with the cases of ReadTyped and PushResult: a kind accepted here without a layout or
// a case of its own would make PushResult dereference a null layout. Void is absent because
// TypedParamOf lets it through separately.
bool HasTypedForm(TypeKind kind) {
  switch (kind) {
    case TypeKind::Bool:
    case TypeKind::Int:
    case TypeKind::Number:
    case TypeKind::String:
    case TypeKind::Enum:
    case TypeKind::Object:
    case TypeKind::Vector2:
    case TypeKind::Vector3:
    case TypeKind::Vector4:
    case TypeKind::Quaternion:
    case TypeKind::Color:
    case TypeKind::Rect:
      return true;
    default:
      return false;
  }
}

// "Class.member: " or "Class.member: argument N: ", then the message. Kept out of line so that
// the thunks' frames stay small.
template <class... A>
[[gnu::noinline, gnu::cold]] void Fail(ErrorBuffer& error, const BoundClass* cls, const char* member,
                                       int position, const char* format, A... args) {
  // The message is formatted first and cut at 511 characters, which leaves the larger error buffer
  // room for the class and member names in front of it.
  char what[512];
  std::snprintf(what, sizeof what, format, args...);
  // Positions count from 1 as the script sees them, without self. Zero means the failure concerns
  // the whole call or a field, so no argument is named.
  if (position > 0)
    error.Format("%s.%s: argument %d: %s", cls->name(), member, position, what);
  else
    error.Format("%s.%s: %s", cls->name(), member, what);
}

// Accepts only a table whose metatable is the very one registered for this value type; a plain
// {x=1, y=2} is refused. The stack is left as it was found on both outcomes.
bool ReadValueType(lua_State* L, int index, const ValueLayout& layout, const BindingContext& context,
                   TypedSlot& slot) {
  if (!lua_istable(L, index) || !lua_getmetatable(L, index)) return false;
  lua_rawgeti(L, LUA_REGISTRYINDEX, context.valueMetaRef[layout.meta]);
  bool same = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  if (!same) return false;
  for (int i = 0; i < layout.count; ++i) {
    lua_getfield(L, index, layout.names[i]);
    // A component that is nil or not numeric reads as 0, since lua_tonumber gives 0 for it; the
    // value is not rejected for that.
    slot.v[i] = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  return true;
}

void PushValueType(lua_State* L, const ValueLayout& layout, const BindingContext& context,
                   const TypedSlot& slot) {
  lua_createtable(L, 0, layout.count);
  for (int i = 0; i < layout.count; ++i) {
    lua_pushnumber(L, slot.v[i]);
    lua_setfield(L, -2, layout.names[i]);
  }
  // The metatable goes on after the fields are written, so that a __newindex in it cannot
  // intercept them.
  lua_rawgeti(L, LUA_REGISTRYINDEX, context.valueMetaRef[layout.meta]);
  lua_setmetatable(L, -2);
}

// Reads the value at `index` into `slot`; false with `error` set when it does not fit.
bool ReadTyped(lua_State* L, int index, const TypedParam& p, const BindingContext& context, TypedSlot& slot,
               int position, const BoundClass* owner, const char* member, ErrorBuffer& error) {
  // Numbers skip the lua_type call because lua_tonumberx below does its own check; the constant
  // only fills the variable.
  int type = p.kind == TypeKind::Int || p.kind == TypeKind::Number ? LUA_TNUMBER : lua_type(L, index);
  switch (p.kind) {
    case TypeKind::Bool:
      // Lua orders its type codes none (-1), nil (0), boolean (1), so this one comparison lets a
      // nil or absent value through as false and refuses everything else.
      if (type > LUA_TBOOLEAN) break;
      slot.number = lua_toboolean(L, index);
      return true;
    case TypeKind::Int:
    case TypeKind::Number: {
      int isNumber = 0;  // numeric strings pass, as with Lua's own library
      slot.number = lua_tonumberx(L, index, &isNumber);
      if (!isNumber) break;
      return true;
    }
    case TypeKind::Enum:
      if (type == LUA_TNUMBER) {
        // The tag tells the callee which form the script used: a number, a name or nil. Turning a
        // name into an enum value is left to the callee.
        slot.tag = TypedSlot::kNumber;
        slot.number = lua_tonumber(L, index);
      } else if (type == LUA_TSTRING) {
        std::size_t n = 0;
        const char* s = lua_tolstring(L, index, &n);
        slot.tag = TypedSlot::kText;
        // The slot borrows Lua's own character data. It stays valid because the string remains on
        // the stack until the call is over.
        slot.text = s;
        slot.length = n;
      } else if (type <= LUA_TNIL) {
        slot.tag = TypedSlot::kNil;
      } else {
        break;
      }
      return true;
    case TypeKind::String:
      if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        std::size_t n = 0;
        // A number is converted to a string in its stack slot, so the pointer refers to a string
        // that the stack keeps alive.
        slot.text = lua_tolstring(L, index, &n);
        slot.length = n;
        return true;
      }
      if (type > LUA_TNIL) break;
      slot.text = "";
      slot.length = 0;
      return true;
    case TypeKind::Object: {
      if (type <= LUA_TNIL) {
        slot.object = nullptr;
        return true;
      }
      ObjectHandle* h = ToObjectHandle(L, index);
      if (!h) break;
      // A handle stores an id, not a pointer, so an object destroyed since the script obtained it
      // is noticed here and reported instead of being used.
      slot.object = engine::Object::Resolve(h->id);
      if (!slot.object) {
        Fail(error, owner, member, position, "the %s has been destroyed (test with Engine.IsNull)",
             h->cls->name());
        return false;
      }
      // A handle of another class is not refused here; the flag merely records whether its bound
      // class is or derives from the declared one. It is also false when the declared class has no
      // binding.
      slot.exact = p.cls && h->cls->IsA(p.cls);
      return true;
    }
    default:
      if (const ValueLayout* layout = LayoutOf(p.kind);
          layout && ReadValueType(L, index, *layout, context, slot))
        return true;
      break;
  }
  Fail(error, owner, member, position, "expected %s, got %s", p.typeName, LuaTypeName(L, index));
  return false;
}

void PushText(void* sink, std::string_view text) {
  lua_pushlstring(static_cast<lua_State*>(sink), text.data(), text.size());
}

// Returns how many values the Lua function yields: 0 for Void, otherwise 1. The cache belongs to
// the method or field and remembers the class of the last object returned.
int PushResult(lua_State* L, const TypedParam& result, const BindingContext& context,
               const engine::TypedCall& call, ClassCache& cache) {
  switch (result.kind) {
    case TypeKind::Void:
      return 0;
    case TypeKind::Bool:
      lua_pushboolean(L, call.result.number != 0);
      return 1;
    case TypeKind::Int:
    case TypeKind::Number:
    case TypeKind::Enum:
      lua_pushnumber(L, call.result.number);
      return 1;
    case TypeKind::String:
      // The string is already on top of the stack by now, so nothing may be pushed between the
      // typed call and this return.
      return 1;  // pushed by PushText
    case TypeKind::Object: {
      engine::Object* object = call.result.object;
      if (!object) {
        lua_pushnil(L);
        return 1;
      }
      const std::type_info& type = typeid(*object);
      // ClassOf runs only when the object's dynamic type differs from the previous result's. A
      // method that keeps returning one type looks its class up once.
      if (cache.type != &type) {
        cache.cls = context.ClassOf(object);
        cache.type = &type;
      }
      PushBoundObject(L, context, object->id(), cache.cls);
      return 1;
    }
    default:
      // The layout cannot be null: TypedParamOf yields no other kinds than those handled above and
      // the six value types.
      PushValueType(L, *LayoutOf(result.kind), context, call.result);
      return 1;
  }
}

// Has to run before the thunk is called, because a string result is written through pushText
// during the call and not stored in the slot.
inline void Prepare(engine::TypedCall& call, lua_State* L) {
  call.sink = L;
  call.pushText = &PushText;
}

// A live handle of exactly the method's class, checked here; anything else goes to CheckSelf.
inline void* SelfAt1(lua_State* L, const TypedMethod& m, ErrorBuffer& error) {
  auto* h = static_cast<const ObjectHandle*>(lua_touserdata(L, 1));
  // The size is compared before magic is read, so a smaller userdata is never read past its end; a
  // light userdata has length 0 and fails here too.
  if (h && lua_objlen(L, 1) >= sizeof(ObjectHandle) && h->magic == kObjectMagic && h->cls == m.cls)
    if (engine::Object* o = engine::Object::Resolve(h->id)) return o;
  return CheckSelf(L, 1, m.cls, m.name, error);
}

// An explicit nil for an optional argument is the argument left out: its default goes in its place.
void ReplaceOptionalNils(lua_State* L, const TypedMethod& m, int first, int argc) {
  // Defaults exist for the optional tail only. With 1 required parameter of 3, argument index 2
  // takes defaults[1].
  for (int i = m.required; i < argc; ++i)
    if (lua_isnil(L, first + i)) {
      PushValue(L, m.overload->defaults[static_cast<std::size_t>(i - m.required)]);
      lua_replace(L, first + i);
    }
}

// The general typed call: self, argument count, defaults, reading, call, result. Returns the
// number of results, or -1 with error filled; it does not raise the error itself, which is left to
// TypedMethodThunk.
int TypedMethodBody(lua_State* L, const TypedMethod& m, ErrorBuffer& error) {
  const char* name = m.name;
  void* self = nullptr;
  int first = 1;
  if (!m.isStatic) {
    self = SelfAt1(L, m, error);
    if (!self) return -1;
    first = 2;
  }
  // Self is not counted: an instance call with two arguments has a stack top of 3, giving 3 - 2 +
  // 1 = 2.
  int argc = lua_gettop(L) - first + 1;
  if (argc < m.required || argc > m.count) {
    if (m.required == m.count)
      Fail(error, m.cls, name, 0, "expected %d arguments, got %d", m.count, argc);
    else
      Fail(error, m.cls, name, 0, "expected %d to %d arguments, got %d", m.required, m.count, argc);
    return -1;
  }
  // Nils are replaced first and the missing tail is pushed after. With 1 required of 3 and one
  // argument given, defaults[0] and defaults[1] are appended, so each parameter then has a stack
  // slot and ReadTyped needs no special case.
  if (m.required < m.count) {
    try {
      ReplaceOptionalNils(L, m, first, argc);
      for (int i = argc; i < m.count; ++i)
        PushValue(L, m.overload->defaults[static_cast<std::size_t>(i - m.required)]);
    } catch (const std::exception& e) {
      Fail(error, m.cls, name, 0, "%s", e.what());
      return -1;
    }
  }
  TypedSlot slots[kMaxTypedParams];
  for (int i = 0; i < m.count; ++i)
    if (!ReadTyped(L, first + i, m.params[i], *m.context, slots[i], i + 1, m.cls, name, error)) return -1;
  engine::TypedCall call;
  call.args = slots;
  Prepare(call, L);
  // A C++ exception must not travel through Lua's frames, so it becomes an error message here.
  try {
    m.call(m.target, self, call);
  } catch (const std::exception& e) {
    Fail(error, m.cls, name, 0, "%s", e.what());
    return -1;
  }
  return PushResult(L, m.result, *m.context, call, m.resultClass);
}

// ---- Thunks for the exact signature of a static method given as a function pointer ----
//
// They read each argument with inline code and call the function straight. Anything they do not
// take as it is (a missing argument with a default, a wrong type, an integer out of range) goes to
// TypedMethodThunk, which reports it with the same words the general path uses.

template <class X>
struct Arg;

template <>
struct Arg<bool> {
  // Takes nil as false, like the Bool case of ReadTyped; the two have to agree, or a method would
  // behave differently depending on its thunk.
  static bool Read(lua_State* L, int index, bool& out) {
    if (lua_type(L, index) > LUA_TBOOLEAN) return false;
    out = lua_toboolean(L, index) != 0;
    return true;
  }
};

template <class X>
requires std::is_arithmetic_v<X> &&(!std::is_same_v<X, bool>)struct Arg<X> {
  static bool Read(lua_State* L, int index, X& out) {
    int isNumber = 0;
    double d = lua_tonumberx(L, index, &isNumber);
    if constexpr (std::is_integral_v<X>) {
      // Written as a negated range test so that NaN, for which both comparisons are false, is
      // refused too. The upper bound is exclusive.
      if (!isNumber || !(d >= engine::typed::kLow<X> && d < engine::typed::kHigh<X>)) return false;
    } else {
      if (!isNumber) return false;
    }
    // For integers the fraction is dropped toward zero: 2.7 arrives as 2.
    out = static_cast<X>(d);
    return true;
  }
};

template <>
struct Arg<std::string> {
  // Copies the text with its length, so embedded zero bytes survive. For nil, out is left alone,
  // which gives an empty string because the tuple in StaticBody has just been constructed.
  static bool Read(lua_State* L, int index, std::string& out) {
    int type = lua_type(L, index);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
      std::size_t n = 0;
      const char* s = lua_tolstring(L, index, &n);
      out.assign(s, n);
      return true;
    }
    return type <= LUA_TNIL;  // nil reads as ""
  }
};

template <class R>
int Push(lua_State* L, const R& r) {
  if constexpr (std::is_same_v<R, bool>)
    lua_pushboolean(L, r);
  else if constexpr (std::is_arithmetic_v<R>)
    lua_pushnumber(L, static_cast<double>(r));
  else
    lua_pushlstring(L, r.data(), r.size());
  return 1;
}

// Differs from -1, which means a failure whose message is already set. This code says that nothing
// has been called yet and the general path may start afresh.
constexpr int kGeneralPath = -2;

template <class R, class... A, std::size_t... I>
int StaticBody(lua_State* L, const TypedMethod& m, ErrorBuffer& error, std::index_sequence<I...>) {
  // The count must match exactly, as this path fills in no defaults.
  if (lua_gettop(L) != static_cast<int>(sizeof...(A))) return kGeneralPath;
  for (int i = m.required; i < m.count; ++i)
    if (lua_isnil(L, i + 1)) return kGeneralPath;  // the default goes in there
  // Holds the arguments by value, so a const std::string& parameter refers to a string that lives
  // until the call has returned.
  std::tuple<engine::Bare<A>...> args;
  // Reads left to right and stops at the first misfit. Falling back is harmless at this point: the
  // function has not run, and the only possible change to the stack is a number turned into a
  // string, which a string parameter still accepts.
  if (!(Arg<engine::Bare<A>>::Read(L, static_cast<int>(I) + 1, std::get<I>(args)) && ...))
    return kGeneralPath;
  // The cast is valid only because MakeTypedMethod selected this instantiation by the function's
  // recorded type; the two must describe the same signature.
  auto f = reinterpret_cast<R (*)(A...)>(m.function);
  try {
    if constexpr (std::is_void_v<R>) {
      f(std::get<I>(args)...);
      return 0;
    } else {
      return Push(L, f(std::get<I>(args)...));
    }
  } catch (const std::exception& e) {
    Fail(error, m.cls, m.name, 0, "%s", e.what());
    return -1;
  }
}

template <class R, class... A>
int StaticThunk(lua_State* L) {
  // The upvalue is a bare pointer, so the TypedMethod has to outlive each Lua closure made from
  // it.
  const auto* m = static_cast<const TypedMethod*>(lua_touserdata(L, lua_upvalueindex(1)));
  ErrorBuffer& error = m->context->error;
  int n = StaticBody<R, A...>(L, *m, error, std::index_sequence_for<A...>{});
  if (n >= 0) return n;
  // A plain C++ call keeps the current Lua frame, so the general thunk sees the same arguments and
  // the same upvalue.
  if (n == kGeneralPath) return TypedMethodThunk(L);
  return RaiseError(L, error);
}

template <class... T>
struct List {};
using Results = List<void, bool, int, float, double, std::string>;
using Params = List<bool, int, float, double, std::string, const std::string&>;
using ThunkMap = std::unordered_map<std::type_index, lua_CFunction>;

// The key is the exact pointer type: a std::string parameter and a const std::string& parameter
// are separate entries.
template <class R, class... A>
void Add(ThunkMap& map) {
  map.emplace(typeid(R(*)(A...)), &StaticThunk<R, A...>);
}
template <class R, class... P>
void AddOne(ThunkMap& map, List<P...>) {
  (Add<R, P>(map), ...);
}
template <class R, class First, class... P>
void AddTwoAfter(ThunkMap& map, List<P...>) {
  (Add<R, First, P>(map), ...);
}
template <class R, class... P>
void AddTwo(ThunkMap& map, List<P...> params) {
  (AddTwoAfter<R, P>(map, params), ...);
}
// For each result type this adds the signatures with no, one and two parameters: 1 + 6 + 36 = 43,
// and 258 over the six results. Each is an instantiated thunk, so a longer list or a third
// parameter enlarges the program quickly.
template <class... R>
void AddAll(ThunkMap& map, List<R...>) {
  ((Add<R>(map), AddOne<R>(map, Params{}), AddTwo<R>(map, Params{})), ...);
}

// Every function type of up to two plain parameters.
lua_CFunction SignatureThunk(const std::type_info& signature) {
  // Built at the first lookup and kept. A signature not in it gives null, and the method then uses
  // TypedMethodThunk.
  static const ThunkMap thunks = [] {
    ThunkMap map;
    AddAll(map, Results{});
    return map;
  }();
  auto it = thunks.find(signature);
  return it == thunks.end() ? nullptr : it->second;
}

}  // namespace

// The names stored here are borrowed from the class or the type description, which must outlive
// the result.
TypedParam TypedParamOf(const BindingContext& context, const engine::TypeDesc& type) {
  TypedParam p;
  if (type.kind != TypeKind::Void && !HasTypedForm(type.kind)) return p;
  p.kind = type.kind;
  if (type.kind == TypeKind::Object) {
    const engine::ClassInfo* info = context.registry ? context.registry->Find(type.cppType) : nullptr;
    p.cls = context.Find(info);
    // A class without a binding still gets a typed form; its registered name then serves for error
    // messages only.
    p.typeName = p.cls ? p.cls->name() : type.className.c_str();
  } else if (type.kind == TypeKind::Enum) {
    p.typeName = type.className.c_str();
  } else {
    // Indexed by the numeric value of TypeKind, so the order must follow that enumeration.
    static const char* const names[] = {"void",    "bool",    "int",        "number", "string", "Vector2",
                                        "Vector3", "Vector4", "Quaternion", "Color",  "Rect"};
    p.typeName = names[static_cast<int>(type.kind)];
  }
  return p;
}

std::unique_ptr<TypedMethod> MakeTypedMethod(BindingContext& context, const engine::MethodInfo& method,
                                             const BoundClass& cls) {
  // With several overloads the arguments would have to decide which one is meant, and the typed
  // path makes no such choice.
  if (method.overloads.size() != 1) return nullptr;
  const engine::Overload& o = method.overloads[0];
  if (!o.typed || o.params.size() > static_cast<std::size_t>(kMaxTypedParams)) return nullptr;
  auto m = std::make_unique<TypedMethod>();
  m->context = &context;
  m->cls = &cls;
  m->info = &method;
  m->name = method.name.c_str();
  m->overload = &o;
  m->call = o.typed.call;
  m->target = o.typed.target.get();
  m->isStatic = method.isStatic;
  m->count = static_cast<int>(o.params.size());
  m->required = o.required();
  for (int i = 0; i < m->count; ++i) {
    m->params[i] = TypedParamOf(context, o.params[static_cast<std::size_t>(i)]);
    if (m->params[i].kind == TypeKind::Any) return nullptr;
  }
  m->result = TypedParamOf(context, o.result);
  if (m->result.kind == TypeKind::Any) return nullptr;
  m->function = o.function;
  // The signature thunk is preferred where the overload carries a plain function pointer of a
  // known type.
  m->thunk = o.function ? SignatureThunk(*o.functionType) : nullptr;
  if (!m->thunk) m->thunk = &TypedMethodThunk;
  return m;
}

int TypedMethodThunk(lua_State* L) {
  const auto* m = static_cast<const TypedMethod*>(lua_touserdata(L, lua_upvalueindex(1)));
  ErrorBuffer& error = m->context->error;
  int n = TypedMethodBody(L, *m, error);
  return n >= 0 ? n : RaiseError(L, error);
}

// Returns the number of values pushed, or -1 with error set for the caller to raise. Static fields
// have no self, so their thunk receives a null object.
int TypedFieldGet(lua_State* L, const FieldBinding& f, int self, ErrorBuffer& error) {
  void* object = nullptr;
  if (!f.info->isStatic) {
    object = CheckOwnSelf(L, self, f.cls, f.info->name.c_str(), error);
    if (!object) return -1;
  }
  engine::TypedCall call;
  Prepare(call, L);
  try {
    f.info->typedGet.call(f.info->typedGet.target.get(), object, call);
  } catch (const std::exception& e) {
    Fail(error, f.cls, f.info->name.c_str(), 0, "%s", e.what());
    return -1;
  }
  return PushResult(L, f.type, *f.context, call, f.resultClass);
}

// Reads the new value with position 0, so a misfit is reported under the field's name without an
// argument number. Nothing is assigned unless self and the value have both been accepted.
int TypedFieldSet(lua_State* L, const FieldBinding& f, int self, int value, ErrorBuffer& error) {
  const char* name = f.info->name.c_str();
  void* object = nullptr;
  if (!f.info->isStatic) {
    object = CheckOwnSelf(L, self, f.cls, name, error);
    if (!object) return -1;
  }
  TypedSlot slot;
  if (!ReadTyped(L, value, f.type, *f.context, slot, 0, f.cls, name, error)) return -1;
  engine::TypedCall call;
  call.args = &slot;
  Prepare(call, L);
  try {
    f.info->typedSet.call(f.info->typedSet.target.get(), object, call);
  } catch (const std::exception& e) {
    Fail(error, f.cls, name, 0, "%s", e.what());
    return -1;
  }
  return 0;
}

}  // namespace luabind
