/*
 * Looks up the Paint3D beside this component once, at start.
 */
#include "play/PimoPaintControl.h"

#include "engine/scene/SceneObject.h"

namespace sprout {

void PimoPaintControl::onStart() { _paint = engine::Handle<Paint3D>(sceneObject()->GetComponent<Paint3D>()); }

}  // namespace sprout
