// Clips each masked renderer to the mask's rectangle in that renderer's own local coordinates,
// with the rotation between the two, through the renderer's property overrides ("_MaskClip",
// "_Rotation"). Masked sprites may then move and rotate on their own and still share one
// material.
#pragma once

#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector4.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace sprout {

class SpriteMask2 : public engine::Component {
 public:
  // In the mask object's local units.
  engine::Rect maskSize{0, 0, 1, 1};
  std::vector<engine::Handle<engine::Renderer>> maskRenderer;
  bool updateAlways = true;
  // The last rectangle written (for the last renderer): x min, y min, x max, y max.
  engine::Vector4 m_ClipRect{0, 0, 0, 0};

  // Recomputes and writes the overrides of every listed renderer.
  void UpdateMask();

  std::string typeName() const override { return "SpriteMask2"; }

 protected:
  void onStart() override;
  void onEnable() override;
  void onDisable() override;

 private:
  // Made on first use and reused for every renderer.
  std::unique_ptr<engine::MaterialPropertyBlock> _block;
  int frameHook_ = 0;
  bool started_ = false;
};

}  // namespace sprout
