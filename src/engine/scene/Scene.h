#pragma once

#include <string>
#include <vector>

namespace engine {

class SceneObject;

enum class LoadSceneMode { Single, Additive };

// A loaded scene: its name, build index and root objects (in order).
class Scene {
 public:
  Scene(int handle, std::string name, int buildIndex) : handle_(handle), name_(std::move(name)), buildIndex_(buildIndex) {}

  int handle() const { return handle_; }
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  // Root objects in sibling order.
  const std::vector<SceneObject*>& rootObjects() const;

 private:
  friend class SceneManager;
  friend class SceneObject;
  friend class Transform;
  int handle_;
  std::string name_;
  int buildIndex_;
  bool loaded_ = true;
  // Removal leaves a null slot (O(1) for objects that know their slot); compaction renumbers.
  mutable std::vector<SceneObject*> roots_;
  mutable std::size_t removedRoots_ = 0;
  void addRoot(SceneObject* root);
  void removeRoot(SceneObject* root);
  void compact() const;
};

}  // namespace engine
