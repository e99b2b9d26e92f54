// The engine's tests see the engine's types only: they link no layer above it.
#include "engine/EngineTypes.h"
#include "engine/reflect/Registry.h"
#include "support/EngineFixture.h"

namespace testing_support {

void RegisterTestTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterEngineTypes(engine::Registry::Global());
}

}  // namespace testing_support
