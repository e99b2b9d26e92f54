// A raycaster over screen rectangles, front to back in the order they were added, standing in for
// the UI and physics raycasters where a test is about routing.
#pragma once

#include <vector>

#include "engine/events/BaseRaycaster.h"
#include "engine/math/Rect.h"
#include "engine/scene/SceneObject.h"

namespace testing_support {

class RectRaycaster : public engine::BaseRaycaster {
 public:
  engine::RaycasterKind rayKind = engine::RaycasterKind::UI;
  int sortPriority = 0;

  void Add(engine::SceneObject* object, engine::Rect rect) { targets_.push_back({object->id(), rect}); }

  void Raycast(const engine::PointerEventData& data, std::vector<engine::RaycastResult>& results) override {
    int index = 0;
    for (const Target& t : targets_) {
      auto* object = static_cast<engine::SceneObject*>(engine::Object::Resolve(t.object));
      if (!object || !object->activeInHierarchy() || !t.rect.Contains(data.position)) continue;
      engine::RaycastResult hit;
      hit.gameObject = object;
      hit.module = this;
      hit.index = static_cast<float>(index++);
      hit.screenPosition = data.position;
      results.push_back(hit);
    }
  }
  engine::Camera* eventCamera() const override { return nullptr; }
  engine::RaycasterKind kind() const override { return rayKind; }
  int sortOrderPriority() const override { return sortPriority; }

 private:
  struct Target {
    engine::ObjectId object;
    engine::Rect rect;
  };
  std::vector<Target> targets_;
};

}  // namespace testing_support
