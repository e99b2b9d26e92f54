// The dynamic value that crosses untyped boundaries: named messages, reflected fields and methods,
// templates. Numbers and small value types are held inline; lists and assets are shared.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/SlotTable.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

class Object;
class Value;
// Same as the scene's ObjectId; values carry ids without knowing what the ids name.
using ObjectId = SlotId;
using ValueList = std::vector<Value>;
// A table with string keys (a script's `{level = "3"}`); lists are the 1..n tables.
using ValueMap = std::map<std::string, Value>;

// A runtime-owned object by id (reads as null once destroyed).
struct ObjectRef {
  ObjectId id;
  bool operator==(const ObjectRef&) const = default;
};

// A shared asset (texture, sprite, text ...) of a known C++ type.
struct AssetRef {
  std::shared_ptr<void> pointer;
  std::type_index type = typeid(void);
  bool operator==(const AssetRef& o) const { return pointer == o.pointer; }
  template <class T>
  std::shared_ptr<T> as() const {
    return type == typeid(T) ? std::static_pointer_cast<T>(pointer) : nullptr;
  }
  template <class T>
  static AssetRef Of(std::shared_ptr<T> p) {
    return {std::static_pointer_cast<void>(std::move(p)), typeid(T)};
  }
};

// A function value (a script function stored by native code). Calling it after its owner is gone
// is the owner's concern (it may answer nil and warn).
class Callable {
 public:
  virtual ~Callable() = default;
  virtual std::vector<Value> Call(const std::vector<Value>& args) = 0;
  // For callers that catch the callee's errors themselves (a guarded raise): the error is thrown
  // to them instead of being reported where it happened.
  virtual std::vector<Value> CallOrThrow(const std::vector<Value>& args);  // default: Call
};

enum class ValueKind {
  Nil, Bool, Int, Number, String, Vector2, Vector3, Vector4, Quaternion, Color, Rect, Object, Asset, List, Function,
  Map
};

class Value {
 public:
  using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, Vector2, Vector3,
                               Vector4, Quaternion, Color, Rect, ObjectRef, AssetRef,
                               std::shared_ptr<ValueList>, std::shared_ptr<Callable>, std::shared_ptr<ValueMap>>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(std::int64_t{i}) {}
  Value(std::int64_t i) : v_(i) {}
  Value(float d) : v_(double{d}) {}
  Value(double d) : v_(d) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(Vector2 x) : v_(x) {}
  Value(Vector3 x) : v_(x) {}
  Value(Vector4 x) : v_(x) {}
  Value(Quaternion x) : v_(x) {}
  Value(Color x) : v_(x) {}
  Value(Rect x) : v_(x) {}
  Value(ObjectRef x) : v_(x) {}
  Value(AssetRef x) : v_(std::move(x)) {}
  Value(ValueList list) : v_(std::make_shared<ValueList>(std::move(list))) {}
  Value(std::shared_ptr<Callable> f) : v_(std::move(f)) {}
  Value(ValueMap map) : v_(std::make_shared<ValueMap>(std::move(map))) {}

  ValueKind kind() const { return static_cast<ValueKind>(v_.index()); }
  bool isNil() const { return kind() == ValueKind::Nil; }
  bool isNumber() const { return kind() == ValueKind::Int || kind() == ValueKind::Number; }

  template <class T>
  const T* get() const { return std::get_if<T>(&v_); }

  bool asBool() const;
  std::int64_t asInt() const;  // numbers round to nearest; others 0
  double asNumber() const;
  std::string asString() const;  // numbers and booleans are formatted, locale-independently
  const ValueList& asList() const;
  const ValueMap& asMap() const;  // empty for anything but a map
  Object* asObject() const;
  std::shared_ptr<Callable> asFunction() const;

  const Storage& storage() const { return v_; }
  bool operator==(const Value& other) const;

 private:
  Storage v_;
};

const char* ValueKindName(ValueKind kind);

}  // namespace engine
