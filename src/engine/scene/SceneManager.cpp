/*
 * Keeps the list of scenes that can be loaded, the scenes now loaded and a separate keep scene,
 * and moves root objects between them. A queued load is stored as a build index and a mode until
 * ProcessPendingLoads hands it to load, while LoadSceneNow goes there directly. load makes the new
 * scene active before it calls the content loader, because newly created objects join the active
 * scene. Scenes hold raw object pointers, so ending the objects goes through the current runtime.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/Files.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

// The keep scene has handle 0 and stays out of scenes_, so single loads, name lookup and
// SetActiveScene pass it by. The empty scene takes handle 1, and the first loaded one takes 2.
SceneManager::SceneManager() {
  keep_ = std::make_unique<Scene>(0, "KeepAcrossScenes", -1);
  scenes_.push_back(std::make_unique<Scene>(nextHandle_++, "Untitled", -1));
  active_ = scenes_.back().get();
}

// Frees the Scene records only; the objects they point to are ended by DestroyAll, which needs a
// current runtime.
SceneManager::~SceneManager() = default;

void SceneManager::SetBuildScenes(std::vector<SceneEntry> scenes) { build_ = std::move(scenes); }

Status SceneManager::LoadBuildScenesFromPackage(const std::string& packageFolder) {
  namespace fs = std::filesystem;
  auto fail = [](std::string message) { return Status(Fail(std::move(message))); };
  fs::path listFile = fs::path(packageFolder) / "scenes.json";
  auto listText = ReadFileBytes(listFile);
  if (!listText) return fail("no scene list " + listFile.string());
  auto parsed = ParseJsonInput(*listText);
  if (!parsed) return fail("scene list " + listFile.string() + ": " + parsed.error());
  nlohmann::json& doc = *parsed;
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
    return fail("scene list " + listFile.string() + " is not valid JSON with a \"scenes\" array");
  // Collected aside and moved into build_ at the end, so a failure at any entry leaves the
  // previous list as it was.
  std::vector<SceneEntry> entries;
  for (auto& s : doc["scenes"]) {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") ||
        !s["file"].is_string())
      return fail("scene list entries need a \"name\" and a \"file\"");
    fs::path file = fs::path(packageFolder) / s["file"].get<std::string>();
    auto sceneText = ReadFileBytes(file);
    if (!sceneText) return fail(sceneText.error());
    auto data = ParseJsonInput(*sceneText);
    if (!data) return fail("scene file " + file.string() + " cannot be read as JSON: " + data.error());
    entries.push_back({s["name"].get<std::string>(), std::move(*data)});
  }
  build_ = std::move(entries);
  return Ok();
}

int SceneManager::indexOf(const std::string& name) const {
  // With duplicate names the first entry wins; a later one can be reached only by its build index.
  for (std::size_t i = 0; i < build_.size(); ++i)
    if (build_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  int index = indexOf(name);
  if (index < 0) {
    Log::Error(fmt::format("Scene '{}' is not in the application's scene list", name));
    return false;
  }
  pending_.emplace_back(index, mode);
  return true;
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  // With three build scenes, 0 to 2 are accepted and 3 is refused here, so load can index build_
  // without its own check.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.size())) {
    Log::Error(fmt::format("Scene build index {} is out of range", buildIndex));
    return false;
  }
  pending_.emplace_back(buildIndex, mode);
  return true;
}

bool SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
  int index = indexOf(name);
  if (index < 0) {
    Log::Error(fmt::format("Scene '{}' is not in the application's scene list", name));
    return false;
  }
  return load(index, mode);
}

void SceneManager::ProcessPendingLoads() {
  // The queue is emptied before the first load runs. A LoadScene call made by a handler during
  // these loads therefore waits for the next call instead of changing the list being walked.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& [index, mode] : pending) load(index, mode);
}

bool SceneManager::load(int buildIndex, LoadSceneMode mode) {
  Runtime& engine = Runtime::Require();
  const SceneEntry& entry = build_[static_cast<std::size_t>(buildIndex)];
  if (mode == LoadSceneMode::Single) {
    auto old = std::move(scenes_);
    scenes_.clear();
    for (auto& scene : old) {
      // A copy, since removing a root changes the scene's own list.
      auto roots = scene->rootObjects();
      for (SceneObject* root : roots)
        if (Object::Resolve(root->id())) engine.DestroyNow(root);
      // Cleared before the event, so handlers see isLoaded() as false. The Scene itself lives
      // until the end of this block, so handlers must not keep the pointer.
      scene->loaded_ = false;
      sceneUnloaded.Raise(scene.get());
    }
    active_ = nullptr;
  }
  scenes_.push_back(std::make_unique<Scene>(nextHandle_++, entry.name, buildIndex));
  Scene* scene = scenes_.back().get();
  Scene* previousActive = active_;
  active_ = scene;
  const nlohmann::json empty = nlohmann::json::array();
  // The key is tested first because reading a missing key from const JSON is not allowed. A scene
  // without "objects" loads as an empty one.
  const nlohmann::json& objects = entry.data.contains("objects") ? entry.data["objects"] : empty;
  if (content_) content_(objects, assets_);
  // An additive load was active only while its content was built. After a single load
  // previousActive is null, so the new scene stays active.
  if (mode == LoadSceneMode::Additive && previousActive) active_ = previousActive;
  sceneLoaded.Raise(scene, mode);
  return true;
}

bool SceneManager::SetActiveScene(Scene* scene) {
  // Only the pointers are compared, so null or a scene that is not loaded returns false and leaves
  // the active scene unchanged.
  for (auto& s : scenes_)
    if (s.get() == scene) {
      active_ = scene;
      return true;
    }
  return false;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->name() == name) return s.get();
  return nullptr;
}

void SceneManager::MoveToKeepScene(SceneObject* root) {
  if (root->scene() == keep_.get()) return;
  // Removal must come first: it finds the old list through root->scene() and the root's slot, and
  // AddRoot overwrites both.
  RemoveRoot(root);
  AddRoot(keep_.get(), root);
}

void SceneManager::RemoveRoot(SceneObject* root) {
  if (Scene* scene = root->scene()) scene->removeRoot(root);
}

void SceneManager::AddRoot(Scene* scene, SceneObject* root) {
  scene->addRoot(root);
  // Reaches the whole subtree, since each descendant stores its scene too.
  root->setScene(scene);
}

// Clears the queue first so that no load follows, then empties every scene. The Scene records stay
// in place and sceneUnloaded is not raised.
void SceneManager::DestroyAll() {
  Runtime& engine = Runtime::Require();
  pending_.clear();
  std::vector<Scene*> all;
  for (auto& s : scenes_) all.push_back(s.get());
  all.push_back(keep_.get());
  for (Scene* scene : all) {
    auto roots = scene->rootObjects();
    for (SceneObject* root : roots)
      if (Object::Resolve(root->id())) engine.DestroyNow(root);
  }
}

}  // namespace engine
