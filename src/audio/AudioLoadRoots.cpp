/*
 * Builds the audio load roots from the current engine's paths, asking afresh on each call.
 */
#include "audio/AudioLoadRoots.h"

#include "engine/Engine.h"
#include "engine/core/Paths.h"

namespace sprout {

namespace {
// Null while no engine is current; the callers then use an empty folder, so streamingAssetPath
// gives just "/".
const engine::Paths* RunPaths() {
  engine::Engine* engine = engine::Engine::Current();
  return engine ? &engine->application().paths() : nullptr;
}
}  // namespace

std::string AudioLoadRoots::persistentDataFolder() {
  const engine::Paths* paths = RunPaths();
  return paths ? paths->persistentDataPath() : std::string();
}

std::string AudioLoadRoots::persistentDataPath() {
  return engine::Paths::FileUrl(persistentDataFolder()) + "/";
}

std::string AudioLoadRoots::streamingAssetPath() {
  const engine::Paths* paths = RunPaths();
  return (paths ? paths->packageFolderUrl() : std::string()) + "/";
}

}  // namespace sprout
