// Clips sprites to a rectangle without hiding anything itself: the rectangle, in world
// coordinates, goes into the shared materials of the masked sprites, whose shaders discard what
// lies outside ("_MaskClip", with the mask kind in "_MaskType").
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace sprout {

// Passed to the shader unchanged.
enum class MaskType { None = 0, MaskCanRotate = 1, MaskedCanRotate = 2 };

class SpriteMask : public engine::Component {
 public:
  MaskType maskType = MaskType::MaskedCanRotate;
  // In the mask object's local units.
  engine::Rect maskSize{0, 0, 1, 1};
  std::vector<std::shared_ptr<engine::Material>> maskMaterials;
  bool updateAlways = true;
  // The last rectangle written: x min, y min, x max, y max.
  engine::Vector4 m_ClipRect{0, 0, 0, 0};

  // Recomputes the rectangle and writes it into every material.
  void UpdateMask();

  struct Corners {
    engine::Vector3 a, b;
  };
  // World points of the rectangle's corners (x, y) and (x + width, y + height) on `object`, after
  // raising its width and height to at least 0.0001 (stored back). Both masks start from them.
  static Corners WorldCorners(const engine::Transform& object, engine::Rect& maskSize);

  std::string typeName() const override { return "SpriteMask"; }

 protected:
  void onStart() override;
  void onEnable() override;
  void onDisable() override;

 private:
  int frameHook_ = 0;
  bool started_ = false;
};

}  // namespace sprout
