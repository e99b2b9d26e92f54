/*
 * Publishes the classes and enums of a reflection registry to a Lua 5.1 state. BindAll creates the
 * BoundClass records, gives each an instance metatable, and fills the class and enum tables found
 * under dotted global names. Script calls land in thunks that find their binding in an upvalue. A
 * body function returns its result count, or -1 with the ErrorBuffer filled, and its thunk then
 * raises the Lua error. Members with a typed path use it; the others pass through engine::Value.
 * The closures hold bare pointers into the context, which must therefore outlive their use.
 */
#include "luabind/ClassBinder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "luabind/FastPath.h"
#include "luabind/ValueMarshal.h"

namespace luabind {
namespace {

using engine::Value;

// The size of the argument arrays in MethodBody and ConstructorBody; a longer call is refused
// before anything is written to them.
constexpr int kMaxArgs = 16;

// The upvalue is a light userdata pointing at a BoundClass owned by the context, so Lua neither
// copies nor frees it.
const BoundClass* UpClass(lua_State* L, int upvalue) {
  return static_cast<const BoundClass*>(lua_touserdata(L, lua_upvalueindex(upvalue)));
}

// A destroyed object is an error as an argument, never a silent nil.
bool CheckAlive(lua_State* L, int index, int position, ErrorBuffer& error, const BoundClass* cls,
                const char* member) {
  ObjectHandle* h = ToObjectHandle(L, index);
  // Values that are not object handles pass, as there is nothing here that could have been
  // destroyed.
  if (!h || engine::Object::Resolve(h->id)) return true;
  // Position counts from 1 without self; 0 stands for a value assigned to a field, where the
  // message names no argument.
  if (position > 0)
    error.Format("%s.%s: argument %d: the %s has been destroyed (test with Engine.IsNull)", cls->name(),
                 member, position, h->cls->name());
  else
    error.Format("%s.%s: the %s has been destroyed (test with Engine.IsNull)", cls->name(), member,
                 h->cls->name());
  return false;
}

// The general call path: checks self, converts the arguments to Value and lets MethodInfo::Invoke
// take it from there. C++ exceptions end here as text in `error`. Because this is separate from
// MethodThunk, the argument array and the caught exception are already destroyed when the thunk
// raises.
int MethodBody(lua_State* L, const MethodBinding& m, ErrorBuffer& error) {
  const char* name = m.info->name.c_str();
  try {
    void* self = nullptr;
    int first = 1;
    if (!m.info->isStatic) {
      self = CheckSelf(L, 1, m.cls, name, error);
      if (!self) return -1;
      first = 2;
    }
    // For obj:Move(x, y) the stack holds three values and first is 2, which leaves two arguments.
    // A static method starts at 1 and takes the whole stack.
    int argc = lua_gettop(L) - first + 1;
    if (argc > kMaxArgs) throw engine::ArgumentError(fmt::format("at most {} arguments", kMaxArgs));
    Value args[kMaxArgs];
    for (int i = 0; i < argc; ++i) {
      if (!CheckAlive(L, first + i, i + 1, error, m.cls, name)) return -1;
      args[i] = ReadValue(L, first + i);
    }
    Value result = m.info->Invoke(self, args, argc);
    PushValue(L, result);
    return 1;
  } catch (const std::exception& e) {
    error.Set(fmt::format("{}.{}: {}", m.cls->name(), name, e.what()));
    return -1;
  }
}

int MethodThunk(lua_State* L) {
  auto* m = static_cast<const MethodBinding*>(lua_touserdata(L, lua_upvalueindex(1)));
  ErrorBuffer error;
  int n = MethodBody(L, *m, error);
  return n >= 0 ? n : RaiseError(L, error);
}

// Reads a field through Value, for fields without a typed getter or of kind Any. `self` is a stack
// index, not a pointer; a static field ignores it and passes null to the getter.
int GenericGet(lua_State* L, const FieldBinding& f, int self, ErrorBuffer& error) {
  try {
    void* object = nullptr;
    if (!f.info->isStatic) {
      object = CheckSelf(L, self, f.cls, f.info->name.c_str(), error);
      if (!object) return -1;
    }
    PushValue(L, f.info->get(object));
    return 1;
  } catch (const std::exception& e) {
    error.Set(fmt::format("{}.{}: {}", f.cls->name(), f.info->name, e.what()));
    return -1;
  }
}

// The counterpart of GenericGet; success is 0, as an assignment leaves no result. It is not
// installed for a field without a setter, so f.info->set can be called without a test.
int GenericSet(lua_State* L, const FieldBinding& f, int self, int value, ErrorBuffer& error) {
  try {
    void* object = nullptr;
    if (!f.info->isStatic) {
      object = CheckSelf(L, self, f.cls, f.info->name.c_str(), error);
      if (!object) return -1;
    }
    // A destroyed object is refused before the conversion, so the field keeps its old value.
    if (!CheckAlive(L, value, 0, error, f.cls, f.info->name.c_str())) return -1;
    f.info->set(object, ReadValue(L, value));
    return 0;
  } catch (const std::exception& e) {
    error.Set(fmt::format("{}.{}: {}", f.cls->name(), f.info->name, e.what()));
    return -1;
  }
}

// Members of instances, called by the per-class __index / __newindex (see loadMemberAccess):
// upvalue 1 is the FieldBinding, self is argument 1 and a written value argument 2.
int FieldGetThunk(lua_State* L) {
  auto* f = static_cast<const FieldBinding*>(lua_touserdata(L, lua_upvalueindex(1)));
  ErrorBuffer error;
  // `get` was chosen in addField, so the same thunk serves typed and general fields.
  int n = f->get(L, *f, 1, error);
  return n >= 0 ? n : RaiseError(L, error);
}

int FieldSetThunk(lua_State* L) {
  auto* f = static_cast<const FieldBinding*>(lua_touserdata(L, lua_upvalueindex(1)));
  ErrorBuffer error;
  int n = f->set(L, *f, 1, 2, error);
  return n >= 0 ? n : RaiseError(L, error);
}

// Sits in the setters table in place of a setter, so that writing to a field that exists says
// "read-only" and not "no writable member".
int ReadOnlyThunk(lua_State* L) {
  auto* f = static_cast<const FieldBinding*>(lua_touserdata(L, lua_upvalueindex(1)));
  ErrorBuffer error;
  error.Format("%s.%s is read-only", f->cls->name(), f->info->name.c_str());
  return RaiseError(L, error);
}

const char* KeyName(lua_State* L, int index) {
  // The type is tested first because lua_tostring would turn a number into a string in place on
  // the stack. Other keys are shown as "?".
  return lua_type(L, index) == LUA_TSTRING ? lua_tostring(L, index) : "?";
}

// Upvalue 1: the name of the class or enum; arguments: the table or handle, the key.
int MissingMemberThunk(lua_State* L) {
  ErrorBuffer error;
  error.Format("%s has no member '%s'", lua_tostring(L, lua_upvalueindex(1)), KeyName(L, 2));
  return RaiseError(L, error);
}

int MissingWritableThunk(lua_State* L) {
  ErrorBuffer error;
  error.Format("%s has no writable member '%s'", lua_tostring(L, lua_upvalueindex(1)), KeyName(L, 2));
  return RaiseError(L, error);
}

int ReadOnlyEnumThunk(lua_State* L) {
  ErrorBuffer error;
  error.Format("%s is read-only (cannot set '%s')", lua_tostring(L, lua_upvalueindex(1)), KeyName(L, 2));
  return RaiseError(L, error);
}

// __index of class tables: static fields (upvalue 1), then the class tables of the bases
// (upvalue 2, nearest first), then an error naming the class (upvalue 3).
int StaticIndexThunk(lua_State* L) {
  // Lua calls this only for keys the class table does not hold itself, so static methods and
  // values added by scripts are found without it. Static fields are stored as light userdata
  // pointing to their FieldBinding, which tells them from a missing entry.
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  if (lua_type(L, -1) == LUA_TLIGHTUSERDATA) {
    auto* f = static_cast<const FieldBinding*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    ErrorBuffer error;
    int n = f->get(L, *f, 1, error);
    return n >= 0 ? n : RaiseError(L, error);
  }
  lua_pop(L, 1);
  int bases = static_cast<int>(lua_objlen(L, lua_upvalueindex(2)));
  // The list already contains the whole base chain, so one raw read per table is enough. A raw
  // read also keeps a base's own __index from raising before the next base has been tried.
  for (int i = 1; i <= bases; ++i) {
    lua_rawgeti(L, lua_upvalueindex(2), i);
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 2);
  }
  ErrorBuffer error;
  error.Format("%s has no member '%s'", lua_tostring(L, lua_upvalueindex(3)), KeyName(L, 2));
  return RaiseError(L, error);
}

// Assignments to keys the class table does not hold: a static field goes to its setter, with the
// value at index 3, and other keys are stored in the table.
int StaticNewIndexThunk(lua_State* L) {
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  if (lua_type(L, -1) == LUA_TLIGHTUSERDATA) {
    auto* f = static_cast<const FieldBinding*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    ErrorBuffer error;
    if (!f->set) {
      error.Format("%s.%s is read-only", f->cls->name(), f->info->name.c_str());
      return RaiseError(L, error);
    }
    int n = f->set(L, *f, 1, 3, error);
    return n >= 0 ? n : RaiseError(L, error);
  }
  // Removing the lookup result leaves table, key and value, which is the layout lua_rawset needs
  // with the table at index 1.
  lua_pop(L, 1);
  lua_rawset(L, 1);  // scripts may extend class tables
  return 0;
}

// Shared by Class.New(...) and Class(...). `first` is the index of the first real argument: 1 for
// New, and 2 for the call form, where Lua passes the class table itself as argument 1.
int ConstructorBody(lua_State* L, const BoundClass& cls, int first, ErrorBuffer& error) {
  try {
    int argc = lua_gettop(L) - first + 1;
    if (argc > kMaxArgs) throw engine::ArgumentError("too many arguments");
    Value args[kMaxArgs];
    for (int i = 0; i < argc; ++i) args[i] = ReadValue(L, first + i);
    // The first overload that accepts the arguments wins, so their order in the registry matters.
    // A lone constructor is invoked without being asked, so a mismatch is left to its invoke and
    // not to the general message below.
    for (auto& o : cls.info->constructors)
      if (cls.info->constructors.size() == 1 || o.accepts(args, argc)) {
        PushValue(L, o.invoke(nullptr, args, argc));
        return 1;
      }
    throw engine::ArgumentError(fmt::format("no constructor takes {} arguments of these kinds", argc));
  } catch (const std::exception& e) {
    error.Set(fmt::format("{}.New: {}", cls.name(), e.what()));
    return -1;
  }
}

int ConstructorThunk(lua_State* L) {
  ErrorBuffer error;
  int n = ConstructorBody(L, *UpClass(L, 1), 1, error);
  return n >= 0 ? n : RaiseError(L, error);
}

int CallConstructorThunk(lua_State* L) {  // Class(...) as a shorthand of Class.New(...)
  ErrorBuffer error;
  int n = ConstructorBody(L, *UpClass(L, 1), 2, error);
  return n >= 0 ? n : RaiseError(L, error);
}

int ToStringThunk(lua_State* L) {
  const BoundClass* cls = UpClass(L, 1);
  // Printing has to work for a destroyed object too, so it answers with "null (destroyed)" instead
  // of raising as member access does.
  if (auto* h = ToObjectHandle(L, 1)) {
    engine::Object* o = engine::Object::Resolve(h->id);
    if (!o)
      lua_pushfstring(L, "%s: null (destroyed)", h->cls->name());
    else if (h->cls->info->toString)
      lua_pushstring(L, h->cls->info->toString(o).c_str());
    else
      lua_pushfstring(L, "%s: %s", h->cls->name(), o->name().c_str());
    return 1;
  }
  if (auto* h = ToInstanceHandle(L, 1)) {
    if (h->cls->info->toString)
      lua_pushstring(L, h->cls->info->toString(h->ref.pointer.get()).c_str());
    else
      lua_pushfstring(L, "%s: %p", h->cls->name(), h->ref.pointer.get());
    return 1;
  }
  lua_pushstring(L, cls->name());
  return 1;
}

// Objects are compared by id, so two handles of one destroyed object are still equal. Instances
// are compared by the pointer they share; an object and an instance are never equal.
int EqualThunk(lua_State* L) {
  auto* a = ToObjectHandle(L, 1);
  auto* b = ToObjectHandle(L, 2);
  if (a && b) {
    lua_pushboolean(L, a->id == b->id);
    return 1;
  }
  auto* x = ToInstanceHandle(L, 1);
  auto* y = ToInstanceHandle(L, 2);
  lua_pushboolean(L, x && y && x->ref.pointer == y->ref.pointer);
  return 1;
}

int InstanceGc(lua_State* L) {
  if (auto* h = ToInstanceHandle(L, 1)) {
    // Lua frees the userdata's memory without running C++ destructors, so the shared reference has
    // to be released by hand. Clearing the magic removes the mark of a live instance from the
    // block.
    h->ref.~AssetRef();
    h->magic = 0;
  }
  return 0;
}

int IsNullThunk(lua_State* L) {
  lua_pushboolean(L, IsNull(L, 1));
  return 1;
}

}  // namespace

