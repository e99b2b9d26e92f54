#include "app/Registration.h"

#include "engine/reflect/EngineTypes.h"
#include "engine/reflect/Registry.h"
#include "platform/PlatformTypes.h"
#include "resources/Util.h"
#include "shell/ShellTypes.h"
#include "update/UpdateTypes.h"

namespace app {

void RegisterAllTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Registry& r = engine::Registry::Global();
  engine::RegisterEngineTypes(r);
  sprout::RegisterShellTypes(r);
  platform::RegisterPlatformTypes(r);
  resources::RegisterUtilTypes(r);
  sprout::RegisterUpdateTypes(r);
}

}  // namespace app
