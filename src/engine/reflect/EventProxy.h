// What a script holds of a multicast event of a runtime object: add and remove subscribers.
// It resolves the event through a weak handle each time, so a proxy outliving its object does
// nothing instead of touching freed memory.
#pragma once

#include <functional>

#include "engine/core/Event.h"
#include "engine/reflect/Convert.h"

namespace engine {

template <class... A>
class EventProxy {
 public:
  // `guarded`: the event's raiser catches its subscribers' errors, so a script subscriber's
  // error is thrown to it rather than reported where it happened.
  explicit EventProxy(std::function<Event<A...>*()> resolve, bool guarded = false)
      : resolve_(std::move(resolve)), guarded_(guarded) {}

  // Returns the token that Remove takes; 0 when the event's object is gone or `handler` is empty.
  int Add(std::function<void(A...)> handler) {
    Event<A...>* event = resolve_();
    if (!event || !handler) return 0;
    if (guarded_) ThrowErrorsToCaller(handler);
    return event->Subscribe(std::move(handler));
  }
  void Remove(int token) {
    if (Event<A...>* event = resolve_()) event->Unsubscribe(token);
  }
  int Count() {
    Event<A...>* event = resolve_();
    return event ? static_cast<int>(event->size()) : 0;
  }

 private:
  std::function<Event<A...>*()> resolve_;
  bool guarded_;
};

}  // namespace engine
