// The listeners of a messenger, by event name. The global messenger and the per-object messenger
// behaviour share it and differ only in the errors they raise.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "luahost/MessengerSignature.h"

namespace sprout {

struct MessengerListener {
  std::function<void(const engine::ValueList&)> call;
  const void* identity = nullptr;  // what removal matches
  std::shared_ptr<void> keep;      // keeps the identity's owner alive while listed
};

class MessengerTable {
 public:
  // Raises the caller's error type with the given message.
  using Raise = void (*)(const std::string& message);

  struct Entry {
    MessengerSignature signature;  // meaningful while the list is not empty
    // Replaced, never changed in place, so a dispatch in progress keeps the list it started with.
    std::shared_ptr<const std::vector<MessengerListener>> listeners =
        std::make_shared<const std::vector<MessengerListener>>();
  };

  void Add(const std::string& eventType, const MessengerSignature& signature, MessengerListener listener,
           Raise raise);
  void Remove(const std::string& eventType, const MessengerSignature& signature, const void* identity,
              Raise raise);
  // Calls every listener when the list's signature is `signature` (exactly) or, for a script's
  // call, accepts `args`. Returns false (nothing called) on a mismatch; true also when there is no
  // entry.
  bool Dispatch(const std::string& eventType, const MessengerSignature* signature, const engine::ValueList& args);

  bool Has(const std::string& eventType) const { return entries_.count(eventType) > 0; }
  void Clear() { entries_.clear(); }
  // Removes every entry whose name is not in `keep`.
  void RemoveAllBut(const std::vector<std::string>& keep);
  const std::map<std::string, Entry>& entries() const { return entries_; }
  // Event names with the names of their signatures (empty for an empty list).
  engine::ValueMap SignatureNames() const;

 private:
  std::map<std::string, Entry> entries_;
};

}  // namespace sprout
