// A fluid toy on render textures, stirred by the finger: each step advects the velocity, adds the
// finger's push, removes the divergence by ten pressure iterations and carries the dye along.
// Every step is one full-texture pass with one of the materials; the shaders come with the game.
#pragma once

#include <memory>

#include "engine/math/Vector2.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"

namespace sprout {

class EulerEqObj : public engine::Component {
 public:
  static constexpr int kPressureIterations = 10;

  int TexWidth = 512;
  int TexHeight = 512;
  std::shared_ptr<engine::RenderTexture> DyeRT, DyeRT2, VelocityRT, VelocityRT2, DivergenceRT, PressureRT,
      PressureRT2;
  std::shared_ptr<engine::Material> InitDyeMat, InitVelocityMat, AdvectionMat, SplatMat, DivergenceMat, PressureMat,
      SubtractMat, DisplayMat;
  double MouseX = 0, MouseY = 0, MouseDX = 0, MouseDY = 0;
  int MouseDown = 0;

  void SetDragPos(int mouseDown, engine::Vector2 UvPos);
  void UpdateData();
  // The textures and their first contents (the start hook runs it; scripts may run it again).
  void Setup();

  std::string typeName() const override { return "PimoEulerEq.EulerEqObj"; }

 protected:
  void onStart() override;

 private:
  bool ready() const;
};

}  // namespace sprout
