/*
 * Fills the one global reflection registry by calling the registration function of each module in
 * turn, starting with the engine's own types and ending with the shell's.
 */
#include "app/Registration.h"

#include "audio/AudioTypes.h"
#include "engine/EngineTypes.h"
#include "engine/reflect/Registry.h"
#include "config/ConfigTypes.h"
#include "platform/PlatformTypes.h"
#include "play/DragTypes.h"
#include "play/BehaviourTypes.h"
#include "play/PlayTypes.h"
#include "play/TubeTypes.h"
#include "resources/ResourceTypes.h"
#include "shell/ShellTypes.h"
#include "luabind/LuaBindTypes.h"
#include "luahost/LuaHostTypes.h"
#include "update/UpdateTypes.h"

namespace app {

void RegisterAllTypes() {
  // A plain static flag, set before the registrations run rather than after them, so a later or
  // nested call returns at once and nothing is registered here a second time.
  static bool done = false;
  if (done) return;
  done = true;
  engine::Registry& r = engine::Registry::Global();
  engine::RegisterEngineTypes(r);
  sprout::RegisterConfigTypes(r);
  sprout::RegisterPlatformTypes(r);
  sprout::RegisterUtilTypes(r);
  sprout::RegisterResourceTypes(r);
  luabind::RegisterLuaBindTypes(r);
  sprout::RegisterLuaHostTypes(r);
  sprout::RegisterUpdateTypes(r);
  sprout::RegisterPlayTypes(r);
  sprout::RegisterDragTypes(r);
  sprout::RegisterTubeTypes(r);
  sprout::RegisterBehaviourTypes(r);
  sprout::RegisterAudioTypes(r);
  sprout::RegisterShellTypes(r);
}

}  // namespace app
