#pragma once

#include <memory>
#include <string>
#include <typeindex>

namespace engine {

// The declared type of a reflected field, parameter or result.
enum class TypeKind {
  Void, Bool, Int, Number, String, Vector2, Vector3, Vector4, Quaternion, Color, Rect,
  Enum, Object, Asset, List, Function, Any, Map
};

struct TypeDesc {
  TypeDesc(TypeKind k = TypeKind::Any, std::string cls = {}, std::type_index type = typeid(void))
      : kind(k), className(std::move(cls)), cppType(type) {}
  TypeKind kind = TypeKind::Any;
  std::string className;                 // Enum, Object, Asset: the registered or C++ type name
  std::shared_ptr<const TypeDesc> element;  // List; Map: the type of its values
  // Object and Asset: the C++ type, so the registered name is found even when the class was
  // registered after the member that names it.
  std::type_index cppType = typeid(void);

  std::string describe() const;
};

}  // namespace engine
