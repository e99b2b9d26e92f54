// An object in a scene: a name, an active flag, a transform and an ordered list of components.
// The runtime owns it; everyone else holds a Handle.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Value.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {

class Transform;
class Scene;

enum class TransformKind { Plain, Rect };

class RectTransform;

class SceneObject : public Object {
 public:
  // Creates a root object in the active scene. The returned pointer is valid until destruction;
  // keep a Handle instead of the pointer across frames.
  static SceneObject* Create(std::string name = "SceneObject", TransformKind kind = TransformKind::Plain);

  ~SceneObject() override;

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  // 0..31; cameras draw only the layers in their culling mask.
  int layer = 0;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->setHookMask(Component::HookMaskOf<T>());
    T* raw = component.get();
    attach(std::move(component));
    return raw;
  }
  // Adds an already built component (the template loader builds components by type name). An
  // object has one transform: a RectTransform turns a plain transform into one (children, parent
  // and local values kept) and gives it; any other transform gives the one the object has.
  Component* AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  Component* GetComponentByTypeName(const std::string& typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls every component of this object that handles `name`; returns how many did.
  int SendMessage(const std::string& name, const Value& arg = {});

  // Active objects of all loaded scenes, by name or by path ("Root/Child/Leaf"); null if none.
  static SceneObject* Find(const std::string& nameOrPath);

 private:
  friend class Runtime;
  friend class Transform;
  friend class Component;
  friend class SceneManager;

  explicit SceneObject(std::string name);

  void attach(std::unique_ptr<Component> component);
  RectTransform* ReplaceTransformWithRect();
  void refreshActiveInHierarchy();
  void setScene(Scene* scene);

  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  friend class Scene;
  std::size_t rootSlot_ = static_cast<std::size_t>(-1);
};

// Ends the object at the end of the frame (its children with it).
void Destroy(SceneObject* object);
void Destroy(Component* component);
// Ends the object once `seconds` of scaled time have passed (at the end of that frame); zero or
// less is the plain Destroy. Nothing happens if it is gone by then.
void Destroy(SceneObject* object, float seconds);
// Ends the object now; only for the few places that must not wait for the frame's end.
void DestroyImmediate(SceneObject* object);
void DestroyImmediate(Component* component);
// Moves a root object into the scene that survives single loads.
void KeepAcrossScenes(SceneObject* object);

}  // namespace engine
