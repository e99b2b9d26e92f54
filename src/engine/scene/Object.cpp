#include "engine/scene/Object.h"

namespace engine {
namespace {

// Main-thread only, like every scene object.
SlotTable<Object>& table() {
  static SlotTable<Object> t;
  return t;
}

}  // namespace

Object::Object() : id_(table().Add(this)) {}

Object::~Object() { table().Remove(id_); }

Object* Object::Resolve(ObjectId id) { return table().Resolve(id); }

std::size_t Object::LiveCount() { return table().size(); }

}  // namespace engine
