// Scenes are data: JSON naming their objects, components and field values. The application
// package lists its scenes in order ("scenes.json"); the position is the build index.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Result.h"
#include "engine/core/TypeDesc.h"
#include "engine/core/Value.h"
#include "engine/scene/Scene.h"

namespace engine {

struct SceneEntry {
  std::string name;
  nlohmann::json data;  // {"objects": [template nodes]}
};

class SceneManager {
 public:
  SceneManager();
  ~SceneManager();

  // The list of scenes the package offers; build index = position.
  void SetBuildScenes(std::vector<SceneEntry> scenes);
  // Reads "scenes.json" ({"scenes": [{"name": ..., "file": ...}]}) from a package folder.
  Status LoadBuildScenesFromPackage(const std::string& packageFolder);
  // Resolves the {"asset": name} references of scene files; none by default.
  void SetAssetResolver(std::function<Value(const std::string&, const TypeDesc&)> resolver) {
    assets_ = std::move(resolver);
  }
  // Builds a scene's object list; the template loader sits above the scene, so the engine sets it.
  using ContentLoader = std::function<void(const nlohmann::json& objects,
                                           const std::function<Value(const std::string&, const TypeDesc&)>& assets)>;
  void SetContentLoader(ContentLoader loader) { content_ = std::move(loader); }
  int sceneCountInBuildSettings() const { return static_cast<int>(build_.size()); }

  // Queues a load; it happens at the end of the current frame (or at once between frames when
  // `now` is set). Unknown names are logged and ignored. Returns false for an unknown scene.
  bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  bool LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);

  // An empty scene that objects go into before any load.
  Scene* activeScene() const { return active_; }
  bool SetActiveScene(Scene* scene);
  Scene* GetSceneByName(const std::string& name) const;
  const std::vector<std::unique_ptr<Scene>>& loadedScenes() const { return scenes_; }
  // The scene that survives single loads.
  Scene* keepScene() { return keep_.get(); }

  // Raised after a scene's objects exist and have been created.
  Event<Scene*, LoadSceneMode> sceneLoaded;
  Event<Scene*> sceneUnloaded;

  void MoveToKeepScene(SceneObject* root);
  // Detaches a root from its scene's root list (before reparenting or destruction).
  void RemoveRoot(SceneObject* root);
  void AddRoot(Scene* scene, SceneObject* root);

  // Called by the Engine at the end of each frame.
  void ProcessPendingLoads();
  // Destroys every object of every scene, the kept ones included (engine shutdown).
  void DestroyAll();

 private:
  bool load(int buildIndex, LoadSceneMode mode);
  int indexOf(const std::string& name) const;

  std::vector<SceneEntry> build_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> keep_;
  Scene* active_ = nullptr;
  std::vector<std::pair<int, LoadSceneMode>> pending_;
  int nextHandle_ = 1;
  std::function<Value(const std::string&, const TypeDesc&)> assets_;
  ContentLoader content_;
};

}  // namespace engine
