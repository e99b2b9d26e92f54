#include "app/LuaSourceWatcher.h"

#include <fmt/format.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "luahost/LuaManager.h"
#include "shell/MainAppLoadingPage.h"
#include "tools/LuaBundleBuilder.h"

namespace app {
namespace fs = std::filesystem;
using engine::Log;

LuaSourceWatcher::LuaSourceWatcher(engine::Engine& engine, std::string folder)
    : engine_(engine), folder_(std::move(folder)), stamps_(scan()) {
  // At the start of a frame: the game starts again outside anyone's update, and the host objects
  // are counted before the frame in which Main first runs.
  hook_ = engine_.AddFrameHook(engine::FramePhase::Input, [this] { onFrame(); });
}

LuaSourceWatcher::~LuaSourceWatcher() { engine_.RemoveFrameHook(hook_); }

LuaSourceWatcher::Stamps LuaSourceWatcher::scan() const {
  Stamps stamps;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".lua") continue;
    Stamp stamp{it->last_write_time(ec), it->file_size(ec)};
    stamps[fs::relative(it->path(), folder_, ec).generic_string()] = stamp;
  }
  return stamps;
}

void LuaSourceWatcher::rememberHostObjects() {
  hostObjects_.clear();
  for (const auto& scene : engine_.scenes().loadedScenes())
    for (engine::SceneObject* root : scene->rootObjects()) hostObjects_.insert(root->instanceID());
  if (engine::Scene* keep = engine_.scenes().keepScene())
    for (engine::SceneObject* root : keep->rootObjects()) hostObjects_.insert(root->instanceID());
}

void LuaSourceWatcher::onFrame() {
  if (startPending_ && !sprout::LuaManager::IsInited()) {
    startPending_ = false;
    sprout::LuaManager::Instance();
  }
  if (!gameStarted_) {
    if (!sprout::LuaManager::IsInited()) {
      rememberHostObjects();
      return;
    }
    gameStarted_ = true;
  }
  Stamps now = scan();
  if (now == stamps_) return;
  std::string changed;
  for (const auto& [file, stamp] : now)
    if (auto old = stamps_.find(file); old == stamps_.end() || !(old->second == stamp)) changed = file;
  if (changed.empty())
    for (const auto& [file, stamp] : stamps_)
      if (!now.count(file)) changed = file;
  stamps_ = std::move(now);
  if (engine::Status compiled = sprout::LuaBundleBuilder::CheckFolder(folder_); !compiled) {
    Log::Error(fmt::format("sprout: --watch: the scripts do not compile; the running game stays:\n{}",
                           compiled.error()));
    return;
  }
  restart(changed);
}

void LuaSourceWatcher::restart(const std::string& changed) {
  Log::Info(fmt::format("sprout: --watch: {} changed; the Lua game starts again", changed));
  sprout::MainAppLoadingPage::TearDownGame();
  // What the game made goes with it; objects it kept across scenes stay, as on the loading page.
  std::vector<engine::SceneObject*> gameObjects;
  for (const auto& scene : engine_.scenes().loadedScenes())
    for (engine::SceneObject* root : scene->rootObjects())
      if (!hostObjects_.count(root->instanceID())) gameObjects.push_back(root);
  for (engine::SceneObject* root : gameObjects) engine::Destroy(root);
  // The old host goes at the end of this frame; the new one starts at the next.
  startPending_ = true;
  ++restarts_;
}

}  // namespace app
