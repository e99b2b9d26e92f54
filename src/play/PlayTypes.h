#pragma once

namespace engine {
class Registry;
}

namespace sprout {

// What scripts see of the play helpers: PimoUtils.MathUtil, PimoUtils.InputUtil, PimoUtils.TransformExtension (and
// the same setters as methods of transforms); then the groups below and the 2D particles, in that order.
void RegisterPlayTypes(engine::Registry& r);

// PlayPaintTypes.cpp: the three painters, ResizePainterQuad and PimoPaintControl.
void RegisterPlayPaintTypes(engine::Registry& r);
// PlayCheckTypes.cpp: the check-point records and the completion checkers.
void RegisterPlayCheckTypes(engine::Registry& r);
// PlaySpriteTypes.cpp: the sprite masks and the atlas frames.
void RegisterPlaySpriteTypes(engine::Registry& r);

}  // namespace sprout
