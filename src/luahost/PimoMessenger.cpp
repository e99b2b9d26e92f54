/*
 * Wraps a single process-wide MessengerTable and turns its failures into ListenerException or
 * BroadcastException. Most calls reach the table through state(), which first makes sure that a
 * helper object exists in the running engine. When that helper is disabled it calls Cleanup, which
 * drops the events not marked permanent. Cleanup goes through rawState() instead, so the teardown
 * does not create a new helper.
 */
#include "luahost/PimoMessenger.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

namespace sprout {

struct PimoMessenger::State {
  MessengerTable table;
  std::vector<std::string> permanent;
  engine::Handle<MessengerHelper> helper;
};

namespace {

// Matches the table's Raise type and always throws, which the table relies on to stop an add or
// remove that it refuses.
[[noreturn]] void RaiseListener(const std::string& message) { throw PimoMessenger::ListenerException(message); }

}  // namespace

void MessengerHelper::onCreate() { engine::KeepAcrossScenes(sceneObject()); }

void MessengerHelper::onDisable() { PimoMessenger::Cleanup(); }

// The function-local static is built on first use and outlives any one engine, so listeners and
// permanent marks carry over when the helper is replaced.
PimoMessenger::State& PimoMessenger::rawState() {
  static State s;
  return s;
}

// The handle is checked on each call, so a helper that has gone is replaced at the next use. With
// no current engine the table still works, just without a helper.
PimoMessenger::State& PimoMessenger::state() {
  State& s = rawState();
  // The helper lives in the running engine; a new engine (a test, a restart) gets a new one.
  if (!s.helper.get() && engine::Engine::Current())
    s.helper = engine::SceneObject::Create("MessengerHelper")->AddComponent<MessengerHelper>();
  return s;
}

void PimoMessenger::AddListener(const std::string& eventType, const MessengerSignature& signature,
                                MessengerListener listener) {
  state().table.Add(eventType, signature, std::move(listener), &RaiseListener);
}

void PimoMessenger::RemoveListener(const std::string& eventType, const MessengerSignature& signature,
                                   const void* identity) {
  state().table.Remove(eventType, signature, identity, &RaiseListener);
}

void PimoMessenger::Dispatch(const std::string& eventType, const MessengerSignature* signature,
                             const engine::ValueList& args) {
  // A null signature makes the table test the argument values instead of comparing types. An event
  // with no entry counts as success and does not throw.
  if (!state().table.Dispatch(eventType, signature, args)) throw CreateBroadcastSignatureException(eventType);
}

bool PimoMessenger::HasEventListener(const std::string& eventType) { return state().table.Has(eventType); }

// Marking a name twice is harmless, since the list is only searched for a match. The event needs
// no listeners yet when it is marked.
void PimoMessenger::MarkAsPermanent(const std::string& eventType) { state().permanent.push_back(eventType); }

void PimoMessenger::Cleanup() {
  // Not state(): the helper calls this while it goes away and must not be recreated.
  State& s = rawState();
  s.table.RemoveAllBut(s.permanent);
}

void PimoMessenger::PrintEventTable() {
  engine::Log::Info("\t\t\t=== MESSENGER PrintEventTable ===");
  for (const auto& [name, signature] : state().table.SignatureNames())
    engine::Log::Info("\t\t\t" + name + "\t\t" + signature.asString());
  engine::Log::Info("\n");
}

PimoMessenger::BroadcastException PimoMessenger::CreateBroadcastSignatureException(const std::string& eventType) {
  return BroadcastException("Broadcasting message \"" + eventType +
                            "\" but listeners have a different signature than the broadcaster.");
}

const MessengerTable& PimoMessenger::eventTable() { return state().table; }
const std::vector<std::string>& PimoMessenger::permanentMessages() { return state().permanent; }
// Even this query goes through state(), so it can create the helper it returns; it gives null when
// there is no helper and no current engine.
MessengerHelper* PimoMessenger::messengerHelper() { return state().helper.get(); }

}  // namespace sprout
