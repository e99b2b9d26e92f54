// The process-wide event table: listeners by event name, each name with one handler signature of
// 0 to 3 typed arguments. Events marked permanent survive Cleanup, which runs when the player
// leaves a sub-app and whenever the messenger's helper object is disabled.
//
//   auto onScore = PimoMessenger::Listener<std::string, int>([](std::string who, int points) {...});
//   PimoMessenger::AddListener("score", onScore);
//   PimoMessenger::DispatchEvent<std::string, int>("score", "ann", 3);
//   PimoMessenger::RemoveListener("score", onScore);
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/reflect/Convert.h"
#include "engine/scene/Component.h"
#include "luahost/MessengerTable.h"

namespace sprout {

// Marks its object to survive scene loads; when disabled (also by its destruction) it cleans the
// messenger's table up.
class MessengerHelper : public engine::Component {
 public:

 protected:
  void onCreate() override;
  void onDisable() override;
  bool wantsFrameHooks() const override { return false; }
};

class PimoMessenger {
 public:
  class ListenerException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };
  class BroadcastException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // A handler that can be removed again: removal matches the same shared function.
  template <class... A>
  using Handler = std::shared_ptr<std::function<void(A...)>>;
  template <class... A, class F>
  static Handler<A...> Listener(F&& f) {
    return std::make_shared<std::function<void(A...)>>(std::forward<F>(f));
  }

  template <class... A>
  static void AddListener(const std::string& eventType, const Handler<A...>& handler) {
    static_assert(sizeof...(A) <= 3, "listeners take at most 3 arguments");
    MessengerListener listener;
    listener.identity = handler.get();
    listener.keep = handler;
    listener.call = [fn = handler.get()](const engine::ValueList& args) { Apply<A...>(*fn, args); };
    AddListener(eventType, MessengerSignature::Of<A...>(), std::move(listener));
  }
  template <class... A>
  static void RemoveListener(const std::string& eventType, const Handler<A...>& handler) {
    RemoveListener(eventType, MessengerSignature::Of<A...>(), handler.get());
  }
  template <class... A>
  static void DispatchEvent(const std::string& eventType, const A&... args) {
    static_assert(sizeof...(A) <= 3, "events carry at most 3 arguments");
    if constexpr (sizeof...(A) > 0) OnBroadcasting(eventType);
    MessengerSignature signature = MessengerSignature::Of<A...>();
    Dispatch(eventType, &signature, engine::ValueList{engine::ToValue(args)...});
  }

  // The untyped forms scripts use: a listener with its signature, and a dispatch whose
  // arguments must fit the listeners' signature.
  static void AddListener(const std::string& eventType, const MessengerSignature& signature,
                          MessengerListener listener);
  static void RemoveListener(const std::string& eventType, const MessengerSignature& signature,
                             const void* identity);
  static void Dispatch(const std::string& eventType, const MessengerSignature* signature,
                       const engine::ValueList& args);

  static bool HasEventListener(const std::string& eventType);
  static void MarkAsPermanent(const std::string& eventType);
  static void Cleanup();
  static void PrintEventTable();
  static void OnBroadcasting(const std::string& /*eventType*/) {}
  static BroadcastException CreateBroadcastSignatureException(const std::string& eventType);

  static const MessengerTable& eventTable();
  static const std::vector<std::string>& permanentMessages();
  static MessengerHelper* messengerHelper();

 private:
  template <class... A, std::size_t... I>
  static void ApplyAt(const std::function<void(A...)>& fn, const engine::ValueList& args, std::index_sequence<I...>) {
    fn(engine::FromValue<std::decay_t<A>>(args[I])...);
  }
  template <class... A>
  static void Apply(const std::function<void(A...)>& fn, const engine::ValueList& args) {
    ApplyAt<A...>(fn, args, std::index_sequence_for<A...>{});
  }

  struct State;
  static State& rawState();
  static State& state();  // also makes sure the helper object exists
};

}  // namespace sprout
