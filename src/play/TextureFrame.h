// One frame of a packed texture atlas, as the atlas data asset stores it.
#pragma once

#include <memory>
#include <string>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"

namespace sprout {

struct TextureFrame {
  std::string name;
  // The frame's texels in the atlas: x from the left, y from the top, width, height as stored
  // (a rotated frame's width runs along the atlas's x).
  engine::Rect rect;
  // The untrimmed frame: where the trimmed texels sit inside it (x, y), its width and height.
  engine::Rect frameSize;
  std::shared_ptr<engine::Material> material;
  engine::Vector2 atlasTextureSize;
  // Stored a quarter turn round in the atlas.
  bool isRotated = false;

  // Where the trimmed texels sit relative to the untrimmed frame's centre, in texels.
  engine::Vector3 frameOffset() const {
    return {(rect.width - frameSize.width) / 2 - frameSize.x, frameSize.y + (frameSize.height - rect.height) / 2,
            0};
  }
};

}  // namespace sprout
