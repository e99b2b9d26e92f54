// A graphic that the masks above it clip (RectMask2D and Mask). Custom graphics derive from it and
// fill their own mesh in OnPopulateMesh.
#pragma once

#include "engine/ui/Graphic.h"

namespace engine {

class MaskableGraphic : public Graphic {
 public:
  bool maskable = true;
  // True when the last rebuild drew nothing of it: it lay outside its mask or its canvas renderer
  // was culled.
  bool culled() const { return culled_; }

  std::string typeName() const override { return "MaskableGraphic"; }

 private:
  friend class Canvas;
  bool culled_ = false;
};

}  // namespace engine
