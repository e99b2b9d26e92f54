// Generational slot table: the one way the runtime says "the target is gone". An id names a slot
// and the generation it was handed out in; removing the item bumps the generation, so every id
// still held for it resolves to null instead of to whatever reuses the slot. Not thread-safe:
// tables live on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct SlotId {
  std::uint32_t index = 0;  // 0 is never a live slot
  std::uint32_t generation = 0;
  bool operator==(const SlotId&) const = default;
  bool operator<(const SlotId& o) const {
    return index != o.index ? index < o.index : generation < o.generation;
  }
  explicit operator bool() const { return index != 0; }
};

template <class T>
class SlotTable {
 public:
  SlotId Add(T* item) {
    std::uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    slots_[index].item = item;
    ++live_;
    return {index, slots_[index].generation};
  }

  // Ends the item's id; a stale or unknown id is ignored.
  void Remove(SlotId id) {
    if (Resolve(id) == nullptr) return;
    Slot& slot = slots_[id.index];
    slot.item = nullptr;
    ++slot.generation;
    free_.push_back(id.index);
    --live_;
  }

  // The live item, or null once it was removed.
  T* Resolve(SlotId id) const {
    if (id.index == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.item : nullptr;
  }

  std::size_t size() const { return live_; }

 private:
  struct Slot {
    T* item = nullptr;
    std::uint32_t generation = 1;
  };
  std::vector<Slot> slots_{1};  // slot 0 is reserved for "none"
  std::vector<std::uint32_t> free_;
  std::size_t live_ = 0;
};

}  // namespace engine
