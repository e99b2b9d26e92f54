// The one instance of a manager component: it lives on its own named object, kept across scenes,
// and is created on first use. Every manager that must exist once per process uses this:
//
//   class FooManager : public engine::Component {
//    public:
//     static FooManager* Instance() { return instance_.Instance(); }
//     static bool IsInited() { return instance_.exists(); }
//    protected:
//     void onCreate() override {
//       if (!instance_.Claim(this)) return;  // a second one destroys its object
//       ...the manager's own setup...
//     }
//     void onDestroy() override { instance_.Release(this); }
//    private:
//     static engine::PersistentSingleton<FooManager> instance_;  // defined with its object's name
//   };
#pragma once

#include <utility>

#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

namespace engine {

template <class T>
class PersistentSingleton {
 public:
  constexpr explicit PersistentSingleton(const char* objectName) : objectName_(objectName) {}

  // The registered instance, or a new one on a new object, made from `args` (its onCreate claims it).
  template <class... Args>
  T* Instance(Args&&... args) {
    if (T* existing = instance_.get()) return existing;
    SceneObject::Create(objectName_)->template AddComponent<T>(std::forward<Args>(args)...);
    return instance_.get();
  }
  T* get() const { return instance_.get(); }
  bool exists() const { return instance_.get() != nullptr; }

  // From the manager's onCreate: registers it, names its object and keeps it across scenes. When
  // another instance is registered already, destroys this one's object and returns false.
  bool Claim(T* self) {
    if (T* existing = instance_.get(); existing && existing != self) {
      Destroy(self->sceneObject());
      return false;
    }
    instance_ = self;
    self->sceneObject()->setName(objectName_);
    KeepAcrossScenes(self->sceneObject());
    return true;
  }

  // From the manager's onDestroy.
  void Release(T* self) {
    if (instance_.get() == self) instance_ = nullptr;
  }

 private:
  const char* objectName_;
  Handle<T> instance_;
};

}  // namespace engine
