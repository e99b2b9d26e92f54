// Pools of inactive copies of template objects: a script takes a ready copy instead of creating one
// and hands it back instead of destroying it. Pools are keyed by name (the template's object name,
// or a component type's registered name for the generic native forms) and hand out their oldest
// copy first. Pooled copies are inactive children of the manager's object, so they go with it.
#pragma once

#include <deque>
#include <map>
#include <string>

#include "engine/reflect/Convert.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace PimoPool {

class PoolManager : public engine::Component {
 public:
  // The manager created last; it neither survives scene loads nor renames its object.
  static PoolManager* Instance() { return instance_.get(); }
  static void setInstance(PoolManager* manager) { instance_ = manager; }

  // Adds `size` copies to the pool named after the template, unless it already holds `size`.
  void Init(engine::SceneObject* templateObject, int size);
  // The oldest pooled copy, activated (still a child of the manager); the pool grows by five when
  // empty. Null for a null template or one that cannot be copied.
  engine::SceneObject* Get(engine::SceneObject* templateObject);
  // Takes the object back into the pool `name`, inactive, under the manager, named `name`.
  void BackToPool(const std::string& name, engine::Transform* tran);

  template <class T>
  void Init(T* templateComponent, int size) {
    if (templateComponent) InitNamed(PoolName<T>(), templateComponent->sceneObject(), size);
  }
  template <class T>
  T* Get(T* templateComponent) {
    if (!templateComponent) return nullptr;
    engine::SceneObject* copy = GetNamed(PoolName<T>(), templateComponent->sceneObject());
    return copy ? copy->GetComponent<T>() : nullptr;
  }
  template <class T>
  void BackToPool(T* component) {
    if (component) BackToPool(PoolName<T>(), component->transform());
  }
  template <class T>
  static std::string PoolName() {
    return engine::RegisteredName(typeid(T));
  }

  // How many copies the pool holds (0 for no pool).
  int CountOf(const std::string& name) const;
  bool HasPool(const std::string& name) const { return pool.count(name) != 0; }

 protected:
  void onCreate() override;
  void onDestroy() override;
  bool wantsFrameHooks() const override { return false; }

 private:
  void InitNamed(const std::string& name, engine::SceneObject* templateObject, int size);
  engine::SceneObject* GetNamed(const std::string& name, engine::SceneObject* templateObject);
  // Drops copies destroyed behind the pool's back.
  void Prune(std::deque<engine::Handle<engine::Transform>>& list) const;

  std::map<std::string, std::deque<engine::Handle<engine::Transform>>> pool;
  static engine::Handle<PoolManager> instance_;
};

}  // namespace PimoPool
