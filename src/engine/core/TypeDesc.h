#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class Object;
class Registry;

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

  // With a registry, Object and Asset types read their registered name from it.
  std::string describe(const Registry* registry = nullptr) const;
};

// One argument or result of a typed call. The script binder fills and reads these straight from
// its own stack, so members of plain types cross without engine::Value or a heap allocation.
// Trivial on purpose: a call's slots are not initialised beyond what its parameters use.
struct TypedSlot {
  enum Tag : std::uint8_t { kNumber, kText, kNil };
  double number;       // Bool (0 or 1), Int, Number, Enum by value
  float v[4];          // Vector2 .. Rect, in field order
  const char* text;    // String; Enum by name
  std::size_t length;  // of text
  Object* object;      // Object; null for nil
  bool exact;          // object is known to be of the parameter's class already
  Tag tag;

  std::string_view view() const { return {text, length}; }
};

struct TypedCall {
  TypedSlot* args = nullptr;
  TypedSlot result;
  // Text results are handed over while the returned string is still alive.
  void* sink = nullptr;
  void (*pushText)(void* sink, std::string_view text) = nullptr;
};

// A member bound without engine::Value: `call` reads args and fills result (or calls pushText).
struct TypedThunk {
  void (*call)(const void* target, void* self, TypedCall& frame) = nullptr;
  std::shared_ptr<const void> target;  // the member pointer or function, owned here
  explicit operator bool() const { return call != nullptr; }
};

}  // namespace engine
