// Keeps its object turned the way the main camera is turned.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class Camera;
}

namespace sprout {

class Billboard : public engine::Component {
 public:
  engine::Handle<engine::Camera> cam;

  std::string typeName() const override { return "Billboard"; }

 protected:
  void onStart() override;
  void onUpdate() override;
};

}  // namespace sprout
