/*
 * Paints brush strokes into a render texture and shows that texture on a quad built at run time.
 * Init creates the layer, the canvas material that displays it, the quad and the pen material that
 * draws into it; strokes reach the layer only after that. A screen point is turned into the quad's
 * local plane, then into a texture coordinate, then into canvas pixels counted from the top, and
 * the stroke runs from the previous sample to this one. The first sample starts a stroke and
 * EndDraw ends it. Dispose releases everything and allows another Init.
 */
#include "play/RenderTexturePainter.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "play/PaintStroke.h"

namespace sprout {

using engine::Color;
using engine::RenderTexture;
using engine::Vector2;
using engine::Vector3;
using S = PaintStroke;

// Without isAutoInit the owner has to call Init itself before strokes show.
void RenderTexturePainter::onStart() {
  if (isAutoInit) Init();
}

void RenderTexturePainter::onDestroy() {
  if (isAutoDestroy) Dispose();
}

// The blend factors are passed as floats because they are material properties the shader reads.
// The cull mode is copied in at creation, so a later change of m_cullMode reaches only materials
// made afterwards.
std::shared_ptr<engine::Material> RenderTexturePainter::CreateMat(
    const std::shared_ptr<engine::Shader>& shader, Color color, float src, float dst, float alpha,
    float cutoff) const {
  auto material = engine::Material::Create(shader);
  material->SetFloat("_BlendSrc", src);
  material->SetFloat("_BlendDst", dst);
  material->SetColor("_Color", color);
  material->SetFloat("_Cutoff", cutoff);
  material->SetFloat("_Alpha", alpha);
  material->SetFloat("_CullMode", static_cast<float>(m_cullMode));
  return material;
}

// Does nothing on a second call until Dispose clears the flag. The order matters: the size is
// settled before the layer is made, the canvas material exists before BuildQuad hands it to the
// renderer, and the starting fill comes last because it needs the layer.
void RenderTexturePainter::Init() {
  if (m_inited) return;
  m_inited = true;
  if (useSourceTexSize && m_sourceTex) {
    m_canvasWidth = m_sourceTex->width();
    m_canvasHeight = m_sourceTex->height();
  }
  m_rt = S::MakeLayer(m_canvasWidth, m_canvasHeight, false, engine::FilterMode::Trilinear);
  const Color white{1, 1, 1, 1};
  // Line strokes blended by their alpha onto a clear layer leave colour already multiplied by
  // alpha. The canvas therefore adds it with a source factor of one; multiplying by alpha again
  // would darken soft edges. The canvas colour is forced to white, replacing whatever was set.
  if (IsLineMode(paintType)) {
    m_canvasColor = white;
    m_canvasMat = CreateMat(m_paintShader, white, S::kOne, S::kOneMinusSrcAlpha, 1, 0);
    BuildQuad();
    m_canvasMat->SetTexture("_MainTex", m_rt);
  } else if (paintType == PimoPaintType::Scribble) {
    m_canvasMat = CreateMat(m_scribbleShader, m_canvasColor, S::kSrcAlpha, S::kOneMinusSrcAlpha, 1, 0.02f);
    BuildQuad();
    m_canvasMat->SetTexture("_SourceTex", m_sourceTex);
    m_canvasMat->SetTexture("_RenderTex", m_rt);
  } else {
    m_canvasMat = CreateMat(m_paintShader, m_canvasColor, S::kSrcAlpha, S::kOneMinusSrcAlpha, 1, 0.02f);
    BuildQuad();
    m_canvasMat->SetTexture("_MainTex", m_rt);
  }
  if (m_maskTex) m_canvasMat->SetTexture("_MaskTex", m_maskTex);
  // Erasing wins over the paint type. The pen adds no colour of its own and only scales down what
  // the layer holds: a source alpha of 0.25 leaves 75 percent.
  if (m_isEraser) {
    m_canvasColor.a = 1;
    m_penMat = CreateMat(m_paintShader, m_penColor, S::kZero, S::kOneMinusSrcAlpha, 1, 0.01f);
  } else if (IsLineMode(paintType)) {
    m_penMat = CreateMat(m_paintShader, m_penColor, S::kSrcAlpha, S::kOneMinusSrcAlpha, m_penColor.a, 0);
  } else if (paintType == PimoPaintType::Scribble) {
    m_canvasColor.a = 0;
    // The destination factor of one makes overlapping stamps add up: two passes at alpha 0.5 bring
    // a full red from 0.5 to 1.
    m_penMat = CreateMat(m_paintShader, m_penColor, S::kSrcAlpha, S::kOne, 1, 0.01f);
  } else {
    m_penMat = CreateMat(m_paintShader, m_penColor, S::kSrcAlpha, S::kOneMinusSrcAlpha, 1, 0.01f);
  }
  if (isShowSource && m_rt && m_sourceTex)
    S::ShowTexture(m_sourceTex, m_rt);
  else
    ResetCanvas();
}

// Half the canvas at 100 pixels per world unit: a width of 512 gives x = 2.56, a quad 5.12 units
// wide. TextureCoordOfLocal uses the same scale, so the two have to change together or strokes
// land beside the pointer.
void RenderTexturePainter::BuildQuad() {
  const float x = static_cast<float>(m_canvasWidth) * 0.005f, y = static_cast<float>(m_canvasHeight) * 0.005f;
  m_quad = std::make_shared<engine::Mesh>("render texture painter quad");
  // Corners run from the top right through bottom right and bottom left to top left, and the UVs
  // follow the same order. Both triangles wind the same way, so face culling treats them alike.
  m_quad->SetVertices({{x, y, 0}, {x, -y, 0}, {-x, -y, 0}, {-x, y, 0}});
  m_quad->SetUVs({{1, 1}, {1, 0}, {0, 0}, {0, 1}});
  m_quad->SetTriangles({0, 1, 2, 2, 3, 0});
  m_quad->RecalculateBounds();
  m_quad->RecalculateNormals();
  // Components already on the object are reused, and added only when absent.
  auto* filter = sceneObject()->GetComponent<engine::MeshFilter>();
  if (!filter) filter = sceneObject()->AddComponent<engine::MeshFilter>();
  filter->sharedMesh = m_quad;
  auto* renderer = sceneObject()->GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = sceneObject()->AddComponent<engine::MeshRenderer>();
  renderer->setSharedMaterial(m_canvasMat);
  renderer->setSortingLayerName(m_SortingLayerName);
  renderer->sortingOrder = m_SortingOrder;
}

// Before Init only the flag is stored, and Init picks the pen material from it. Afterwards the
// existing pen material is switched over in place, so what has been painted stays.
void RenderTexturePainter::setIsErase(bool erase) {
  if (erase == m_isEraser) return;
  m_isEraser = erase;
  if (!m_inited || !m_penMat) return;
  m_penMat->SetFloat("_Cutoff", 0);
  const bool lines = IsLineMode(paintType);
  if (erase) {
    m_penMat->SetFloat("_BlendSrc", S::kZero);
    m_penMat->SetFloat("_BlendDst", S::kOneMinusSrcAlpha);
    if (lines) m_penMat->SetFloat("_FactorA", 0);
    return;
  }
  m_penMat->SetFloat("_BlendSrc", S::kSrcAlpha);
  if (lines) {
    m_penMat->SetFloat("_BlendDst", S::kOneMinusSrcAlpha);
    m_penMat->SetFloat("_FactorA", 1);
  } else {
    m_penMat->SetFloat("_BlendDst", paintType == PimoPaintType::None ? S::kSrcAlpha : S::kOne);
  }
}

// The name is kept even when there is no renderer yet; BuildQuad applies it later.
void RenderTexturePainter::setSortingLayerName(std::string name) {
  m_SortingLayerName = std::move(name);
  if (auto* renderer = sceneObject()->GetComponent<engine::Renderer>())
    renderer->setSortingLayerName(m_SortingLayerName);
}

void RenderTexturePainter::setSortingOrder(int order) {
  m_SortingOrder = order;
  if (auto* renderer = sceneObject()->GetComponent<engine::Renderer>()) renderer->sortingOrder = order;
}

// Before Init this only records the width, and Init replaces it with the source picture's when
// useSourceTexSize is set and there is a source.
void RenderTexturePainter::setCanvasWidth(int width) {
  m_canvasWidth = width;
  if (m_rt) (void)m_rt->Resize(m_canvasWidth, m_canvasHeight);
}

void RenderTexturePainter::setCanvasHeight(int height) {
  m_canvasHeight = height;
  if (m_rt) (void)m_rt->Resize(m_canvasWidth, m_canvasHeight);
}

void RenderTexturePainter::setCanvasColor(Color color) {
  m_canvasColor = color;
  if (m_canvasMat) m_canvasMat->SetColor("_Color", color);
}

// The alpha is stored in the canvas colour but sent to the material as _Alpha, leaving _Color
// there as it was.
void RenderTexturePainter::setCanvasAlpha(float alpha) {
  m_canvasColor.a = alpha;
  if (m_canvasMat) m_canvasMat->SetFloat("_Alpha", alpha);
}

// Set before Init, the texture is bound when the canvas material is made. Set later, it reaches
// the material at once but does not resize the layer, since only Init reads the source's size.
void RenderTexturePainter::setSourceTexture(std::shared_ptr<engine::Texture> texture) {
  m_sourceTex = std::move(texture);
  if (m_canvasMat) m_canvasMat->SetTexture("_SourceTex", m_sourceTex);
}

void RenderTexturePainter::setMaskTexture(std::shared_ptr<engine::Texture> texture) {
  m_maskTex = std::move(texture);
  if (m_canvasMat) m_canvasMat->SetTexture("_MaskTex", m_maskTex);
}

engine::Value RenderTexturePainter::penTexValue() const { return engine::TextureValue(penTex); }
void RenderTexturePainter::setPenTexValue(engine::Value texture) { penTex = engine::AnyTexture(texture); }
engine::Value RenderTexturePainter::sourceTextureValue() const { return engine::TextureValue(m_sourceTex); }
// Goes through the setter so the canvas material is updated too. The pen texture needs no such
// step, as it is passed along with each stroke.
void RenderTexturePainter::setSourceTextureValue(engine::Value texture) {
  setSourceTexture(engine::AnyTexture(texture));
}
engine::Value RenderTexturePainter::maskTextureValue() const { return engine::TextureValue(m_maskTex); }
void RenderTexturePainter::setMaskTextureValue(engine::Value texture) {
  setMaskTexture(engine::AnyTexture(texture));
}

// Local zero is the canvas centre. At a width of 512, a local x of 1.28 gives (128 + 256) / 512 =
// 0.75. The result is not clamped: points off the quad fall below 0 or above 1.
Vector2 RenderTexturePainter::TextureCoordOfLocal(Vector2 local) const {
  const float W = static_cast<float>(m_canvasWidth), H = static_cast<float>(m_canvasHeight);
  return {(100 * local.x + W / 2) / W, (100 * local.y + H / 2) / H};
}

// Returns false, leaving out untouched, when neither the given camera nor a main one exists. The
// local z is dropped because painting is flat.
bool RenderTexturePainter::LocalPoint(Vector3 screenPos, engine::Camera* camera, Vector2& out) const {
  if (!camera) camera = engine::Camera::main();
  if (!camera) return false;
  const Vector3 local = transform()->InverseTransformPoint(camera->ScreenToWorldPoint(screenPos));
  out = {local.x, local.y};
  return true;
}

// The extent is this painter's canvas size even when a caller supplies the target, so coordinates
// stay in canvas pixels.
void RenderTexturePainter::IntoOwnLayer(const std::shared_ptr<RenderTexture>& target,
                                        const std::function<void()>& draw) const {
  S::IntoLayer(target, static_cast<float>(m_canvasWidth), static_cast<float>(m_canvasHeight), draw);
}

void RenderTexturePainter::Drawing(Vector3 screenPos, engine::Camera* camera, bool drawOutside) {
  Vector2 local;
  if (LocalPoint(screenPos, camera, local)) DrawingAt(local, drawOutside);
}

void RenderTexturePainter::DrawingAt(Vector2 local, bool drawOutside) {
  const float W = static_cast<float>(m_canvasWidth), H = static_cast<float>(m_canvasHeight);
  const Vector2 uv = TextureCoordOfLocal(local);
  // Texture coordinates grow upwards while drawing counts from the top, hence the flip: a v of
  // 0.75 on a height of 512 lands at y = 128.
  const Vector3 current{uv.x * W, H - uv.y * H, 0};
  // The first sample starts from itself, so a new stroke is not joined to the end of the last one.
  if (!m_isDrawing) {
    m_prevMousePosition = current;
    m_isDrawing = true;
  }
  // Steps m_penColor, so it has to precede both the material update and the brush that copies the
  // colour.
  if (paintType == PimoPaintType::DrawColorfulLine)
    S::StepColorCycle(paintColorful, colorChangeRate, m_colorfulIndex, m_colorfulTime, m_penColor);
  if (IsLineMode(paintType) && m_penMat) m_penMat->SetColor("_Color", m_penColor);
  // Before Init there is no layer: the segment goes nowhere, as the stroke state still moves on.
  if (m_rt && m_penMat) {
    const PaintBrush brush{m_penMat, penTex, brushScale, drawLerpDamp, m_penColor};
    std::optional<engine::Rect> canvas;
    if (!drawOutside) canvas = engine::Rect{0, 0, W, H};
    IntoOwnLayer(m_rt, [&] {
      if (useVectorGraphic)
        S::VectorStroke(brush, m_prevMousePosition, current, canvas);
      else
        S::StampPath(brush, m_prevMousePosition, current, canvas);
    });
  }
  // Moves on even when nothing was drawn, so the next segment starts from the latest sample.
  m_prevMousePosition = current;
}

void RenderTexturePainter::ClickDraw(Vector3 screenPos, engine::Camera* camera,
                                     std::shared_ptr<engine::Texture> pen, float penScale,
                                     std::shared_ptr<engine::Material> drawMat,
                                     std::shared_ptr<RenderTexture> rt) {
  Vector2 local;
  if (LocalPoint(screenPos, camera, local))
    ClickDrawAt(local, std::move(pen), penScale, std::move(drawMat), std::move(rt));
}

// Missing arguments fall back to the painter's own pen, material and layer.
void RenderTexturePainter::ClickDrawAt(Vector2 local, std::shared_ptr<engine::Texture> pen, float penScale,
                                       std::shared_ptr<engine::Material> drawMat,
                                       std::shared_ptr<RenderTexture> rt) {
  if (!pen) pen = penTex;
  if (!drawMat) drawMat = m_penMat;
  if (!rt) rt = m_rt;
  const Vector2 uv = TextureCoordOfLocal(local);
  // The negated range test also rejects NaN, which a plain outside test would let through; a zero
  // canvas width can produce one.
  if (!(uv.x >= 0 && uv.x < 1 && uv.y >= 0 && uv.y < 1) || !pen || !rt) return;
  const float W = static_cast<float>(m_canvasWidth), H = static_cast<float>(m_canvasHeight);
  const float pw = static_cast<float>(pen->width()) * penScale,
              ph = static_cast<float>(pen->height()) * penScale;
  // Centres the stamp on the point. On a 512 square canvas, a 64 pixel pen at (0.5, 0.25) gets x =
  // 256 - 32 = 224 and y = 512 - 128 - 32 = 352.
  const engine::Rect stamp{uv.x * W - pw / 2, H - uv.y * H - ph / 2, pw, ph};
  if (!S::Overlaps(stamp, {0, 0, W, H})) return;
  // Recolours only the painter's own pen material; a different material passed by the caller keeps
  // its colour.
  if (m_penMat) m_penMat->SetColor("_Color", m_penColor);
  IntoOwnLayer(rt, [&] { engine::Graphics::DrawTexture(stamp, pen, drawMat); });
}

// An eraser starts from an opaque layer so that there is something to remove. Otherwise line modes
// start fully clear, and the rest start with the canvas colour at alpha 0.
void RenderTexturePainter::ResetCanvas() {
  if (!m_rt) return;
  Color color{m_canvasColor.r, m_canvasColor.g, m_canvasColor.b, 0};
  if (m_isEraser)
    color.a = 1;
  else if (IsLineMode(paintType))
    color = Color::clear;
  S::ClearTo(m_rt, color);
}

void RenderTexturePainter::ClearCanvas() {
  if (m_rt) S::ClearTo(m_rt, Color::clear);
}

// Jumps to the finished picture: an empty layer when erasing, the source texture when painting.
// Line modes have no such end state and return early.
void RenderTexturePainter::ShowScribbleComplete() {
  if (paintType != PimoPaintType::Scribble && paintType != PimoPaintType::None) return;
  if (m_isEraser) {
    if (m_rt) S::ClearTo(m_rt, Color{m_canvasColor.r, m_canvasColor.g, m_canvasColor.b, 0});
  } else {
    S::ShowTexture(m_sourceTex, m_rt);
  }
  RenderTexture::SetActive(nullptr);
}

// Can be called repeatedly, since each step checks that its object is still there. The layer is
// deactivated before it is released, so it is not the active target when it goes.
void RenderTexturePainter::Dispose() {
  m_inited = false;
  if (m_rt) {
    // At shutdown the device may already be gone; there is nothing left to clear then.
    if (engine::GraphicsDevice::Current()) ResetCanvas();
    RenderTexture::SetActive(nullptr);
    m_rt->Release();
    m_rt.reset();
  }
  // Removes the filter and renderer whether BuildQuad added them or found them there.
  if (auto* filter = sceneObject()->GetComponent<engine::MeshFilter>()) engine::Destroy(filter);
  if (auto* renderer = sceneObject()->GetComponent<engine::MeshRenderer>()) engine::Destroy(renderer);
  m_canvasMat.reset();
  m_penMat.reset();
  m_quad.reset();
}

}  // namespace sprout
