#pragma once

namespace engine {

class Registry;

// What scripts see of the tween engine: the tween and sequence classes, the eases, the tween
// calls on transforms, sprite renderers and materials, and Engine.Tweens.
void RegisterTweenTypes(Registry& r);

}  // namespace engine
