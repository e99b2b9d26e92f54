/*
 * Looks up reflected classes by name or C++ type, walks base chains for members and picks the
 * overload that fits a call. Registration ends in add, which stores each ClassInfo once and
 * indexes it twice; every later lookup goes through those indexes or a scan in registration order.
 * Bases are resolved by type at each walk, not at registration, so a derived class may be
 * registered before its base. Overload choice compares only counts and kinds; the chosen
 * overload's stored callable then converts the values.
 */
#include "engine/reflect/Registry.h"

#include <stdexcept>

#include <fmt/format.h>

namespace engine {
namespace {

// Tests the kind alone and converts nothing. Int and Number give the same answer, so 2.5 fits an
// Int parameter, and of two overloads differing only in that, the first registered is taken.
bool kindFits(const TypeDesc& type, const Value& v) {
  switch (type.kind) {
    case TypeKind::Any: return true;
    case TypeKind::Bool: return v.kind() == ValueKind::Bool || v.isNil();
    case TypeKind::Int:
    case TypeKind::Number: return v.isNumber();
    case TypeKind::Enum: return v.isNumber() || v.kind() == ValueKind::String;
    // Numbers fit a string parameter, so a string overload registered before a number overload
    // also catches a call with 5.
    case TypeKind::String: return v.kind() == ValueKind::String || v.isNil() || v.isNumber();
    case TypeKind::Vector2: return v.kind() == ValueKind::Vector2;
    case TypeKind::Vector3: return v.kind() == ValueKind::Vector3;
    case TypeKind::Vector4: return v.kind() == ValueKind::Vector4;
    case TypeKind::Quaternion: return v.kind() == ValueKind::Quaternion;
    case TypeKind::Color: return v.kind() == ValueKind::Color;
    case TypeKind::Rect: return v.kind() == ValueKind::Rect;
    case TypeKind::Object: return v.kind() == ValueKind::Object || v.isNil();
    case TypeKind::Asset: return v.kind() == ValueKind::Asset || v.isNil();
    case TypeKind::List: return v.kind() == ValueKind::List || v.isNil();
    // An empty table has no keys to show its shape.
    case TypeKind::Map: return v.kind() == ValueKind::Map || v.isNil() || (v.kind() == ValueKind::List && v.asList().empty());
    case TypeKind::Function: return v.kind() == ValueKind::Function || v.isNil();
    case TypeKind::Void: return false;
  }
  return false;
}

}  // namespace

namespace typed {

// Keeps only the text of the error, whatever its type, and rethrows it as ArgumentError. Positions
// count from 1: position 2 with "bad" gives "argument 2: bad".
void ThrowAt(int position, const std::exception& error) {
  if (position <= 0) throw ArgumentError(error.what());
  throw ArgumentError(fmt::format("argument {}: {}", position, error.what()));
}

}  // namespace typed

// Nests through element, so a list of lists of int reads "int[][]". Without a registry, object and
// asset types show the className stored in the descriptor.
std::string TypeDesc::describe(const Registry* registry) const {
  switch (kind) {
    case TypeKind::Void: return "void";
    case TypeKind::Bool: return "bool";
    case TypeKind::Int: return "int";
    case TypeKind::Number: return "number";
    case TypeKind::String: return "string";
    case TypeKind::Vector2: return "Vector2";
    case TypeKind::Vector3: return "Vector3";
    case TypeKind::Vector4: return "Vector4";
    case TypeKind::Quaternion: return "Quaternion";
    case TypeKind::Color: return "Color";
    case TypeKind::Rect: return "Rect";
    case TypeKind::Object:
    case TypeKind::Asset:
      if (registry && cppType != typeid(void))
        if (const ClassInfo* c = registry->Find(cppType)) return c->name;
      return className;
    case TypeKind::Enum: return className;
    case TypeKind::List: return (element ? element->describe(registry) : std::string("any")) + "[]";
    case TypeKind::Map: return "table<string, " + (element ? element->describe(registry) : std::string("any")) + ">";
    case TypeKind::Function: return "function";
    case TypeKind::Any: return "any";
  }
  return "?";
}

// A nil in an optional position passes whatever its kind, because unpack puts the default in its
// place. With three parameters and one default, required() is 2: two or three arguments pass, and
// only the third may be such a nil.
bool Overload::accepts(const Value* args, int argc) const {
  if (argc > static_cast<int>(params.size()) || argc < required()) return false;
  for (int i = 0; i < argc; ++i)
    if (!(i >= required() && args[i].isNil()) && !kindFits(params[static_cast<std::size_t>(i)], args[i]))
      return false;
  return true;
}

std::string Overload::signature(const std::string& name, const Registry* registry) const {
  std::string s = name + "(";
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i) s += ", ";
    s += params[i].describe(registry);
    // With three parameters and one default, 3 - 1 = 2, so only index 2 gets the mark. The
    // subtraction is unsigned, so defaults must not outnumber params.
    if (i >= params.size() - defaults.size()) s += "?";
  }
  return s + ")";
}