// Leaves exactly one value on the stack, the table for the last part of the name, and creates the
// tables missing on the way. For "UI.Button" the first round finds or makes UI in the globals and
// the second Button in UI.
void ClassBinder::PushTablePath(lua_State* L, const std::string& dottedName) {
  // Raw access: class tables raise on missing members and a script may lock _G.
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  std::size_t start = 0;
  while (start <= dottedName.size()) {
    std::size_t dot = dottedName.find('.', start);
    std::string part = dottedName.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    lua_pushlstring(L, part.data(), part.size());
    lua_rawget(L, -2);
    // A value that is not a table is treated like a missing one and replaced by a new table.
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      lua_newtable(L);
      // The stack is now parent, new table, key, and a second reference to the new table; the raw
      // set uses up the last two and finds the parent at -4.
      lua_pushlstring(L, part.data(), part.size());
      lua_pushvalue(L, -2);
      lua_rawset(L, -4);
    }
    // Drops the parent, so that the child is the place where the next part is looked up.
    lua_remove(L, -2);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
}

// The order matters: the member-access chunks and all BoundClass records must exist before a
// metatable is built from them. The context keeps a pointer to the registry, and the bindings
// point into its entries, so the registry must outlive them.
void ClassBinder::BindAll(const engine::Registry& registry) {
  context_.registry = &registry;
  loadMemberAccess();
  createClasses(registry);
  for (auto& [type, cls] : context_.classes) bindInstanceMetatable(*cls);
  // Parents first, so a class table is complete before a nested one is placed in it.
  std::vector<const BoundClass*> ordered;
  for (auto& [type, cls] : context_.classes) ordered.push_back(cls.get());
  // Comparing by name is enough, since a prefix sorts before the longer name: "UI" comes before
  // "UI.Button".
  std::sort(ordered.begin(), ordered.end(),
            [](const BoundClass* a, const BoundClass* b) { return a->info->name < b->info->name; });
  for (const BoundClass* cls : ordered) bindClassTable(*cls);
  for (const engine::EnumInfo* e : registry.enums()) bindEnum(*e);
  bindGlobals();
  // The functions made by these chunks live on in the metatables; the chunks themselves are not
  // needed after the last class.
  luaL_unref(L_, LUA_REGISTRYINDEX, indexFactoryRef_);
  luaL_unref(L_, LUA_REGISTRYINDEX, newIndexFactoryRef_);
}

