/*
 * Turns pointer samples into strokes and taps on render-texture layers. Init readies the layers
 * and writes the textures and blend values into the materials; after that Drawing handles dragged
 * samples and ClickDraw single stamps. Both map their input through TextureCoordOf and render
 * inside PaintStroke::IntoLayer. The state of a stroke is m_isDrawing with m_prevMousePosition:
 * the first sample sets both, later samples connect to the stored point, and EndDraw breaks the
 * chain. Drawing does nothing until Init has raised m_inited.
 */
#include "play/Painter.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics3d/MeshCollider.h"
#include "engine/physics3d/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RawImage.h"
#include "play/PaintStroke.h"

namespace sprout {
namespace {

using engine::Color;
using engine::RenderTexture;
using engine::Vector3;

constexpr float kZero = PaintStroke::kZero, kOne = PaintStroke::kOne, kSrcAlpha = PaintStroke::kSrcAlpha,
                kOneMinusSrcAlpha = PaintStroke::kOneMinusSrcAlpha;

void ClearTo(const std::shared_ptr<RenderTexture>& target, Color color) {
  PaintStroke::ClearTo(target, color);
}

}  // namespace

void Painter::onStart() {
  if (isAutoInit) Init();
}

std::shared_ptr<RenderTexture> Painter::MakeLayer() const {
  return PaintStroke::MakeLayer(m_renderTexWidth, m_renderTexHeight, m_renderTexMipmap,
                                engine::FilterMode::Bilinear);
}

// A call after a successful one changes nothing. One that stops for want of penMat or canvasMat
// leaves m_inited false, so Init can be called again once they are set.
void Painter::Init() {
  if (m_inited) return;
  if (!penMat || !canvasMat) {
    engine::Log::Error("Pen And CanvasMat is Null.");
    return;
  }
  // Raised before the setIsErase calls below, because setIsErase returns without touching the pen
  // material while m_inited is false.
  m_inited = true;
  if (canvasMat->HasProperty("_Color")) m_canvasColor = canvasMat->GetColor("_Color");
  if (paintType == PaintType::ScribbleOverlay) {
    if (!canvasMat2) {
      engine::Log::Error("canvasMat2 is Null.");
      return;
    }
    // A layer handed over through setRenderTexture before Init is kept; one is made just when
    // there is none.
    if (!m_rt) m_rt = MakeLayer();
    canvasMat->SetTexture("_MainTex", m_rt);
    if (!m_rt2) {
      // The end of Init fills m_rt alone, so the second layer is cleared here, and just when newly
      // made: one handed over keeps its contents.
      m_rt2 = MakeLayer();
      ClearTo(m_rt2, Color::clear);
    }
    canvasMat2->SetTexture("_SourceTex", m_sourceTex);
    canvasMat2->SetTexture("_RenderTex", m_rt2);
    penMat->SetFloat("_BlendSrc", kSrcAlpha);
    penMat->SetFloat("_BlendDst", kOneMinusSrcAlpha);
    canvasMat2->SetFloat("_BlendSrc", kOne);
    canvasMat2->SetFloat("_BlendDst", kZero);
  } else {
    if (!m_rt) m_rt = MakeLayer();
    if (paintType == PaintType::Scribble) {
      canvasMat->SetTexture("_SourceTex", m_sourceTex);
      canvasMat->SetTexture("_RenderTex", m_rt);
    } else {
      canvasMat->setMainTexture(m_rt);
    }
    // Twice, so the pen receives the values of the current state.
    setIsErase(!m_isEraser);
    setIsErase(!m_isEraser);
  }
  if (m_isUGUI)
    if (auto* raw = sceneObject()->GetComponent<engine::RawImage>()) raw->setTexture(m_rt);
  if (isShowSource)
    ShowTexture(m_sourceTex);
  else
    ResetCanvas();
}

// The early return on an unchanged value means the material is written only when the mode flips. A
// flip before Init is remembered in m_isEraser and reaches the pen when Init toggles the value
// twice.
void Painter::setIsErase(bool erase) {
  if (erase == m_isEraser) return;
  m_isEraser = erase;
  if (!m_inited || !penMat) return;
  penMat->SetFloat("_Cutoff", 0);
  const bool lines = paintType == PaintType::DrawLine || paintType == PaintType::DrawColorfulLine;
  if (erase) {
    // With these as blend factors the pen adds nothing and the layer is scaled by one minus the
    // pen's alpha: alpha 1 leaves 0, alpha 0.25 leaves three quarters of what was there.
    penMat->SetFloat("_BlendSrc", kZero);
    penMat->SetFloat("_BlendDst", kOneMinusSrcAlpha);
    if (lines) penMat->SetFloat("_FactorA", 0);
    return;
  }
  penMat->SetFloat("_BlendSrc", kSrcAlpha);
  if (lines) {
    penMat->SetFloat("_BlendDst", kOneMinusSrcAlpha);
    penMat->SetFloat("_FactorA", 1);
  } else {
    penMat->SetFloat("_BlendDst", paintType == PaintType::None ? kSrcAlpha : kOne);
  }
}

void Painter::setSourceTex(std::shared_ptr<engine::Texture> texture) {
  m_sourceTex = std::move(texture);
  // The choice goes by which material is set, not by paintType: canvasMat2, when present, gets the
  // texture and canvasMat is left alone.
  if (canvasMat2)
    canvasMat2->SetTexture("_SourceTex", m_sourceTex);
  else if (canvasMat)
    canvasMat->SetTexture("_SourceTex", m_sourceTex);
}

engine::Value Painter::sourceTexValue() const { return engine::TextureValue(m_sourceTex); }
void Painter::setSourceTexValue(engine::Value texture) { setSourceTex(engine::AnyTexture(texture)); }

void Painter::setRenderTexture(std::shared_ptr<RenderTexture> rt) {
  m_rt = std::move(rt);
  if (canvasMat) canvasMat->SetTexture("_RenderTex", m_rt);
}

void Painter::setRenderTexture2(std::shared_ptr<RenderTexture> rt) {
  m_rt2 = std::move(rt);
  if (canvasMat2) canvasMat2->SetTexture("_RenderTex", m_rt2);
}

// With colliders the coordinate comes from the ray hit and posIsUV has no effect. Without them the
// point is taken into the transform's local space and scaled to the layer. In spite of its name,
// posIsUV marks a point already in local space: it skips the camera step but still goes through
// the scaling.
std::optional<engine::Vector2> Painter::TextureCoordOf(Vector3 screenPosOrUV, engine::Camera* camera,
                                                       bool posIsUV) {
  const float W = static_cast<float>(m_renderTexWidth);
  const float H = static_cast<float>(m_renderTexHeight);
  if (!m_colliders.empty()) {
    if (!camera) return std::nullopt;
    engine::RaycastHit hit = engine::Physics::Raycast(camera->ScreenPointToRay(screenPosOrUV));
    if (!hit) {
      m_isDrawing = false;
      return std::nullopt;
    }
    // The ray may have struck something that is not in the list. That sample is dropped but the
    // stroke stays open, so the next accepted sample is joined to the last one drawn.
    for (const auto& c : m_colliders)
      if (c.get() && static_cast<engine::Collider*>(c.get()) == hit.collider.get()) return hit.textureCoord;
    return std::nullopt;
  }
  Vector3 local = screenPosOrUV;
  if (!posIsUV) {
    if (!camera) return std::nullopt;
    local = transform()->InverseTransformPoint(camera->ScreenToWorldPoint(screenPosOrUV));
  }
  if (m_isUGUI) {
    engine::Vector2 pivot{0.5f, 0.5f};
    if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) pivot = rect->pivot;
    // On a UI element local units count as texels, measured from the pivot: with W 256 and pivot
    // 0.5, local x 64 gives (64 + 128) / 256 = 0.75.
    return engine::Vector2{(local.x + pivot.x * W) / W, (local.y + pivot.y * H) / H};
  }
  // Here one local unit is 100 texels and the origin is the middle of the layer: with W 256, local
  // x 0.64 gives (64 + 128) / 256 = 0.75.
  return engine::Vector2{(local.x * 100 + W / 2) / W, (local.y * 100 + H / 2) / H};
}

