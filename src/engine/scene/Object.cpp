#include "engine/scene/Object.h"


#include <cctype>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Demangle.h"
#include "engine/core/Value.h"

namespace engine {
namespace {

// Main-thread only, like every scene object.
SlotTable<Object>& table() {
  // Built on first use, so even an object constructed during static initialisation finds the table
  // ready.
  static SlotTable<Object> t;
  return t;
}

Object::TypeNameLookup g_typeNames = nullptr;

}  // namespace

Object::Object() : id_(table().Add(this)) {
  static int next = 0;
  instanceID_ = ++next;
}

Object::~Object() { table().Remove(id_); }

Object* Object::Resolve(ObjectId id) { return table().Resolve(id); }

std::size_t Object::LiveCount() { return table().size(); }

void Object::SetTypeNameLookup(TypeNameLookup lookup) { g_typeNames = lookup; }

// Declared with Value so that values can carry ids below the scene.
Object* Value::asObject() const {
  if (auto r = get<ObjectRef>()) return Object::Resolve(r->id);
  return nullptr;
}

std::string Object::typeName() const {
  const std::type_info& type = typeid(*this);
  if (g_typeNames)
    if (const std::string* name = g_typeNames(std::type_index(type))) return *name;
  std::string name = Demangle(type.name());
  // Namespaces are lower case here (or anonymous); classes are not.
  auto isNamespace = [](char c) { return std::islower(static_cast<unsigned char>(c)) || c == '('; };
  while (!name.empty() && isNamespace(name[0]) && name.find("::") != std::string::npos)
    name.erase(0, name.find("::") + 2);
  for (std::size_t at; (at = name.find("::")) != std::string::npos;) name.replace(at, 2, ".");
  return name;
}

}  // namespace engine