// Works in two passes, because a base may come after its derived class in the registry. A base
// type that is not registered leaves `base` null, and the chain ends there.
void ClassBinder::createClasses(const engine::Registry& registry) {
  for (const engine::ClassInfo* info : registry.classes()) {
    auto cls = std::make_unique<BoundClass>();
    cls->info = info;
    context_.classes[info->type] = std::move(cls);
  }
  // Bases come from this registry's classes, resolved once here.
  for (auto& [type, cls] : context_.classes) {
    auto it = context_.classes.find(cls->info->baseType);
    cls->base = it == context_.classes.end() ? nullptr : it->second.get();
  }
}

// Instance member access in Lua, so that the compiler sees a method lookup as a table read: a
// method call costs one native call, as with a hand-written methods table. Getters and setters
// are tail-called, which keeps their errors pointing at the script's line.
void ClassBinder::loadMemberAccess() {
  // The chunk takes its tables as arguments and returns the __index function with them as
  // upvalues. Its order of methods, getters, missing must match the pushes in
  // bindInstanceMetatable, and methods are looked up before getters.
  static const char* const kIndex = R"lua(
local methods, getters, missing = ...
return function(self, key)
  local m = methods[key]
  if m ~= nil then return m end
  local g = getters[key]
  if g ~= nil then return g(self) end
  return missing(self, key)
end)lua";
  static const char* const kNewIndex = R"lua(
