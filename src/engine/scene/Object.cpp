#include "engine/scene/Object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

// Main-thread only, like every scene object.
struct ObjectTable {
  std::vector<Slot> slots{1};  // slot 0 is reserved for "no object"
  std::vector<std::uint32_t> freeSlots;
  std::size_t live = 0;

  ObjectId add(Object* object) {
    std::uint32_t index;
    if (!freeSlots.empty()) {
      index = freeSlots.back();
      freeSlots.pop_back();
    } else {
      index = static_cast<std::uint32_t>(slots.size());
      slots.emplace_back();
    }
    slots[index].object = object;
    ++live;
    return {index, slots[index].generation};
  }

  void remove(ObjectId id) {
    Slot& slot = slots[id.index];
    slot.object = nullptr;
    ++slot.generation;
    freeSlots.push_back(id.index);
    --live;
  }
};

ObjectTable& table() {
  static ObjectTable t;
  return t;
}

}  // namespace

Object::Object() : id_(table().add(this)) {}

Object::~Object() { table().remove(id_); }

Object* Object::Resolve(ObjectId id) {
  auto& t = table();
  if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

std::size_t Object::LiveCount() { return table().live; }

}  // namespace engine
