/*
 * Looks up the main camera at start and copies its rotation on each update; with no camera the
 * object keeps its own rotation.
 */
#include "play/Billboard.h"

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace sprout {

void Billboard::onStart() { cam = engine::Camera::main(); }

void Billboard::onUpdate() {
  if (auto* c = cam.get()) transform()->setRotation(c->transform()->rotation());
}

}  // namespace sprout