local setters, missing = ...
return function(self, key, value)
  local s = setters[key]
  if s ~= nil then return s(self, value) end
  return missing(self, key)
end)lua";
  auto load = [this](const char* source) {
    if (luaL_loadbuffer(L_, source, std::strlen(source), "=luabind.members") != 0)
      throw std::runtime_error(lua_tostring(L_, -1));
    // Stores the compiled chunk without running it; it is run once for each class, with that
    // class's own tables. Taking the reference also pops the chunk.
    return luaL_ref(L_, LUA_REGISTRYINDEX);
  };
  indexFactoryRef_ = load(kIndex);
  newIndexFactoryRef_ = load(kNewIndex);
}

// Pushes one closure: the typed thunk if MakeTypedMethod can make one, otherwise MethodThunk.
void ClassBinder::pushMethod(const engine::MethodInfo& method, const BoundClass& cls) {
  if (auto typed = MakeTypedMethod(context_, method, cls)) {
    // The closure keeps the object's address, which stays the same when the unique_ptr moves into
    // the vector and when the vector later grows.
    lua_pushlightuserdata(L_, typed.get());
    lua_pushcclosure(L_, typed->thunk, 1);
    context_.typedMethods.push_back(std::move(typed));
    return;
  }
  context_.methods.push_back(std::make_unique<MethodBinding>(MethodBinding{&method, &cls}));
  lua_pushlightuserdata(L_, context_.methods.back().get());
  lua_pushcclosure(L_, &MethodThunk, 1);
}