Value MethodInfo::Invoke(void* self, const Value* args, int argc) const {
  // A lone overload skips accepts, so the caller gets its own error, naming the count or the
  // argument position, instead of the general one below.
  if (overloads.size() == 1) return overloads[0].invoke(self, args, argc);
  for (auto& o : overloads)
    if (o.accepts(args, argc)) return o.invoke(self, args, argc);
  std::string choices;
  for (auto& o : overloads) choices += (choices.empty() ? "" : ", ") + o.signature(name);
  std::string got;
  for (int i = 0; i < argc; ++i) got += (i ? ", " : "") + std::string(ValueKindName(args[i].kind()));
  throw ArgumentError(fmt::format("no overload of {} takes ({}); candidates: {}", name, got, choices));
}

// Null also when the base type is not registered; the member searches and IsA then stop at this
// class.
const ClassInfo* ClassInfo::base() const {
  if (baseType == typeid(void) || !registry) return nullptr;
  return registry->Find(baseType);
}

// The nearest class wins, so a derived field hides a base field of the same name. The pointer
// leads into the fields vector and holds only until another field is added to that class.
const FieldInfo* ClassInfo::FindField(const std::string& fieldName) const {
  for (const ClassInfo* c = this; c; c = c->base())
    for (auto& f : c->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

// Overloads are not merged along the chain: one method of this name in a derived class hides all
// those of its bases.
const MethodInfo* ClassInfo::FindMethod(const std::string& methodName) const {
  for (const ClassInfo* c = this; c; c = c->base())
    for (auto& m : c->methods)
      if (m.name == methodName) return &m;
  return nullptr;
}

// Compares addresses, so both classes must come from the same registry. A class is its own kind,
// and a null other gives false.
bool ClassInfo::IsA(const ClassInfo* other) const {
  for (const ClassInfo* c = this; c; c = c->base())
    if (c == other) return true;
  return false;
}

Registry& Registry::Global() {
  static Registry& registry = [] () -> Registry& {
    static Registry r;
    // Installed within the one-time initialisation, before any caller receives the registry. The
    // lambda needs no capture because r is static.
    Object::SetTypeNameLookup([](std::type_index type) -> const std::string* {
      const ClassInfo* c = r.Find(type);
      return c ? &c->name : nullptr;
    });
    return r;
  }();
  return registry;
}

// The type is checked before the name: a known type returns its existing entry under its first
// name, and the new name is ignored.
ClassInfo& Registry::add(const std::string& name, std::type_index type) {
  if (auto it = byType_.find(type); it != byType_.end()) return *it->second;  // registering twice is harmless
  // Scripts and templates find classes by name: a second type under one name would hide the first.
  if (byName_.count(name)) throw std::logic_error("two classes are registered as " + name);
  auto info = std::make_unique<ClassInfo>();
  info->registry = this;
  info->name = name;
  info->type = type;
  // The ClassInfo lives on the heap, so this address stays good while classes_ grows; both maps
  // and the builder's reference depend on that.
  ClassInfo* raw = info.get();
  classes_.push_back(std::move(info));
  byName_[name] = raw;
  byType_[type] = raw;
  return *raw;
}

const ClassInfo* Registry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// An object whose own type is unregistered gets the registered class with the longest base chain
// among those it is an instance of. If it matches a class at depth 0 and its child at depth 1, the
// child wins; equal depths keep the earlier registration.
const ClassInfo* Registry::ClassOf(const Object* object) const {
  if (!object) return nullptr;
  if (const ClassInfo* exact = Find(typeid(*object))) return exact;
  const ClassInfo* best = nullptr;
  int bestDepth = -1;
  for (auto& c : classes_) {
    // Only runtime-owned classes carry isInstance; plain ones are passed over.
    if (!c->isInstance || !c->isInstance(object)) continue;
    int depth = 0;
    for (const ClassInfo* b = c->base(); b; b = b->base()) ++depth;
    if (depth > bestDepth) {
      best = c.get();
      bestDepth = depth;
    }
  }
  return best;
}

const EnumInfo* Registry::FindEnum(const std::string& name) const {
  for (auto& e : enums_)
    if (e->name == name) return e.get();
  return nullptr;
}

std::vector<const ClassInfo*> Registry::classes() const {
  std::vector<const ClassInfo*> out;
  for (auto& c : classes_) out.push_back(c.get());
  return out;
}

std::vector<const EnumInfo*> Registry::enums() const {
  std::vector<const EnumInfo*> out;
  for (auto& e : enums_) out.push_back(e.get());
  return out;
}

}  // namespace engine
