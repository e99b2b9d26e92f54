// One touch as the sprite layer input manager reports it, from the press to the release.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

namespace sprout {

struct TouchEvent {
  engine::Vector3 pressPosition;
  engine::Vector3 position;
  engine::Vector3 detal;  // movement since the previous sample
  engine::Handle<engine::SceneObject> pressObject;
  engine::Handle<engine::SceneObject> pointerOnObject;
};

}  // namespace sprout
