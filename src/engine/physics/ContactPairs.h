// The pairs of colliders in touch, shared by the 2D and 3D worlds. A pair is keyed by its two
// colliders' serials (lower first) and kept in the order its contact began, so events of a step
// come out in that order.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

// Two colliders in touch; `a` has the lower serial. Touch is what the backend keeps of the
// contact (its own contacts, or the points found this step).
template <class Collider, class Vector, class Touch>
struct ContactPair {
  Collider* a;
  Collider* b;
  ObjectId idA, idB;
  bool trigger = false;
  bool touching = false;
  bool entered = false;
  Vector velocityA, velocityB;  // at the start of the contact
  std::vector<Touch> contacts;
};

// Pair needs fields a, b (Collider*), idA, idB, trigger and entered.
template <class Collider, class Pair>
class ContactPairs {
 public:
  using List = std::vector<std::unique_ptr<Pair>>;

  typename List::iterator begin() { return pairs_.begin(); }
  typename List::iterator end() { return pairs_.end(); }

  // a must have the lower serial.
  Pair* find(const Collider* a, const Collider* b) const {
    auto found = index_.find(Key(a, b));
    return found == index_.end() ? nullptr : found->second;
  }

  // The pair of a and b (a with the lower serial); a new one has just entered, `made` tells.
  Pair* obtain(Collider* a, Collider* b, bool& made) {
    made = false;
    if (Pair* pair = find(a, b)) return pair;
    auto fresh = std::make_unique<Pair>();
    Pair* pair = fresh.get();
    pair->a = a;
    pair->b = b;
    pair->idA = a->id();
    pair->idB = b->id();
    pair->trigger = a->isTrigger() || b->isTrigger();
    pair->entered = true;
    index_.emplace(Key(a, b), pair);
    pairs_.push_back(std::move(fresh));
    made = true;
    return pair;
  }

  // Drops the pairs for which drop(pair) is true.
  template <class Drop>
  void eraseIf(Drop drop) {
    std::erase_if(pairs_, [&](const std::unique_ptr<Pair>& p) {
      if (!drop(*p)) return false;
      index_.erase(Key(p->a, p->b));
      return true;
    });
  }

  void forget(const Collider* c) {
    eraseIf([c](const Pair& p) { return p.a == c || p.b == c; });
  }

  void clear() {
    pairs_.clear();
    index_.clear();
  }

 private:
  static std::uint64_t Key(const Collider* a, const Collider* b) { return (a->serial() << 32) ^ b->serial(); }

  List pairs_;
  std::unordered_map<std::uint64_t, Pair*> index_;
};

}  // namespace engine
