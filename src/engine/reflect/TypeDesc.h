#pragma once

#include <memory>
#include <string>

namespace engine {

// The declared type of a reflected field, parameter or result.
enum class TypeKind {
  Void, Bool, Int, Number, String, Vector2, Vector3, Vector4, Quaternion, Color, Rect,
  Enum, Object, Asset, List, Function, Any
};

struct TypeDesc {
  TypeDesc(TypeKind k = TypeKind::Any, std::string cls = {}) : kind(k), className(std::move(cls)) {}
  TypeKind kind = TypeKind::Any;
  std::string className;                 // Enum, Object, Asset: the registered or C++ type name
  std::shared_ptr<const TypeDesc> element;  // List

  std::string describe() const;
};

}  // namespace engine
