#pragma once

#include <memory>

#include "engine/core/Value.h"

namespace engine {

class Registry;
class Texture;

// Texture parameters of bound members take either kind of texture: a Texture2D or a
// RenderTexture value (nil is none; anything else is an ArgumentError).
std::shared_ptr<Texture> AnyTexture(const Value& v);
Value TextureValue(const std::shared_ptr<Texture>& t);

// What scripts and templates see of the renderer.
void RegisterRenderTypes(Registry& r);

}  // namespace engine
