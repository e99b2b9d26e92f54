/*
 * Builds the root paths from the folders of the current engine, which is looked up again on each
 * call.
 */
#include "resources/PathUtil.h"

#include "engine/Engine.h"

namespace PimoUtils {

namespace {
const engine::Paths* CurrentPaths() {
  engine::Engine* engine = engine::Engine::Current();
  return engine ? &engine->application().paths() : nullptr;
}
}  // namespace

std::string PathUtil::streamingAssetPath() {
  const engine::Paths* paths = CurrentPaths();
  return (paths ? paths->packageFolder() : std::string()) + "/";
}

std::string PathUtil::persistentDataPath() {
  const engine::Paths* paths = CurrentPaths();
  return "file://" + (paths ? paths->persistentDataPath() : std::string()) + "/";
}

std::string PathUtil::temporaryCachePath() {
  const engine::Paths* paths = CurrentPaths();
  return "file://" + (paths ? paths->temporaryCachePath() : std::string()) + "/";
}

}  // namespace PimoUtils
