// The enabled components of one kind, in enabling order: what a system walks each frame instead of
// searching the scenes. Each runtime owns one set per kind (a service), so nothing is listed past
// its engine and two engines do not see each other's components.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/scene/Runtime.h"

namespace engine {

template <class T>
class EnabledSet {
 public:
  // The current runtime's enabled T; empty when none is listed or no runtime runs.
  static const std::vector<T*>& All() {
    static const std::vector<T*> none;
    Runtime* runtime = Runtime::Current();
    const EnabledSet* set = runtime ? runtime->FindService<EnabledSet>() : nullptr;
    return set ? set->items_ : none;
  }

  // Kept by a listed component: the set it joined, so that it leaves that one.
  class Entry {
   public:
    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    void Join(T* item) {
      if (set_) return;
      set_ = &Runtime::Require().Service<EnabledSet>();
      set_->items_.push_back(item);
    }
    void Leave(T* item) {
      if (!set_) return;
      std::erase(set_->items_, item);
      set_ = nullptr;
    }
    explicit operator bool() const { return set_ != nullptr; }

   private:
    EnabledSet* set_ = nullptr;
  };

 private:
  std::vector<T*> items_;
};

}  // namespace engine
