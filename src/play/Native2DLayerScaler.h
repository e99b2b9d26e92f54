// Matches a 2D layer's scale to a UI canvas (100 units a canvas unit), once when it starts and
// again at the end of that frame, after the canvas scaler has run.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/FrameTask.h"

namespace engine {
class CanvasScaler;
}

namespace sprout {

class Native2DLayerScaler : public engine::Component {
 public:
  engine::Handle<engine::CanvasScaler> referenceCanvas;

  std::string typeName() const override { return "Native2DLayerScaler"; }

 protected:
  void onStart() override;

 private:
  void apply();
  engine::FrameTask<> scale();
};

}  // namespace sprout
