/*
 * Passes each call to the component's own table, adding only the error type. Nothing is shared
 * with the global messenger, so the same event name can carry another signature on each object.
 */
#include "luahost/PimoMessengerBehaviour.h"

#include <stdexcept>

namespace sprout {
namespace {

[[noreturn]] void RaiseError(const std::string& message) { throw std::runtime_error(message); }

}  // namespace

void PimoMessengerBehaviour::AddListener(const std::string& eventType, const MessengerSignature& signature,
                                         MessengerListener listener) {
  eventTable.Add(eventType, signature, std::move(listener), &RaiseError);
}

void PimoMessengerBehaviour::RemoveListener(const std::string& eventType, const MessengerSignature& signature,
                                            const void* identity) {
  eventTable.Remove(eventType, signature, identity, &RaiseError);
}

void PimoMessengerBehaviour::DispatchEvent(const std::string& eventType, const MessengerSignature* signature,
                                           const engine::ValueList& args) {
  // False means a signature mismatch or an empty list; an event name without an entry returns true
  // and raises nothing.
  if (!eventTable.Dispatch(eventType, signature, args)) throw std::runtime_error(eventType);
}

}  // namespace sprout
