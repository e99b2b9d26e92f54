// Whole-texture operations for the play components and image passes.
#pragma once

#include <memory>

#include "engine/math/Rect.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace engine {

class Graphics {
 public:
  // Draws a full-target quad into `target` (null: the screen) with `material`, handing `source` to
  // its _MainTex. No material is a plain copy; no source is a material-only pass. The active render
  // texture is left as it was.
  static bool Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& target,
                   const std::shared_ptr<Material>& material = nullptr, int pass = -1);
  // Draws `texture` into `rect` under the current GL matrices on the active target; the rectangle's
  // y = rect.y edge shows v = 1, so under the pixel matrix (y = 0 at the top) nothing is flipped.
  static bool DrawTexture(const Rect& rect, const std::shared_ptr<Texture>& texture,
                          const std::shared_ptr<Material>& material = nullptr);

  static std::shared_ptr<Material> CopyMaterial();
};

}  // namespace engine
