/*
 * Draws the camera's image through a material that is given H, S and V anew for each image, so
 * changed fields show in the next one.
 */
#include "play/CameraHSV.h"

#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"

namespace sprout {

void CameraHSV::onCreate() { engine::GL::Clear(true, true, engine::Color::white); }

bool CameraHSV::onRenderImage(engine::Camera& /*camera*/, const std::shared_ptr<engine::RenderTexture>& source,
                              const std::shared_ptr<engine::RenderTexture>& destination) {
  if (!isActiveAndEnabled()) return false;
  // Tried again on each image until a supported shader is set; until then the material passed to
  // Blit is null.
  if (!_material && _shader && _shader->isSupported()) {
    _material = std::make_shared<engine::Material>(_shader, "CameraHSV");
    _material->hideFlags = engine::HideFlags::DontSave;
  }
  if (_material) {
    _material->SetFloat("_Hue", H);
    _material->SetFloat("_Saturation", S);
    _material->SetFloat("_Value", V);
  }
  return engine::Graphics::Blit(source, destination, _material);
}

}  // namespace sprout
