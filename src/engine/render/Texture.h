// What materials and the renderer see of any texture: a size and a GPU texture to sample.
// Texture2D and RenderTexture keep their own pixels and decide when the GPU copy is current.
#pragma once

#include "engine/core/Asset.h"

namespace engine {

class Texture : public Asset {
 public:
  using Asset::Asset;

  virtual int width() const = 0;
  virtual int height() const = 0;
  // The GL texture name with the current contents and sampler settings applied, or 0 when there is
  // no graphics device or the texture cannot be made (logged).
  virtual unsigned BindableName() const = 0;
};

}  // namespace engine
