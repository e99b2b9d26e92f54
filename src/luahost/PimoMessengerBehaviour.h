// A messenger private to one scene object: the same checks and texts as the global one, raised as
// plain errors; emptied when its object is destroyed.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "luahost/MessengerTable.h"

namespace sprout {

class PimoMessengerBehaviour : public engine::Component {
 public:

  void AddListener(const std::string& eventType, const MessengerSignature& signature, MessengerListener listener);
  void RemoveListener(const std::string& eventType, const MessengerSignature& signature, const void* identity);
  bool HasEventListener(const std::string& eventType) const { return eventTable.Has(eventType); }
  // A signature mismatch raises an error whose message is the event name.
  void DispatchEvent(const std::string& eventType, const MessengerSignature* signature, const engine::ValueList& args);
  void RemoveAllListeners() { eventTable = MessengerTable(); }
  engine::ValueMap SignatureNames() const { return eventTable.SignatureNames(); }

  MessengerTable eventTable;

 protected:
  void onDestroy() override { RemoveAllListeners(); }
  bool wantsFrameHooks() const override { return false; }
};

}  // namespace sprout