// Picks the accessors for one field. The typed ones need both a known type and a typed function
// from the registry, tested separately for reading and writing, so one field can mix the two
// paths. The returned reference stays valid when more fields are added, as each binding has its
// own allocation.
FieldBinding& ClassBinder::addField(const engine::FieldInfo& field, const BoundClass& cls) {
  auto binding = std::make_unique<FieldBinding>();
  binding->info = &field;
  binding->cls = &cls;
  binding->context = &context_;
  binding->type = TypedParamOf(context_, field.type);
  bool typed = binding->type.kind != engine::TypeKind::Any;
  binding->get = typed && field.typedGet ? &TypedFieldGet : &GenericGet;
  // A field without a setter keeps `set` null, which the callers read as read-only.
  if (field.set) binding->set = typed && field.typedSet ? &TypedFieldSet : &GenericSet;
  context_.fields.push_back(std::move(binding));
  return *context_.fields.back();
}

// Builds the metatable shared by the handles of one class. Inherited members are copied into its
// own tables, so a lookup does not climb the base chain at run time.
void ClassBinder::bindInstanceMetatable(BoundClass& cls) {
  // Members of the bases first so that a derived class's own member wins.
  std::vector<const BoundClass*> chain;
  for (const BoundClass* c = &cls; c; c = c->base) chain.push_back(c);
  lua_newtable(L_);  // metatable
  int metatable = lua_gettop(L_);
  lua_newtable(L_);  // methods
  lua_newtable(L_);  // getters
  lua_newtable(L_);  // setters
  int methods = metatable + 1, getters = metatable + 2, setters = metatable + 3;
  // The chain runs from derived to base, so it is walked backwards: a later raw set overwrites the
  // base's entry of the same name.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (auto& m : (*it)->info->methods) {
      if (m.isStatic) continue;
      lua_pushstring(L_, m.name.c_str());
      // Bound to the class that declares the method, not to the one being built, since self only
      // has to be an instance of the declaring class.
      pushMethod(m, **it);
      lua_rawset(L_, methods);
    }
    for (auto& f : (*it)->info->fields) {
      if (f.isStatic) continue;
      FieldBinding& binding = addField(f, **it);
      lua_pushstring(L_, f.name.c_str());
      lua_pushlightuserdata(L_, &binding);
      lua_pushcclosure(L_, &FieldGetThunk, 1);
      lua_rawset(L_, getters);
      lua_pushstring(L_, f.name.c_str());
      lua_pushlightuserdata(L_, &binding);
      lua_pushcclosure(L_, binding.set ? &FieldSetThunk : &ReadOnlyThunk, 1);
      lua_rawset(L_, setters);
    }
  }
  // Runs the stored chunk with methods, getters and the thunk for missing members; its one result
  // becomes __index. The setters go through the second chunk below in the same way.
  lua_rawgeti(L_, LUA_REGISTRYINDEX, indexFactoryRef_);
  lua_pushvalue(L_, methods);
  lua_pushvalue(L_, getters);
  lua_pushstring(L_, cls.name());
  lua_pushcclosure(L_, &MissingMemberThunk, 1);
  lua_call(L_, 3, 1);
  lua_setfield(L_, metatable, "__index");
  lua_rawgeti(L_, LUA_REGISTRYINDEX, newIndexFactoryRef_);
  lua_pushvalue(L_, setters);
  lua_pushstring(L_, cls.name());
  lua_pushcclosure(L_, &MissingWritableThunk, 1);
  lua_call(L_, 2, 1);
  lua_setfield(L_, metatable, "__newindex");
  // The three tables can leave the stack, as the functions just made hold them as upvalues.
  lua_settop(L_, metatable);
  lua_pushlightuserdata(L_, &cls);
  lua_pushcclosure(L_, &ToStringThunk, 1);
  lua_setfield(L_, -2, "__tostring");
  // The function is made for the first class, kept in the registry under this key, and reused for
  // the classes after it.
  lua_getfield(L_, LUA_REGISTRYINDEX, "sprout.luabind.eq");
  if (lua_isnil(L_, -1)) {
    lua_pop(L_, 1);
    lua_pushcfunction(L_, &EqualThunk);
    lua_pushvalue(L_, -1);
    lua_setfield(L_, LUA_REGISTRYINDEX, "sprout.luabind.eq");
  }
  lua_setfield(L_, -2, "__eq");  // one shared function: Lua 5.1 compares metamethods by identity
  // Object handles hold only an id and have nothing to release; instance handles own a shared
  // reference and need InstanceGc.
  if (!cls.info->isObject) {
    lua_pushcfunction(L_, &InstanceGc);
    lua_setfield(L_, -2, "__gc");
  }
  lua_pushstring(L_, cls.name());
  lua_setfield(L_, -2, "__name");
  // getmetatable(handle) answers the class name; the thunks stay out of scripts' reach.
  lua_pushstring(L_, cls.name());
  lua_setfield(L_, -2, "__metatable");
  cls.metatableRef = luaL_ref(L_, LUA_REGISTRYINDEX);
}

