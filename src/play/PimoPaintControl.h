// Keeps the Paint3D of its scene object, looked up when it starts, for scripts to reach.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "play/Paint3D.h"

namespace sprout {

class PimoPaintControl : public engine::Component {
 public:
  engine::Handle<Paint3D> _paint;

 protected:
  void onStart() override;
};

}  // namespace sprout
