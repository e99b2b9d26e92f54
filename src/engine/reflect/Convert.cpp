/*
 * Holds the process-wide enum tables and the parts of conversion that need no template: name
 * lookup and the texts of conversion errors. Tables are registered by C++ type and then read by
 * the enum converter, both to check values and to list the valid names.
 */
#include "engine/reflect/Convert.h"

#include <fmt/format.h>

#include <cmath>
#include <map>

#include "engine/reflect/Registry.h"

namespace engine {
namespace {
// A function-local static is built on first use, so registration works even from another static's
// initializer.
std::map<std::type_index, EnumTable>& enumTables() {
  static std::map<std::type_index, EnumTable> tables;
  return tables;
}
}  // namespace

std::string EnumTable::validNames() const {
  std::string out;
  // Gives for example "Force=0, Impulse=1".
  for (auto& [n, v] : entries) out += (out.empty() ? "" : ", ") + n + "=" + std::to_string(v);
  return out;
}

bool EnumTable::has(int value) const {
  for (auto& e : entries)
    if (e.second == value) return true;
  return false;
}

bool EnumTable::find(const std::string& entry, int* value) const {
  for (auto& e : entries)
    if (e.first == entry) {
      *value = e.second;
      return true;
    }
  return false;
}

// The pointer stays valid as more types are registered, since std::map does not move its nodes.
// Null means the type has no table.
const EnumTable* FindEnumTable(std::type_index type) {
  auto& t = enumTables();
  auto it = t.find(type);
  return it == t.end() ? nullptr : &it->second;
}

// Registering a type again replaces its table in place.
void RegisterEnumTable(std::type_index type, EnumTable table) { enumTables()[type] = std::move(table); }

std::string RegisteredName(std::type_index type) {
  if (const ClassInfo* c = Registry::Global().Find(type)) return c->name;
  return type.name();
}

std::string IntegerRangeMessage(double d, int bits, bool isSigned) {
  std::string number = std::isnan(d)   ? "nan"
                       : std::isinf(d) ? (d < 0 ? "-inf" : "inf")
                                       : fmt::format("{}", d);
  return fmt::format("{} is out of range for {}int{}", number, isSigned ? "" : "u", bits);
}

void ThrowConversion(const TypeDesc& expected, const Value& got) {
  std::string what = ValueKindName(got.kind());
  if (got.kind() == ValueKind::Object) {
    // An object is named by its class rather than by the kind; a reference that no longer resolves
    // is reported as destroyed.
    if (Object* o = got.asObject()) {
      const ClassInfo* c = Registry::Global().ClassOf(o);
      what = c ? c->name : o->typeName();
    } else {
      what = "destroyed object";
    }
  }
  throw ArgumentError("expected " + expected.describe() + ", got " + what);
}

}  // namespace engine
