/*
 * Keeps one signature and one ordered listener list per event name. Add and Remove build a new
 * list and swap it in, while Dispatch holds on to the list it found, so handlers may change the
 * table during a call. Signature conflicts in Add and Remove go to the caller's raise function,
 * but Dispatch reports them by returning false.
 */
#include "luahost/MessengerTable.h"

#include <algorithm>

namespace sprout {

void MessengerTable::Add(const std::string& eventType, const MessengerSignature& signature,
                         MessengerListener listener, Raise raise) {
  auto it = entries_.find(eventType);
  // The raise function must throw: if it returned, the code below would append the listener and
  // overwrite the signature of those already listed.
  if (it != entries_.end() && !it->second.listeners->empty() && it->second.signature != signature)
    raise("Attempting to add listener with inconsistent signature for event type " + eventType +
          ". Current listeners have type " + it->second.signature.Name() + " and listener being added has type " +
          signature.Name());
  Entry& entry = entries_[eventType];
  auto next = std::make_shared<std::vector<MessengerListener>>(*entry.listeners);
  next->push_back(std::move(listener));
  entry.signature = signature;
  entry.listeners = std::move(next);
}

void MessengerTable::Remove(const std::string& eventType, const MessengerSignature& signature,
                            const void* identity, Raise raise) {
  auto it = entries_.find(eventType);
  if (it == entries_.end()) return;
  Entry& entry = it->second;
  if (entry.listeners->empty())
    raise("Attempting to remove listener with for event type \"" + eventType + "\" but current listener is null.");
  if (entry.signature != signature)
    raise("Attempting to remove listener with inconsistent signature for event type " + eventType +
          ". Current listeners have type " + entry.signature.Name() + " and listener being removed has type " +
          signature.Name());
  const auto& list = *entry.listeners;
  // Searches from the back, so a listener added twice loses its latest registration first. An
  // identity that is not listed changes nothing.
  auto last = std::find_if(list.rbegin(), list.rend(),
                           [identity](const MessengerListener& l) { return l.identity == identity; });
  if (last != list.rend()) {
    auto next = std::make_shared<std::vector<MessengerListener>>(list);
    // Converts the reverse iterator to a forward index: in a list A, B, A the last A is 3 steps
    // from rend, and 3 - 1 gives index 2.
    next->erase(next->begin() + (std::distance(last, list.rend()) - 1));
    entry.listeners = std::move(next);
  }
  // Dropping the emptied entry makes Has return false and lets the next Add choose another
  // signature.
  if (entry.listeners->empty()) entries_.erase(it);
}

bool MessengerTable::Dispatch(const std::string& eventType, const MessengerSignature* signature,
                              const engine::ValueList& args) {
  auto it = entries_.find(eventType);
  if (it == entries_.end()) return true;
  // This copy of the pointer keeps the list and its listeners alive if a handler removes itself or
  // clears the table. Listeners added meanwhile wait for the next dispatch, and removed ones are
  // still called in this one.
  std::shared_ptr<const std::vector<MessengerListener>> listeners = it->second.listeners;
  if (listeners->empty()) return false;
  bool fits = signature ? it->second.signature == *signature : it->second.signature.Accepts(args);
  if (!fits) return false;
  for (const MessengerListener& l : *listeners) l.call(args);
  return true;
}

engine::ValueMap MessengerTable::SignatureNames() const {
  engine::ValueMap out;
  for (const auto& [name, entry] : entries_)
    out[name] = entry.listeners->empty() ? std::string() : entry.signature.Name();
  return out;
}

void MessengerTable::RemoveAllBut(const std::vector<std::string>& keep) {
  std::erase_if(entries_, [&keep](const auto& entry) {
    return std::find(keep.begin(), keep.end(), entry.first) == keep.end();
  });
}

}  // namespace sprout
