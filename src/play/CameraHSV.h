// A full-screen hue, saturation and value filter on the camera of its object. The material is
// made from `_shader` on first use and never saved with the scene.
#pragma once

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/RenderCallbacks.h"
#include "engine/render/Shader.h"
#include "engine/scene/Component.h"

namespace sprout {

class CameraHSV : public engine::Component, public engine::RenderCallbacks {
 public:
  std::shared_ptr<engine::Shader> _shader;
  std::shared_ptr<engine::Material> _material;
  float H = 0;
  float S = 1;
  float V = 1;

  bool onRenderImage(engine::Camera& camera, const std::shared_ptr<engine::RenderTexture>& source,
                     const std::shared_ptr<engine::RenderTexture>& destination) override;

  std::string typeName() const override { return "CameraHSV"; }

 protected:
  void onCreate() override;
  bool wantsFrameHooks() const override { return false; }
};

}  // namespace sprout