void Painter::Drawing(Vector3 screenPosOrUV, engine::Camera* camera, std::shared_ptr<RenderTexture> rt,
                      bool drawOutside, bool posIsUV) {
  if (!m_inited || !rt) return;
  auto uv = TextureCoordOf(screenPosOrUV, camera, posIsUV);
  if (!uv) return;
  const float W = static_cast<float>(m_renderTexWidth);
  const float H = static_cast<float>(m_renderTexHeight);
  // Texture coordinates grow upwards but layer texels grow downwards, so y is flipped: on a 256 x
  // 256 layer (0.75, 0.25) becomes (192, 192).
  Vector3 current{uv->x * W, H - uv->y * H, 0};
  // The first sample of a stroke becomes its own starting point, so the path has no length and no
  // line is drawn from where the last stroke ended.
  if (!m_isDrawing) {
    m_prevMousePosition = current;
    m_isDrawing = true;
  }
  // Stepped before the colour is used, so that a change to m_penColor reaches both the material
  // and the brush in this same sample.
  if (paintType == PaintType::DrawColorfulLine)
    PaintStroke::StepColorCycle(paintColorful, colorChangeRate, m_colorfulIndex, m_colorfulTime, m_penColor);
  if (paintType == PaintType::DrawLine || paintType == PaintType::DrawColorfulLine)
    penMat->SetColor("_Color", m_penColor);
  const PaintBrush brush{penMat, penMat->mainTexture(), brushScale, drawLerpDamp, m_penColor};
  std::optional<engine::Rect> canvas;
  if (!drawOutside) canvas = engine::Rect{0, 0, W, H};
  PaintStroke::IntoLayer(rt, static_cast<float>(rt->width()), static_cast<float>(rt->height()), [&] {
    if (useVectorGraphic)
      PaintStroke::VectorStroke(brush, m_prevMousePosition, current, canvas);
    else
      PaintStroke::StampPath(brush, m_prevMousePosition, current, canvas);
  });
  m_prevMousePosition = current;
}