// Fills the table scripts use by the class's name. Static methods and New are stored directly in
// it, while static fields sit behind its metatable, so that reads and writes reach their
// accessors.
void ClassBinder::bindClassTable(const BoundClass& cls) {
  PushTablePath(L_, cls.info->name);
  int table = lua_gettop(L_);
  for (auto& m : cls.info->methods) {
    if (!m.isStatic) continue;
    lua_pushstring(L_, m.name.c_str());
    pushMethod(m, cls);
    lua_rawset(L_, table);
  }
  if (!cls.info->constructors.empty()) {
    lua_pushlightuserdata(L_, const_cast<BoundClass*>(&cls));
    lua_pushcclosure(L_, &ConstructorThunk, 1);
    lua_setfield(L_, table, "New");
  }
  lua_pushstring(L_, cls.name());
  lua_setfield(L_, table, "__typename");

  lua_newtable(L_);  // metatable of the class table
  lua_newtable(L_);  // static fields
  // Walks from the class to its bases, the reverse of the instance members, so a name that is
  // already present belongs to a nearer class and the base's field is skipped.
  for (const BoundClass* c = &cls; c; c = c->base)
    for (auto& f : c->info->fields) {
      if (!f.isStatic) continue;
      lua_pushstring(L_, f.name.c_str());
      lua_rawget(L_, -2);
      bool shadowed = !lua_isnil(L_, -1);
      lua_pop(L_, 1);
      if (shadowed) continue;
      FieldBinding& binding = addField(f, *c);
      lua_pushstring(L_, f.name.c_str());
      lua_pushlightuserdata(L_, &binding);
      lua_rawset(L_, -3);
    }
  // Both closures need the static fields: this second reference becomes an upvalue of __index, and
  // the one below it stays for __newindex.
  lua_pushvalue(L_, -1);
  lua_newtable(L_);  // class tables of the bases, nearest first
  int n = 0;
  for (const BoundClass* b = cls.base; b; b = b->base) {
    // A base whose name sorts later has no table yet. PushTablePath then creates it empty, and its
    // own bindClassTable call fills that same table, so the reference stored here remains right.
    PushTablePath(L_, b->info->name);
    lua_rawseti(L_, -2, ++n);
  }
  lua_pushstring(L_, cls.name());
  // Takes the fields, the bases and the name off the stack, in the order StaticIndexThunk numbers
  // its upvalues.
  lua_pushcclosure(L_, &StaticIndexThunk, 3);
  lua_setfield(L_, -3, "__index");
  lua_pushcclosure(L_, &StaticNewIndexThunk, 1);
  lua_setfield(L_, -2, "__newindex");
  if (!cls.info->constructors.empty()) {
    lua_pushlightuserdata(L_, const_cast<BoundClass*>(&cls));
    lua_pushcclosure(L_, &CallConstructorThunk, 1);
    lua_setfield(L_, -2, "__call");
  }
  lua_setmetatable(L_, table);
  // Returns the stack to its height before PushTablePath, so that binding many classes does not
  // pile up values.
  lua_settop(L_, table - 1);
}

