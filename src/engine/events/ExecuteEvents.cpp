/*
 * Logs an exception thrown by a pointer event handler, naming the component and its object.
 */
#include "engine/events/ExecuteEvents.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

// Takes an id because the handler may have destroyed its own component before throwing.
void ExecuteEvents::ReportFailure(ObjectId component, const std::exception& error) {
  auto* c = static_cast<Component*>(Object::Resolve(component));
  std::string where =
      c ? fmt::format("{} on '{}'", c->typeName(), c->sceneObject() ? c->sceneObject()->name() : "")
        : std::string("a destroyed component");
  Log::Exception(fmt::format("pointer event handler of {} failed: {}", where, error.what()));
}

}  // namespace engine