void Painter::ClickDraw(Vector3 screenPosOrUV, engine::Camera* camera, std::shared_ptr<engine::Texture> pen,
                        float penScale, std::shared_ptr<engine::Material> drawMat,
                        std::shared_ptr<RenderTexture> rt, bool posIsUV) {
  // A texture coordinate on a plain layer needs no camera; finding the main one costs a search.
  if (!camera && (!posIsUV || !m_colliders.empty())) camera = engine::Camera::main();
  // The pen's own texture on the pen's material is already in place; setting it again per tap
  // would only cost a lookup.
  const bool ownStamp = !pen && (!drawMat || drawMat == penMat);
  // Filled in after ownStamp is decided, which depends on whether the caller passed a pen. The
  // texture is needed in either case for the size of the stamp.
  if (!pen && penMat) pen = penMat->mainTexture();
  const std::shared_ptr<engine::Material>& material = drawMat ? drawMat : penMat;
  const std::shared_ptr<RenderTexture>& target = rt ? rt : m_rt;
  auto uv = TextureCoordOf(screenPosOrUV, camera, posIsUV);
  // The centre of the tap has to lie on the layer, with 1 itself excluded. Written as a negated
  // range so that a coordinate that is not a number is refused too.
  if (!uv || !(uv->x >= 0 && uv->x < 1 && uv->y >= 0 && uv->y < 1)) return;
  if (!pen || !target || !material) return;
  if (penMat) penMat->SetColor("_Color", m_penColor);
  const float w = static_cast<float>(target->width()), h = static_cast<float>(target->height());
  const float pw = static_cast<float>(pen->width()) * penScale,
              ph = static_cast<float>(pen->height()) * penScale;
  // Centred on the tap with y flipped: on a 256 x 256 target, (0.5, 0.25) with a 32 texel pen at
  // scale 1 gives x 128 - 16 = 112 and y 256 - 64 - 16 = 176.
  engine::Rect stamp{uv->x * w - pw / 2, h - uv->y * h - ph / 2, pw, ph};
  PaintStroke::IntoLayer(target, w, h,
                         [&] { engine::Graphics::DrawTexture(stamp, ownStamp ? nullptr : pen, material); });
}

void Painter::DrawRT2OtherRT(const std::shared_ptr<RenderTexture>& rt,
                             const std::shared_ptr<RenderTexture>& otherRt,
                             std::shared_ptr<engine::Material> drawMat) {
  if (!drawMat) drawMat = penMat;
  PaintStroke::CopyLayer(rt, otherRt, drawMat);
}

void Painter::ResetCanvas(std::shared_ptr<RenderTexture> rt) {
  if (!rt) rt = m_rt;
  if (!rt) return;
  // The canvas colour starts at alpha 0. The eraser needs alpha 1 instead, since its blend can
  // only scale down what the layer already holds; it takes precedence over the line types, which
  // start from Color::clear.
  Color color{m_canvasColor.r, m_canvasColor.g, m_canvasColor.b, 0};
  if (m_isEraser)
    color.a = 1;
  else if (paintType == PaintType::DrawLine || paintType == PaintType::DrawColorfulLine)
    color = Color::clear;
  ClearTo(rt, color);
}

// Unlike ResetCanvas this ignores the eraser and the paint type, so in eraser mode it leaves
// nothing to erase.
void Painter::ClearCanvas(std::shared_ptr<RenderTexture> rt) {
  if (!rt) rt = m_rt;
  if (rt) ClearTo(rt, Color::clear);
}

void Painter::ShowTexture(const std::shared_ptr<engine::Texture>& texture) {
  PaintStroke::ShowTexture(texture, m_rt);
}

// Jumps to the finished picture: an eraser's layer drops to alpha 0, otherwise the source texture
// is put into the layer. Line types return at once, since their strokes have no finished state to
// jump to.
void Painter::ShowScribbleComplete() {
  if (paintType == PaintType::DrawLine || paintType == PaintType::DrawColorfulLine) return;
  if (m_isEraser) {
    if (m_rt) ClearTo(m_rt, Color{m_canvasColor.r, m_canvasColor.g, m_canvasColor.b, 0});
  } else if (m_sourceTex) {
    ShowTexture(m_sourceTex);
  }
  RenderTexture::SetActive(nullptr);
}

}  // namespace sprout
