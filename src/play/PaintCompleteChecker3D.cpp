/*
 * Measures painting progress directly in texture coordinates, with no camera or transform
 * involved. SetDataByTexture collects points from a picture's alpha into a new record and calls
 * Reset, which loads it into the lists that Drawing sweeps and ClickDraw taps. _brushSize serves
 * as grid fraction, sweep step and radius: a change affects strokes at once, but the grid only
 * when the points are built again.
 */
#include "play/PaintCompleteChecker3D.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/reflect/Convert.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneObject.h"

namespace sprout {

using engine::Vector2;

namespace {
// Lets remainingPoints return a reference that stays valid when there is no list to refer to.
const std::vector<Vector2> kNoPoints;
}  // namespace

engine::Value PaintCompleteChecker3D::checkDataValue() const { return engine::ToValue(m_checkData); }
engine::Value PaintCompleteChecker3D::texValue() const { return engine::TextureValue(_tex); }

void PaintCompleteChecker3D::setTexValue(engine::Value texture) {
  auto any = engine::AnyTexture(texture);
  _tex = std::dynamic_pointer_cast<engine::Texture2D>(any);
  // Null is accepted and clears _tex; a texture of another kind has also left _tex null by the
  // time this throws.
  if (any && !_tex) throw engine::ArgumentError("expected a Texture2D");
}

void PaintCompleteChecker3D::onStart() {
  if (!_autoInit) return;
  if (_tex && _tex->isReadable())
    SetDataByTexture(_tex, 10);
  else
    engine::Log::Error("_tex Not readable. Obj:" + sceneObject()->name());
}

const std::vector<Vector2>& PaintCompleteChecker3D::remainingPoints() const {
  auto* points = m_points.remaining();
  return points ? *points : kNoPoints;
}

void PaintCompleteChecker3D::SetDataByTexture(const std::shared_ptr<engine::Texture2D>& texture,
                                              std::uint8_t minAlpha) {
  if (!texture || !texture->isReadable() || engine::BytesPerPixel(texture->format()) != 4) {
    engine::Log::Error(
        "PaintCompleteChecker3D.SetDataByTexture: needs a readable texture of 4 bytes a pixel");
    return;
  }
  auto data = std::make_shared<ScribbleCheckData>();
  data->setName(texture->name());
  data->gridSize = {_brushSize, _brushSize};
  const float W = static_cast<float>(texture->width()), H = static_cast<float>(texture->height());
  // Both axes use this one pixel spacing, taken from the height: 0.01 of 256 rows gives 2, and
  // 0.01 of 50 rows gives 0, which is raised to 1.
  int e = static_cast<int>(_brushSize * H);
  if (e < 2) e = 1;
  CheckPointLists::WalkAlpha(*texture, e, e, minAlpha, [&](int x, int y) {
    // Pixel positions become fractions of the picture, the space strokes arrive in: (64, 32) in a
    // 256 x 128 texture is stored as (0.25, 0.25).
    data->checkPoints.push_back({static_cast<float>(x) / W, static_cast<float>(y) / H});
  });
  m_checkData = data;
  Reset();
}

void PaintCompleteChecker3D::Reset() {
  // With no record the lists keep what they held.
  if (m_checkData) m_points.Reset(m_checkData, canResetData);
}

void PaintCompleteChecker3D::Drawing(Vector2 uvPos) {
  if (!(_brushSize > 0) || !std::isfinite(_brushSize)) {
    // A sweep of this step would never advance.
    if (!m_isDown)
      engine::Log::Error(
          fmt::format("PaintCompleteChecker3D on '{}': _brushSize {} is not above zero, so strokes "
                      "are not counted",
                      sceneObject()->name(), _brushSize));
    // Set here too, so the error appears once per stroke until EndDraw.
    m_isDown = true;
    m_prevMousePosition = {uvPos.x, uvPos.y, 0};
    return;
  }
  if (!m_isDown) {
    m_prevMousePosition = {uvPos.x, uvPos.y, 0};
    m_isDown = true;
  }
  // Step and radius are equal, so each disc reaches the centre of its neighbour.
  m_points.Sweep({m_prevMousePosition.x, m_prevMousePosition.y}, uvPos, _brushSize, _brushSize);
  m_prevMousePosition = {uvPos.x, uvPos.y, 0};
}

void PaintCompleteChecker3D::ClickDraw(Vector2 uvPos, engine::Camera*) {
  m_points.Tap(uvPos, _brushSize, false);
}

float PaintCompleteChecker3D::Progress() const {
  // With no points the share would be 0 / 0, not a number; callers get 0 instead.
  if (!m_points.remaining() || m_points.total() == 0) return 0;
  return m_points.Progress();
}

}  // namespace sprout
