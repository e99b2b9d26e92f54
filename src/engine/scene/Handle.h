// Weak reference to a runtime-owned object. Reads as null once the object is destroyed.
#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/scene/Object.h"

namespace engine {

class NullObjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) : id_(object ? object->id() : ObjectId{}) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Handle(const Handle<U>& other) : id_(other.id()) {}

  // Null when never set or when the object has been destroyed.
  T* get() const { return static_cast<T*>(Object::Resolve(id_)); }
  // Like get(), but a destroyed object is a clear error instead of a null pointer.
  T& operator*() const { return *checked(); }
  T* operator->() const { return checked(); }
  explicit operator bool() const { return get() != nullptr; }
  bool isNull() const { return get() == nullptr; }

  ObjectId id() const { return id_; }
  bool operator==(const Handle& other) const { return id_ == other.id_; }
  bool operator==(std::nullptr_t) const { return isNull(); }

 private:
  T* checked() const {
    T* object = get();
    if (!object) throw NullObjectError("the object has been destroyed or was never set");
    return object;
  }
  ObjectId id_;
};

}  // namespace engine
