/*
 * Runs one step of a fluid simulation per UpdateData call, as a fixed chain of full-texture passes
 * over textures that Setup creates. A pass should not read the texture it writes, so velocity,
 * pressure and dye exist in pairs and are copied or exchanged between passes. SetDragPos only
 * stores the finger's point and movement; the next step hands them to SplatMat.
 */
#include "play/EulerEqObj.h"

#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"

namespace sprout {

using engine::Graphics;
using engine::RenderTexture;
using engine::RenderTextureFormat;

namespace {

std::shared_ptr<RenderTexture> target(int w, int h, RenderTextureFormat format, const char* name) {
  auto rt = RenderTexture::Create(w, h, 0, format, name);
  rt->wrapMode = engine::TextureWrapMode::Clamp;
  rt->filterMode = engine::FilterMode::Bilinear;
  rt->Create();
  return rt;
}

}  // namespace

void EulerEqObj::onStart() { Setup(); }

void EulerEqObj::Setup() {
  DyeRT = target(TexWidth, TexHeight, RenderTextureFormat::ARGBHalf, "DyeRT");
  DyeRT2 = target(TexWidth, TexHeight, RenderTextureFormat::ARGBHalf, "DyeRT2");
  VelocityRT = target(TexWidth, TexHeight, RenderTextureFormat::RGHalf, "VelocityRT");
  VelocityRT2 = target(TexWidth, TexHeight, RenderTextureFormat::RGHalf, "VelocityRT2");
  DivergenceRT = target(TexWidth, TexHeight, RenderTextureFormat::RHalf, "DivergenceRT");
  PressureRT = target(TexWidth, TexHeight, RenderTextureFormat::RHalf, "PressureRT");
  PressureRT2 = target(TexWidth, TexHeight, RenderTextureFormat::RHalf, "PressureRT2");
  if (InitDyeMat) Graphics::Blit(nullptr, DyeRT, InitDyeMat);
  if (InitVelocityMat) Graphics::Blit(nullptr, VelocityRT, InitVelocityMat);
  Graphics::Blit(nullptr, PressureRT);
  Graphics::Blit(DyeRT, DyeRT2);
  // The object shows DyeRT2, so the dye a step writes into DyeRT appears with the copy made in the
  // next step.
  if (auto* renderer = sceneObject()->GetComponent<engine::Renderer>())
    if (auto own = renderer->material()) own->SetTexture("_MainTex", DyeRT2);
}

void EulerEqObj::SetDragPos(int mouseDown, engine::Vector2 UvPos) {
  MouseDown = mouseDown;
  // Any value but 1 keeps the last point and movement. While pressed, going from x 0.25 to 0.5
  // gives a MouseDX of 0.25.
  if (mouseDown != 1) return;
  MouseDX = UvPos.x - MouseX;
  MouseDY = UvPos.y - MouseY;
  MouseX = UvPos.x;
  MouseY = UvPos.y;
}

// DyeRT stands for all seven textures, as Setup makes them together; the two Init materials are
// left out because only Setup uses them.
bool EulerEqObj::ready() const {
  return DyeRT && AdvectionMat && SplatMat && DivergenceMat && PressureMat && SubtractMat && DisplayMat;
}

void EulerEqObj::UpdateData() {
  // Without its textures or a material a step would write garbage into the field.
  if (!ready()) return;
  Graphics::Blit(VelocityRT, VelocityRT2);
  AdvectionMat->SetTexture("_VelocityTex", VelocityRT2);
  Graphics::Blit(VelocityRT2, VelocityRT, AdvectionMat);

  SplatMat->SetTexture("_VelocityTex", VelocityRT);
  SplatMat->SetFloat("PointerX", static_cast<float>(MouseX));
  SplatMat->SetFloat("PointerY", static_cast<float>(MouseY));
  SplatMat->SetFloat("PointerDX", static_cast<float>(MouseDX));
  SplatMat->SetFloat("PointerDY", static_cast<float>(MouseDY));
  SplatMat->SetInt("MouseDown", MouseDown);
  // From here until the subtraction the current velocity is in VelocityRT2, not VelocityRT.
  Graphics::Blit(nullptr, VelocityRT2, SplatMat);

  DivergenceMat->SetTexture("_VelocityTex", VelocityRT2);
  Graphics::Blit(VelocityRT2, DivergenceRT, DivergenceMat);

  PressureMat->SetTexture("_DivergenceTex", DivergenceRT);
  // PressureRT is not cleared between steps, so the passes start from the pressure of the step
  // before.
  for (int i = 0; i < kPressureIterations; ++i) {
    Graphics::Blit(PressureRT, PressureRT2);
    PressureMat->SetTexture("_PressureTex", PressureRT2);
    Graphics::Blit(DivergenceRT, PressureRT, PressureMat);
  }

  SubtractMat->SetTexture("_VelocityTex", VelocityRT2);
  SubtractMat->SetTexture("_PressureTex", PressureRT);
  // Puts the finished velocity back into VelocityRT, where the dye pass and the next step read it.
  Graphics::Blit(VelocityRT2, VelocityRT, SubtractMat);

  Graphics::Blit(DyeRT, DyeRT2);
  DisplayMat->SetTexture("_DyeTex", DyeRT2);
  DisplayMat->SetTexture("_VelocityTex", VelocityRT);
  Graphics::Blit(DyeRT2, DyeRT, DisplayMat);
}

}  // namespace sprout
