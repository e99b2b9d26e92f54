#pragma once

namespace engine {
class Registry;
}

namespace sprout {

// The drag components and the sprite layer input manager: their scene fields, the callbacks
// scripts subscribe to (PimoSprite.SpriteDrag, PimoSprite.SpriteLayerInputManager,
// PimoUGUI.UGUIDrag) and the enumerations they share.
void RegisterDragTypes(engine::Registry& r);

}  // namespace sprout
