#include "app/Registration.h"

#include "engine/reflect/EngineTypes.h"
#include "engine/reflect/Registry.h"

namespace app {

void RegisterAllTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Registry& r = engine::Registry::Global();
  engine::RegisterEngineTypes(r);
}

}  // namespace app
