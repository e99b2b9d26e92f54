#pragma once

namespace engine {
class Registry;
}

namespace sprout {

// What scripts see of the play helpers: PimoUtils.MathUtil, PimoUtils.InputUtil, PimoUtils.TransformExtension (and
// the same setters as methods of transforms).
void RegisterPlayTypes(engine::Registry& r);

}  // namespace sprout
