/*
 * Measures painting progress by crossing check points off a list as strokes pass over them in the
 * object's local space. Reset loads the points from the record and takes the brush size from the
 * painter, so a change to either counts only after it; onStart and SetDataByTexture call it.
 * Drawing and ClickDraw turn a screen position into a local point for their At variants, which
 * sweep or tap the lists. Successive samples are joined until EndDraw.
 */
#include "play/PaintCompleteChecker.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/reflect/Convert.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace sprout {

using engine::Vector2;

engine::Value PaintCompleteChecker::checkDataValue() const { return engine::ToValue(m_checkData); }

void PaintCompleteChecker::onStart() {
  m_painter = engine::Handle<RenderTexturePainter>(sceneObject()->GetComponent<RenderTexturePainter>());
  Reset();
}

void PaintCompleteChecker::Reset() {
  if (m_checkData) m_points.Reset(m_checkData, canResetData);
  RenderTexturePainter* painter = m_painter.get();
  // Without a painter or a pen texture the earlier m_lerpSize stays in force.
  if (!painter || !painter->penTex) return;
  // A 100 x 60 pen at scale 1 gives (0.5, 0.3); the smaller side, 0.3, is then the sweep step.
  m_lerpSize = {painter->brushScale * static_cast<float>(painter->penTex->width()) * 0.005f,
                painter->brushScale * static_cast<float>(painter->penTex->height()) * 0.005f};
}

void PaintCompleteChecker::SetDataByTexture(const std::shared_ptr<engine::Texture2D>& texture,
                                            const std::shared_ptr<engine::Texture>& penTexture,
                                            float brushScale, std::uint8_t minAlpha) {
  if (!texture || !penTexture || !texture->isReadable() || engine::BytesPerPixel(texture->format()) != 4) {
    engine::Log::Error(
        "PaintCompleteChecker.SetDataByTexture: needs a readable texture of 4 bytes a pixel and a pen "
        "texture");
    return;
  }
  auto data = std::make_shared<ScribbleCheckData>();
  data->setName(texture->name());
  // A quarter of the scaled pen, cut to whole pixels: 50 wide at scale 0.5 gives 6, while at scale
  // 0.05 it gives 0, which cannot form a grid.
  const int gx = static_cast<int>(static_cast<float>(penTexture->width()) * brushScale * 0.25f);
  const int gy = static_cast<int>(static_cast<float>(penTexture->height()) * brushScale * 0.25f);
  data->gridSize = {static_cast<float>(gx), static_cast<float>(gy)};
  // Installed before the grid is tested, so a brush that is too small replaces the earlier record
  // with one that has no points.
  m_checkData = data;
  if (gx > 0 && gy > 0)
    data->checkPoints = CheckPointLists::LocalPointsFromAlpha(*texture, gx, gy, minAlpha);
  else
    engine::Log::Error(
        fmt::format("PaintCompleteChecker.SetDataByTexture: the brush ({} x {} at scale {}) is too "
                    "small for a check grid",
                    penTexture->width(), penTexture->height(), brushScale));
  Reset();
}

// Fails only when there is neither a given nor a main camera; out is then left unset, so callers
// must test the result first.
bool PaintCompleteChecker::LocalPoint(engine::Vector3 screenPos, engine::Camera* camera, Vector2& out) const {
  if (!camera) camera = engine::Camera::main();
  if (!camera) return false;
  const engine::Vector3 local = transform()->InverseTransformPoint(camera->ScreenToWorldPoint(screenPos));
  out = {local.x, local.y};
  return true;
}

// Three quarters of the sweep step, so neighbouring discs overlap: a step of 0.3 gives a radius of
// 0.225, and two radii, 0.45, span more than the step.
float PaintCompleteChecker::Radius() const { return 0.75f * std::fmin(m_lerpSize.x, m_lerpSize.y); }

void PaintCompleteChecker::Drawing(engine::Vector3 screenPos, engine::Camera* camera) {
  Vector2 local;
  if (LocalPoint(screenPos, camera, local)) DrawingAt(local);
}

void PaintCompleteChecker::DrawingAt(Vector2 local) {
  const float step = std::fmin(m_lerpSize.x, m_lerpSize.y);
  // Written as a negated comparison so that a NaN step is caught as well as zero and negative
  // ones.
  if (!(step > 0) || !std::isfinite(step)) {
    // A sweep of this step would never advance.
    if (!m_isDown)
      engine::Log::Error(
          fmt::format("PaintCompleteChecker on '{}': the brush size is zero, so strokes are not "
                      "counted (a reset takes it from the RenderTexturePainter's pen)",
                      sceneObject()->name()));
    // Marks the stroke as begun, which limits the error to its first sample. The position is still
    // followed, so a size set mid-stroke sweeps from the latest sample and not from an old one.
    m_isDown = true;
    m_prevMousePosition = {local.x, local.y, 0};
    return;
  }
  // The first sample sweeps from the point to itself, not from the end of the previous stroke.
  if (!m_isDown) {
    m_prevMousePosition = {local.x, local.y, 0};
    m_isDown = true;
  }
  m_points.Sweep({m_prevMousePosition.x, m_prevMousePosition.y}, local, step, Radius());
  m_prevMousePosition = {local.x, local.y, 0};
}

void PaintCompleteChecker::ClickDraw(engine::Vector3 screenPos, engine::Camera* camera, bool isReverse) {
  Vector2 local;
  if (LocalPoint(screenPos, camera, local)) ClickDrawAt(local, isReverse);
}

void PaintCompleteChecker::ClickDrawAt(Vector2 local, bool isReverse) {
  m_points.Tap(local, Radius(), isReverse);
}

bool PaintCompleteChecker::CheckPosValid(engine::Vector3 screenPos, engine::Camera* camera,
                                         bool isReverse) const {
  Vector2 local;
  // False can also mean that no camera was found, not just that no point matched.
  return LocalPoint(screenPos, camera, local) && CheckPosValidAt(local, isReverse);
}

bool PaintCompleteChecker::CheckPosValidAt(Vector2 local, bool isReverse) const {
  return m_points.Any(local, Radius(), isReverse);
}

}  // namespace sprout
