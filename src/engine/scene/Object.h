// Base of everything the runtime owns (scene objects, components). Others refer to these only
// through ObjectId/Handle: a slot table maps ids to live objects and a generation per slot makes a
// stale id read as null instead of pointing at a reused object.
#pragma once

#include <cstdint>
#include <string>
#include <typeindex>

#include "engine/core/HideFlags.h"
#include "engine/core/SlotTable.h"

namespace engine {

using ObjectId = SlotId;

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }
  // Unique for the run and never reused, unlike id() slots; text for names built from it.
  int instanceID() const { return instanceID_; }
  std::string instanceIDText() const { return std::to_string(instanceID_); }
  HideFlags hideFlags = HideFlags::None;
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // True once destruction has been requested; the object stays usable until the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

  // Type name for messages and tostring: the registered name of the object's class, or for a class
  // that is not registered its C++ name without the namespace ("Outer.Inner" for nested classes).
  virtual std::string typeName() const;
  // The registry sits above the scene, so it hands its class names down when it is made.
  using TypeNameLookup = const std::string* (*)(std::type_index type);
  static void SetTypeNameLookup(TypeNameLookup lookup);

  // Resolves an id to a live object, or null when it was destroyed.
  static Object* Resolve(ObjectId id);
  static std::size_t LiveCount();

 protected:
  friend class Runtime;
  bool destroyRequested_ = false;

 private:
  ObjectId id_;
  int instanceID_;
  std::string name_;
};

}  // namespace engine
