// One hit of a pointer ray cast: what was hit and how it sorts against other hits.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"

namespace engine {

class SceneObject;
class BaseRaycaster;

struct RaycastResult {
  SceneObject* gameObject = nullptr;
  BaseRaycaster* module = nullptr;  // the raycaster that found it
  float distance = 0;               // from the event camera, world units
  float index = 0;                  // order within its raycaster's results
  int depth = 0;                    // UI: hierarchy depth of the graphic
  int sortingLayer = 0;             // sorting layer value (not id)
  int sortingOrder = 0;
  Vector3 worldPosition;
  Vector3 worldNormal;
  Vector2 screenPosition;
  int displayIndex = 0;
  ObjectId objectId;  // gameObject's id, filled by the event system

  bool isValid() const { return gameObject != nullptr && module != nullptr; }
  // gameObject read through its id: null once destroyed.
  SceneObject* liveObject() const;
};

}  // namespace engine
