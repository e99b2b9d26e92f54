/*
 * Turns pointer samples into texture coordinates, scales these to layer texels and renders the pen
 * into a render texture between the previous sample and the current one. Drawing does nothing
 * until Init has accepted the materials, and each call passes the stroke on to the next through
 * m_prevMousePosition and m_isDrawing. EndDraw, or a ray that hits nothing, breaks that chain so
 * that the next sample starts a new stroke. ClickDraw places a single stamp apart from any stroke.
 * Whether the pen adds or removes paint depends on the blend values that setIsErase writes into
 * its material.
 */
#include "play/Painter.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/MathCommon.h"
#include "engine/physics3d/MeshCollider.h"
#include "engine/physics3d/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RawImage.h"

namespace sprout {
namespace {

using engine::Color;
using engine::GL;
using engine::RenderTexture;
using engine::Vector3;

// Blend factors by the engine's numbering.
constexpr float kZero = 0, kOne = 1, kSrcAlpha = 5, kOneMinusSrcAlpha = 10;

// Draws into `target` under its pixel projection, then leaves no target active and the
// projection as it was.
template <class F>
void IntoLayer(const std::shared_ptr<RenderTexture>& target, float width, float height, F&& draw) {
  GL::PushMatrix();
  // The bottom edge is given as height and the top as 0, so y grows downwards here; callers flip
  // the v coordinate to match.
  GL::LoadPixelMatrix(0, width, height, 0);
  RenderTexture::SetActive(target);
  draw();
  RenderTexture::SetActive(nullptr);
  GL::PopMatrix();
}

void ClearTo(const std::shared_ptr<RenderTexture>& target, Color color) {
  RenderTexture::SetActive(target);
  GL::Clear(true, true, color);
  RenderTexture::SetActive(nullptr);
}

}  // namespace

void Painter::onStart() {
  if (isAutoInit) Init();
}

// The size fields are read here and again when samples are scaled to texels, so change them before
// the layer is made, not after.
std::shared_ptr<RenderTexture> Painter::MakeLayer() const {
  auto layer =
      RenderTexture::Create(m_renderTexWidth, m_renderTexHeight, 0, engine::RenderTextureFormat::ARGB32);
  if (!layer) return nullptr;
  layer->filterMode = engine::FilterMode::Bilinear;
  layer->useMipMap = m_renderTexMipmap;
  return layer;
}

// Takes effect once. A call that fails for lack of penMat or canvasMat leaves m_inited false, so
// it can be repeated after they are set.
void Painter::Init() {
  if (m_inited) return;
  if (!penMat || !canvasMat) {
    engine::Log::Error("Pen And CanvasMat is Null.");
    return;
  }
  m_inited = true;
  if (canvasMat->HasProperty("_Color")) m_canvasColor = canvasMat->GetColor("_Color");
  if (paintType == PaintType::ScribbleOverlay) {
    if (!canvasMat2) {
      engine::Log::Error("canvasMat2 is Null.");
      return;
    }
    // A layer handed over through setRenderTexture before this point is kept.
    if (!m_rt) m_rt = MakeLayer();
    canvasMat->SetTexture("_MainTex", m_rt);
    if (!m_rt2) {
      m_rt2 = MakeLayer();
      ClearTo(m_rt2, Color::clear);
    }
    canvasMat2->SetTexture("_SourceTex", m_sourceTex);
    canvasMat2->SetTexture("_RenderTex", m_rt2);
    // As blend factors these mix by the pen's alpha: at alpha 0.25 the pen gives a quarter of the
    // result and the layer keeps three quarters. The pair for canvasMat2 below replaces what lies
    // beneath.
    penMat->SetFloat("_BlendSrc", kSrcAlpha);
    penMat->SetFloat("_BlendDst", kOneMinusSrcAlpha);
    canvasMat2->SetFloat("_BlendSrc", kOne);
    canvasMat2->SetFloat("_BlendDst", kZero);
  } else {
    if (!m_rt) m_rt = MakeLayer();
    // Scribble gives the canvas shader both the picture and the layer to combine; the remaining
    // types show the layer itself as the main texture.
    if (paintType == PaintType::Scribble) {
      canvasMat->SetTexture("_SourceTex", m_sourceTex);
      canvasMat->SetTexture("_RenderTex", m_rt);
    } else {
      canvasMat->setMainTexture(m_rt);
    }
    // Twice, so the pen receives the values of the current state.
    setIsErase(!m_isEraser);
    // setIsErase returns early when the flag does not change, so one call with the present value
    // would write nothing. m_inited must already be true here, or neither call would reach the
    // material.
    setIsErase(!m_isEraser);
  }
  if (m_isUGUI)
    if (auto* raw = sceneObject()->GetComponent<engine::RawImage>()) raw->setTexture(m_rt);
  if (isShowSource)
    ShowTexture(m_sourceTex);
  else
    ResetCanvas();
}

// Before Init only the flag is stored. Afterwards the blend values in the pen material change too,
// so the next stamp already paints or erases accordingly.
void Painter::setIsErase(bool erase) {
  if (erase == m_isEraser) return;
  m_isEraser = erase;
  if (!m_inited || !penMat) return;
  penMat->SetFloat("_Cutoff", 0);
  const bool lines = paintType == PaintType::DrawLine || paintType == PaintType::DrawColorfulLine;
  if (erase) {
    // With a source factor of zero the pen adds nothing and the layer loses the share given by the
    // pen's alpha: a texel of 0.8 under alpha 0.25 becomes 0.6.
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
    // A destination factor of one keeps what is there and adds the pen on top, so repeated
    // scribble stamps build up.
    penMat->SetFloat("_BlendDst", paintType == PaintType::None ? kSrcAlpha : kOne);
  }
}

// When canvasMat2 is set it receives the texture in place of canvasMat. With no material yet the
// texture is just stored, and Init binds it for the two scribble types.
void Painter::setSourceTex(std::shared_ptr<engine::Texture> texture) {
  m_sourceTex = std::move(texture);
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

// An overlay given before Init keeps its contents, because Init clears only one it has made
// itself.
void Painter::setRenderTexture2(std::shared_ptr<RenderTexture> rt) {
  m_rt2 = std::move(rt);
  if (canvasMat2) canvasMat2->SetTexture("_RenderTex", m_rt2);
}

// Uses one of three mappings: a ray against the colliders if there are any (posIsUV is then
// ignored), a pivot-based one for UI, or a centred one in world units. Despite its name, posIsUV
// marks a point in local units, which is still converted below. The two local mappings do not
// clamp, so a point off the picture gives values outside 0..1.
std::optional<engine::Vector2> Painter::TextureCoordOf(Vector3 screenPosOrUV, engine::Camera* camera,
                                                       bool posIsUV) {
  const float W = static_cast<float>(m_renderTexWidth);
  const float H = static_cast<float>(m_renderTexHeight);
  if (!m_colliders.empty()) {
    if (!camera) return std::nullopt;
    engine::RaycastHit hit = engine::Physics::Raycast(camera->ScreenPointToRay(screenPosOrUV));
    if (!hit) {
      // Ending the stroke here keeps the next hit from being joined to the last point by a line
      // across the gap.
      m_isDrawing = false;
      return std::nullopt;
    }
    for (const auto& c : m_colliders)
      if (c.get() && static_cast<engine::Collider*>(c.get()) == hit.collider.get()) return hit.textureCoord;
    // Something else was hit. The stroke stays open, so the next accepted sample is joined to the
    // last accepted one.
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
    // Local x is measured from the pivot in texels: with width 256 and pivot 0.5, x = 64 gives (64
    // + 128) / 256 = 0.75.
    return engine::Vector2{(local.x + pivot.x * W) / W, (local.y + pivot.y * H) / H};
  }
  // One local unit is 100 texels with the origin at the picture's centre: with width 256, x = 0.64
  // gives (64 + 128) / 256 = 0.75.
  return engine::Vector2{(local.x * 100 + W / 2) / W, (local.y * 100 + H / 2) / H};
}

// Extends the stroke to this sample. Init made sure of penMat, and it must stay set afterwards
// because it is used below without a check.
void Painter::Drawing(Vector3 screenPosOrUV, engine::Camera* camera, std::shared_ptr<RenderTexture> rt,
                      bool drawOutside, bool posIsUV) {
  if (!m_inited || !rt) return;
  auto uv = TextureCoordOf(screenPosOrUV, camera, posIsUV);
  if (!uv) return;
  const float W = static_cast<float>(m_renderTexWidth);
  const float H = static_cast<float>(m_renderTexHeight);
  // Flips v for the downward y of the projection: on a 256 x 256 layer, (0.75, 0.25) becomes (192,
  // 192).
  Vector3 current{uv->x * W, H - uv->y * H, 0};
  // The first sample starts and ends at the same point, and both segment methods skip a zero
  // length, so paint appears from the second sample on. A plain tap needs ClickDraw.
  if (!m_isDrawing) {
    m_prevMousePosition = current;
    m_isDrawing = true;
  }
  if (paintType == PaintType::DrawColorfulLine) StepColorCycle();
  if (paintType == PaintType::DrawLine || paintType == PaintType::DrawColorfulLine)
    penMat->SetColor("_Color", m_penColor);
  IntoLayer(rt, static_cast<float>(rt->width()), static_cast<float>(rt->height()), [&] {
    if (useVectorGraphic)
      VectorSegment(m_prevMousePosition, current, drawOutside);
    else
      StampSegment(m_prevMousePosition, current, drawOutside);
  });
  // Moved only after rendering, since the segment starts from the old value.
  m_prevMousePosition = current;
}

// The comparisons are strict, so a rectangle that merely touches the edge does not count: x = -10
// with width 10 ends at 0 and is rejected.
bool Painter::OverlapsCanvas(const engine::Rect& r) const {
  const float W = static_cast<float>(m_renderTexWidth);
  const float H = static_cast<float>(m_renderTexHeight);
  return r.x + r.width > 0 && W > r.x && r.y + r.height > 0 && H > r.y;
}

// Places pen images along the segment at a spacing of drawLerpDamp times the smaller brush side. A
// 32 texel brush with 0.02 steps 0.64 texels, so a 10 texel segment gets 16 stamps. The end point
// itself is left to the next segment, which starts there.
void Painter::StampSegment(Vector3 from, Vector3 to, bool drawOutside) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  // Written as a negation so that a length that is not a number is turned away as well.
  if (!(d > 0)) return;
  std::shared_ptr<engine::Texture> pen = penMat->mainTexture();
  if (!pen) return;
  const float bw = brushScale * static_cast<float>(pen->width());
  const float bh = brushScale * static_cast<float>(pen->height());
  const float step = std::fmin(bw, bh) * drawLerpDamp;
  // A spacing that does not advance would never end; one stamp is what such a brush can give.
  const bool advances = step > 0 && std::isfinite(step);
  for (float s = 0; s < d; s += step) {
    const float cx = from.x + dx * s / d, cy = from.y + dy * s / d;
    engine::Rect stamp{cx - bw / 2, cy - bh / 2, bw, bh};
    if (drawOutside || OverlapsCanvas(stamp)) engine::Graphics::DrawTexture(stamp, pen, penMat);
    if (!advances) break;
  }
}

// Draws a band with round ends: a disc around each end point, then a quad between them. The radius
// is half the scaled pen width, or brushScale itself when the pen has no texture.
void Painter::VectorSegment(Vector3 from, Vector3 to, bool drawOutside) {
  const Vector3 delta = to - from;
  const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
  if (!(length > 0)) return;
  std::shared_ptr<engine::Texture> pen = penMat->mainTexture();
  const float r = pen ? brushScale * static_cast<float>(pen->width()) * 0.5f : brushScale;
  if (!drawOutside && !OverlapsCanvas({to.x - r, to.y - r, r, r})) return;
  penMat->SetPass(0);
  GL::Begin(GL::TRIANGLE_STRIP);
  GL::Color(m_penColor);
  // Each vertex takes the same texture coordinate, the pen's centre, so the band is filled evenly
  // and does not show the pen image.
  auto vertex = [](Vector3 p) {
    GL::TexCoord2(0.5f, 0.5f);
    GL::Vertex(p);
  };
  // Both discs are built in one strip from slices of 0.2 radians. The strip also makes triangles
  // that link the two ends, but these stay inside the band. The last slice runs past a full turn,
  // which closes the circle.
  for (float a = -0.2f; a < 6.28318f; a += 0.2f) {
    const Vector3 e1{r * std::sin(a), r * std::cos(a), 0};
    const Vector3 e2{r * std::sin(a + 0.2f), r * std::cos(a + 0.2f), 0};
    vertex({from.x, from.y, 0});
    vertex({from.x + e1.x, from.y + e1.y, 0});
    vertex({from.x + e2.x, from.y + e2.y, 0});
    vertex({to.x, to.y, 0});
    vertex({to.x + e1.x, to.y + e1.y, 0});
    vertex({to.x + e2.x, to.y + e2.y, 0});
  }
  GL::End();
  GL::Begin(GL::QUADS);
  GL::Color(m_penColor);
  const float inv = 1.0f / length;
  // The perpendicular of the segment, scaled to the radius: for a delta of (3, 4) and r = 10 it is
  // (-8, 6).
  const Vector3 n{-delta.y * inv * r, delta.x * inv * r, 0};
  vertex(from + n);
  vertex(from - n);
  vertex(to - n);
  vertex(to + n);
  GL::End();
}

// Moves the pen colour towards the current target by a fraction k of the remaining distance, and
// takes the next target once the summed k exceeds 1. With k = 0.25 that happens on the fifth call,
// when about 76% of the way is covered. It runs once per drawn sample, not once per frame, and
// overwrites m_penColor.
void Painter::StepColorCycle() {
  if (paintColorful.size() < 2) return;
  // The list is public and may have shrunk since the last call, so the index is checked before
  // use.
  if (m_colorfulIndex < 0 || m_colorfulIndex >= static_cast<int>(paintColorful.size())) m_colorfulIndex = 0;
  const Color target = paintColorful[m_colorfulIndex];
  const float k = static_cast<float>(engine::Engine::Require().time().deltaTime) * colorChangeRate;
  m_penColor = Color::Lerp(m_penColor, target, k);
  m_colorfulTime += k;
  if (m_colorfulTime > 1) {
    m_colorfulTime = 0;
    m_colorfulIndex = (m_colorfulIndex + 1) % static_cast<int>(paintColorful.size());
  }
}

// Stamps the pen once, centred on the position, without needing Init or touching the previous
// point. Omitted arguments fall back to the main camera, the pen material with its texture, and
// the component's own layer.
void Painter::ClickDraw(Vector3 screenPosOrUV, engine::Camera* camera, std::shared_ptr<engine::Texture> pen,
                        float penScale, std::shared_ptr<engine::Material> drawMat,
                        std::shared_ptr<RenderTexture> rt, bool posIsUV) {
  if (!camera) camera = engine::Camera::main();
  if (!pen && penMat) pen = penMat->mainTexture();
  if (!drawMat) drawMat = penMat;
  if (!rt) rt = m_rt;
  auto uv = TextureCoordOf(screenPosOrUV, camera, posIsUV);
  // The upper bounds are exclusive: a coordinate of exactly 1 lies outside the picture.
  if (!uv || !(uv->x >= 0 && uv->x < 1 && uv->y >= 0 && uv->y < 1)) return;
  if (!pen || !rt || !drawMat) return;
  if (penMat) penMat->SetColor("_Color", m_penColor);
  const float w = static_cast<float>(rt->width()), h = static_cast<float>(rt->height());
  const float pw = static_cast<float>(pen->width()) * penScale,
              ph = static_cast<float>(pen->height()) * penScale;
  // Scaled by the target's own size: (0.5, 0.25) on 256 x 256 with a 32 texel pen puts the corner
  // at (112, 176).
  engine::Rect stamp{uv->x * w - pw / 2, h - uv->y * h - ph / 2, pw, ph};
  IntoLayer(rt, w, h, [&] { engine::Graphics::DrawTexture(stamp, pen, drawMat); });
}

void Painter::DrawRT2OtherRT(const std::shared_ptr<RenderTexture>& rt,
                             const std::shared_ptr<RenderTexture>& otherRt,
                             std::shared_ptr<engine::Material> drawMat) {
  if (!rt || !otherRt) return;
  if (!drawMat) drawMat = penMat;
  const float w = static_cast<float>(rt->width()), h = static_cast<float>(rt->height());
  // The projection has the source's size, so the quad fills the target even if the two sizes
  // differ.
  IntoLayer(otherRt, w, h, [&] { engine::Graphics::DrawTexture({0, 0, w, h}, rt, drawMat); });
}

// Puts the layer into its starting state: alpha 0 for painting, so that strokes add to it, and
// alpha 1 for erasing, so that strokes have something to take away. Line types start fully clear.
void Painter::ResetCanvas(std::shared_ptr<RenderTexture> rt) {
  if (!rt) rt = m_rt;
  if (!rt) return;
  Color color{m_canvasColor.r, m_canvasColor.g, m_canvasColor.b, 0};
  if (m_isEraser)
    color.a = 1;
  else if (paintType == PaintType::DrawLine || paintType == PaintType::DrawColorfulLine)
    color = Color::clear;
  ClearTo(rt, color);
}

void Painter::ClearCanvas(std::shared_ptr<RenderTexture> rt) {
  if (!rt) rt = m_rt;
  if (rt) ClearTo(rt, Color::clear);
}

void Painter::ShowTexture(const std::shared_ptr<engine::Texture>& texture) {
  if (!m_rt || !texture) return;
  engine::Graphics::Blit(texture, m_rt);
  RenderTexture::SetActive(nullptr);
}

// Jumps to the finished picture, the opposite of what ResetCanvas sets up: erasing ends at alpha 0
// everywhere, scribbling ends with the source texture copied into the layer. Line types have no
// finished state.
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