// Entries live in a table of their own behind __index, so that none can be assigned; a missing
// entry raises like a missing member.
void ClassBinder::bindEnum(const engine::EnumInfo& info) {
  // The enum's own table stays empty here. Reads therefore fall through to the entries and
  // assignments reach __newindex, even for a name that exists; a filled table would let scripts
  // overwrite its values.
  PushTablePath(L_, info.name);
  lua_createtable(L_, 0, 3);  // metatable of the enum table
  lua_createtable(L_, 0, static_cast<int>(info.entries.size()));
  for (auto& [name, value] : info.entries) {
    lua_pushnumber(L_, value);
    lua_setfield(L_, -2, name.c_str());
  }
  // The metatable of the entries table: it is asked only when an entry is missing, and its thunk
  // then raises with the enum's name.
  lua_createtable(L_, 0, 1);
  lua_pushstring(L_, info.name.c_str());
  lua_pushcclosure(L_, &MissingMemberThunk, 1);
  lua_setfield(L_, -2, "__index");
  lua_setmetatable(L_, -2);
  lua_setfield(L_, -2, "__index");
  lua_pushstring(L_, info.name.c_str());
  lua_pushcclosure(L_, &ReadOnlyEnumThunk, 1);
  lua_setfield(L_, -2, "__newindex");
  lua_pushstring(L_, info.name.c_str());
  lua_setfield(L_, -2, "__metatable");
  lua_setmetatable(L_, -2);
  lua_pop(L_, 1);
}

void ClassBinder::bindGlobals() {
  // Goes through PushTablePath so that an Engine table already filled by class or enum names is
  // extended and not replaced.
  PushTablePath(L_, "Engine");
  lua_pushcfunction(L_, &IsNullThunk);
  lua_setfield(L_, -2, "IsNull");
  lua_pop(L_, 1);
}

}  // namespace luabind
