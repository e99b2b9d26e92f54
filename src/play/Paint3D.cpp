/*
 * Turns screen positions or ready texture coordinates into brush marks on a render texture. Init
 * must succeed before Drawing or Drawing2 has any effect: it makes the layers that were not
 * supplied, binds them to the canvas materials and sets the pen's blend factors. Drawing casts a
 * ray to find a texture coordinate and Drawing2 is given one; both get the target layer from a
 * material and meet in DrawAt, which joins the previous sample to the current one. The stroke
 * lasts until EndDraw or a ray that misses the collider. ClickDraw, the copy and the clears leave
 * that stroke state alone.
 */
#include "play/Paint3D.h"

#include "engine/core/Log.h"
#include "engine/physics3d/MeshCollider.h"
#include "engine/physics3d/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneObject.h"
#include "play/PaintStroke.h"

namespace sprout {

using engine::Color;
using engine::RenderTexture;
using engine::Vector3;

void Paint3D::onStart() {
  if (!m_Collider.get())
    m_Collider = engine::Handle<engine::MeshCollider>(sceneObject()->GetComponent<engine::MeshCollider>());
  if (!m_Collider.get()) {
    engine::Log::Error("MeshCollider 不能为null!");
    return;
  }
  if (isAutoInit) Init();
}

std::shared_ptr<RenderTexture> Paint3D::MakeLayer() const {
  return PaintStroke::MakeLayer(m_renderTexWidth, m_renderTexHeight, m_renderTexMipmap,
                                engine::FilterMode::Bilinear);
}

void Paint3D::Init() {
  // Once it has succeeded, a further call does nothing; a call that fails below leaves m_inited
  // false, so it can be repeated after the missing texture or material is set.
  if (m_inited) return;
  if (!m_sourceTex) {
    engine::Log::Error("m_sourceTex 不能为null!");
    return;
  }
  // Both materials are required; without them every later step would have nothing to write into.
  if (!penMat || !canvasMat) {
    engine::Log::Error("Pen And CanvasMat is Null.");
    return;
  }
  // Set before the blend set-up, because setIsErase leaves the pen untouched while m_inited is
  // false.
  m_inited = true;
  // In this set-up m_rt is canvasMat's _MainTex and m_rt2 is bound as canvasMat2's _RenderTex, so
  // a stroke meant for m_rt2 needs canvasMat2 passed to Drawing or Drawing2.
  if (canvasMat2) {
    if (!m_rt) m_rt = MakeLayer();
    canvasMat->SetTexture("_MainTex", m_rt);
    // Only a layer made here is cleared; a supplied one keeps its picture. The fill at the end of
    // Init touches m_rt alone, so m_rt2 needs its own clear.
    if (!m_rt2) {
      m_rt2 = MakeLayer();
      PaintStroke::ClearTo(m_rt2, Color::clear);
    }
    canvasMat2->SetTexture("_SourceTex", m_sourceTex);
    canvasMat2->SetTexture("_RenderTex", m_rt2);
    penMat->SetFloat("_BlendSrc", PaintStroke::kSrcAlpha);
    penMat->SetFloat("_BlendDst", PaintStroke::kOneMinusSrcAlpha);
    canvasMat2->SetFloat("_BlendSrc", PaintStroke::kOne);
    canvasMat2->SetFloat("_BlendDst", PaintStroke::kZero);
  } else {
    if (!m_rt) m_rt = MakeLayer();
    canvasMat->SetTexture("_RenderTex", m_rt);
    // Twice, so the pen receives the values of the current state.
    setIsErase(!m_isEraser);
    // The setter ignores an unchanged value, so one call with the current state would write no
    // factors. From false, the first call writes the erasing pair and this one the painting pair,
    // leaving the flag as it began.
    setIsErase(!m_isEraser);
  }
  if (isShowSource)
    ShowTexture(m_sourceTex);
  else
    ResetCanvas();
}

void Paint3D::setIsErase(bool erase) {
  if (erase == m_isEraser) return;
  m_isEraser = erase;
  // Before Init only the flag is kept; the double toggle in Init writes the factors when there is
  // no canvasMat2.
  if (!m_inited || !penMat) return;
  penMat->SetFloat("_Cutoff", 0);
  if (erase) {
    // As blend factors these add nothing of the pen and keep layer x (1 - pen alpha): an alpha of
    // 0.25 leaves 0.75 of what was painted.
    penMat->SetFloat("_BlendSrc", PaintStroke::kZero);
    penMat->SetFloat("_BlendDst", PaintStroke::kOneMinusSrcAlpha);
    return;
  }
  penMat->SetFloat("_BlendSrc", PaintStroke::kSrcAlpha);
  penMat->SetFloat("_BlendDst", paintType == PimoPaintType::None ? PaintStroke::kSrcAlpha
                                                                 : PaintStroke::kOneMinusSrcAlpha);
}

void Paint3D::setSourceTex(std::shared_ptr<engine::Texture> texture) {
  m_sourceTex = std::move(texture);
  if (canvasMat2) canvasMat2->SetTexture("_SourceTex", m_sourceTex);
}

engine::Value Paint3D::sourceTexValue() const { return engine::TextureValue(m_sourceTex); }
void Paint3D::setSourceTexValue(engine::Value texture) { setSourceTex(engine::AnyTexture(texture)); }

void Paint3D::setRenderTexture(std::shared_ptr<RenderTexture> rt) {
  m_rt = std::move(rt);
  // TargetOf reads the layer back from this binding, so it also redirects the strokes drawn
  // through canvasMat.
  if (canvasMat) canvasMat->SetTexture("_RenderTex", m_rt);
}

void Paint3D::setRenderTexture2(std::shared_ptr<RenderTexture> rt) {
  m_rt2 = std::move(rt);
  if (canvasMat2) canvasMat2->SetTexture("_RenderTex", m_rt2);
}

// The material's _RenderTex decides where a stroke goes, not m_rt. The result is null when that
// texture is unset or is no RenderTexture, and the callers then draw nothing.
std::shared_ptr<RenderTexture> Paint3D::TargetOf(
    const std::shared_ptr<engine::Material>& canvasMaterial) const {
  const auto& material = canvasMaterial ? canvasMaterial : canvasMat;
  if (!material) return nullptr;
  return std::dynamic_pointer_cast<RenderTexture>(material->GetTexture("_RenderTex"));
}

void Paint3D::Drawing(Vector3 screenPos, engine::Camera* camera,
                      std::shared_ptr<engine::Material> canvasMaterial) {
  if (!m_inited) return;
  auto layer = TargetOf(canvasMaterial);
  if (!layer) return;
  if (!camera) camera = engine::Camera::main();
  if (!camera) return;
  const engine::RaycastHit hit = engine::Physics::Raycast(camera->ScreenPointToRay(screenPos));
  // Leaving the mesh ends the stroke, so coming back starts at the new point instead of drawing a
  // line across the gap.
  if (!hit || !m_Collider.get() || hit.collider.get() != static_cast<engine::Collider*>(m_Collider.get())) {
    m_isDrawing = false;
    return;
  }
  DrawAt(hit.textureCoord, layer);
}

void Paint3D::Drawing2(engine::Vector2 uvPos, std::shared_ptr<engine::Material> canvasMaterial) {
  if (!m_inited) return;
  if (auto layer = TargetOf(canvasMaterial)) DrawAt(uvPos, layer);
}

void Paint3D::DrawAt(engine::Vector2 uv, const std::shared_ptr<RenderTexture>& layer) {
  const float W = static_cast<float>(layer->width()), H = static_cast<float>(layer->height());
  // Texture v grows upwards while the pixel projection's y grows downwards, hence the flip: uv
  // (0.25, 0.75) on a 256 x 256 layer becomes (64, 64).
  const Vector3 current{uv.x * W, H - uv.y * H, 0};
  // A first sample has no length: the stamp mode leaves one stamp for it, the vector mode draws
  // nothing until the position moves.
  if (!m_isDrawing) {
    m_prevMousePosition = current;
    m_isDrawing = true;
  }
  // Runs before the colour is copied to the material and the brush, so this segment already has
  // the stepped colour.
  if (paintType == PimoPaintType::DrawColorfulLine)
    PaintStroke::StepColorCycle(paintColorful, colorChangeRate, m_colorfulIndex, m_colorfulTime, m_penColor);
  if (IsLineMode(paintType)) penMat->SetColor("_Color", m_penColor);
  const PaintBrush brush{penMat, penMat->mainTexture(), brushScale, drawLerpDamp, m_penColor};
  PaintStroke::IntoLayer(layer, W, H, [&] {
    if (useVectorGraphic)
      PaintStroke::VectorStroke(brush, m_prevMousePosition, current, std::nullopt);
    else if (m_prevMousePosition.x == current.x && m_prevMousePosition.y == current.y)
      PaintStroke::Stamp(brush, current);
    else
      PaintStroke::StampPath(brush, m_prevMousePosition, current, std::nullopt);
  });
  m_prevMousePosition = current;
}

void Paint3D::ClickDraw(Vector3 screenPos, engine::Camera* camera, std::shared_ptr<engine::Texture> pen,
                        float penScale, std::shared_ptr<engine::Material> drawMat,
                        std::shared_ptr<RenderTexture> rt) {
  if (!camera) camera = engine::Camera::main();
  if (!pen && penMat) pen = penMat->mainTexture();
  if (!drawMat) drawMat = penMat;
  if (!rt) rt = m_rt;
  if (!camera || !pen || !rt) return;
  const engine::RaycastHit hit = engine::Physics::Raycast(camera->ScreenPointToRay(screenPos));
  if (!hit) return;
  const float w = static_cast<float>(rt->width()), h = static_cast<float>(rt->height());
  const float pw = static_cast<float>(pen->width()) * penScale,
              ph = static_cast<float>(pen->height()) * penScale;
  // Centres the scaled pen on the hit: a 64 x 64 pen at scale 0.5 hitting uv (0.5, 0.5) of a 256 x
  // 256 layer covers 32 x 32 from (112, 112).
  const engine::Rect stamp{hit.textureCoord.x * w - pw / 2, h - hit.textureCoord.y * h - ph / 2, pw, ph};
  PaintStroke::IntoLayer(rt, w, h, [&] { engine::Graphics::DrawTexture(stamp, pen, drawMat); });
}

void Paint3D::DrawRT2OtherRT(const std::shared_ptr<RenderTexture>& rt,
                             const std::shared_ptr<RenderTexture>& otherRt,
                             std::shared_ptr<engine::Material> drawMat) {
  PaintStroke::CopyLayer(rt, otherRt, drawMat ? drawMat : penMat);
}

void Paint3D::ResetCanvas(std::shared_ptr<RenderTexture> rt) {
  if (!rt) rt = m_rt;
  // While erasing, the layer starts opaque so that there is alpha to take away; ClearCanvas
  // empties it whatever the mode.
  if (rt) PaintStroke::ClearTo(rt, m_isEraser ? Color{0, 0, 0, 1} : Color::clear);
}

void Paint3D::ClearCanvas(std::shared_ptr<RenderTexture> rt) {
  if (!rt) rt = m_rt;
  if (rt) PaintStroke::ClearTo(rt, Color::clear);
}

void Paint3D::ShowTexture(const std::shared_ptr<engine::Texture>& texture) {
  PaintStroke::ShowTexture(texture, m_rt);
}

}  // namespace sprout
