// The engine's copy of a live scene object: the object and its child tree, every component with
// every settable registered field as it is now (sprites, materials, meshes and clips included),
// references into the copied tree pointing at the copy and references outside it kept. Physics
// bodies, colliders and joints copy like any other component, through their registered fields.
//
// The copy is built with creation hooks held back and runs them once every field of the tree is
// set, as a template does. Components whose class is not registered with a default constructor
// cannot be made again: they are left out with a warning.
#pragma once

#include "engine/reflect/Registry.h"

namespace engine {

class SceneObject;
class Transform;

class SceneCopy {
 public:
  // Copies `original` under `parent` (null: a root of the active scene), keeping its local
  // position, rotation and scale, its name, layer and active flag. Null for a null original.
  static SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr,
                                  const Registry& registry = Registry::Global());
};

}  // namespace engine
