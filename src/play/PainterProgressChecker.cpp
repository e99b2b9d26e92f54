/*
 * Counts painting progress by feeding brush positions in local units to a CheckPointLists. A
 * record arrives through setCheckData, setCheckDataValue or SetDataByTexture, and Reset loads it
 * into m_points and derives the brush size from the painter's pen. The screen versions of the
 * calls convert through LocalPoint and then share the code of the versions ending in At. As in the
 * painter, a stroke runs from the first sample until EndDraw, with m_isDown and
 * m_prevMousePosition holding its state.
 */
#include "play/PainterProgressChecker.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/JsonAsset.h"
#include "engine/core/Log.h"
#include "engine/reflect/Convert.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "play/Painter.h"

namespace sprout {
namespace {

using engine::Vector2;

// Outlives every call, so remainingPoints can return a reference even when there is no list.
const std::vector<Vector2> kNoPoints;

}  // namespace

engine::Value PainterProgressChecker::checkDataValue() const { return engine::ToValue(m_checkData); }

// Nil drops the record. A data asset is parsed anew on each call, while a PainterCheckData is
// shared with its other holders. Anything else throws and leaves the current record as it was.
void PainterProgressChecker::setCheckDataValue(engine::Value data) {
  if (data.isNil()) {
    m_checkData = nullptr;
    return;
  }
  if (auto a = data.get<engine::AssetRef>()) {
    if (auto record = a->as<PainterCheckData>()) {
      m_checkData = record;
      return;
    }
    if (auto json = a->as<engine::JsonAsset>()) {
      m_checkData = PainterCheckData::FromJson(json->name(), json->value());
      return;
    }
  }
  throw engine::ArgumentError("expected a PainterCheckData or a data asset");
}

void PainterProgressChecker::onStart() {
  m_painter = engine::Handle<Painter>(sceneObject()->GetComponent<Painter>());
  Reset();
}

const std::vector<Vector2>& PainterProgressChecker::remainingPoints() const {
  auto* points = m_points.remaining();
  return points ? *points : kNoPoints;
}

// Without a record the points stay as they are, and without a painter, pen material or pen texture
// m_lerpSize stays too. When a pen is found, it replaces a size given through setLerpSize.
void PainterProgressChecker::Reset() {
  if (m_checkData) m_points.Reset(m_checkData, canResetData);
  Painter* painter = m_painter.get();
  if (!painter || !painter->penMat) return;
  std::shared_ptr<engine::Texture> pen = painter->penMat->mainTexture();
  if (!pen) return;
  // Half the pen's size in local units, at 100 texels a unit: 64 texels at scale 1 give 64 * 0.005
  // = 0.32.
  m_lerpSize = {painter->brushScale * static_cast<float>(pen->width()) * 0.005f,
                painter->brushScale * static_cast<float>(pen->height()) * 0.005f};
}

void PainterProgressChecker::SetDataByTexture(const std::shared_ptr<engine::Texture2D>& texture,
                                              const std::shared_ptr<engine::Texture>& penTexture,
                                              float brushScale, std::uint8_t minAlpha) {
  if (!texture || !penTexture) {
    engine::Log::Error("PainterProgressChecker.SetDataByTexture: needs a texture and a pen texture");
    return;
  }
  if (!texture->isReadable() || engine::BytesPerPixel(texture->format()) != 4) {
    engine::Log::Error(
        fmt::format("PainterProgressChecker.SetDataByTexture: '{}' is not a readable texture of "
                    "4 bytes a pixel",
                    texture->name()));
    return;
  }
  // A fresh record, so one shared with other holders is not altered. The refusals above return
  // before this and keep the old record.
  auto data = std::make_shared<PainterCheckData>();
  data->setName(texture->name());
  // Truncated to whole texels: a 64 texel pen at scale 1 gives a step of 16, a 3 texel pen gives
  // 0.75 and so 0. The brushScale passed in sets only this grid; Reset takes the brush size from
  // the painter.
  const int gx = static_cast<int>(static_cast<float>(penTexture->width()) * brushScale * 0.25f);
  const int gy = static_cast<int>(static_cast<float>(penTexture->height()) * brushScale * 0.25f);
  data->gridSize = {static_cast<float>(gx), static_cast<float>(gy)};
  m_checkData = data;
  if (gx <= 0 || gy <= 0) {
    // No grid to sample on; an empty record makes Progress not a number rather than hang or divide.
    engine::Log::Error(
        fmt::format("PainterProgressChecker.SetDataByTexture: the brush ({} x {} at scale {}) is "
                    "too small for a check grid",
                    penTexture->width(), penTexture->height(), brushScale));
    Reset();
    return;
  }
  data->checkPoints = CheckPointLists::LocalPointsFromAlpha(*texture, gx, gy, minAlpha);
  // Has to follow the filling of checkPoints, as Reset is what loads them into m_points.
  Reset();
}

// Returns false, with out untouched, when there is no camera at all; the drawing calls then do
// nothing and CheckPosValid answers false.
bool PainterProgressChecker::LocalPoint(engine::Vector3 screenPos, engine::Camera* camera,
                                        Vector2& out) const {
  if (!camera) camera = engine::Camera::main();
  if (!camera) return false;
  const engine::Vector3 local = transform()->InverseTransformPoint(camera->ScreenToWorldPoint(screenPos));
  out = {local.x, local.y};
  return true;
}

// Taken from the smaller side, so a long pen counts by its narrow width: 64 x 32 texels at scale 1
// give 0.75 * 0.16 = 0.12 units.
float PainterProgressChecker::Radius() const { return 0.75f * std::fmin(m_lerpSize.x, m_lerpSize.y); }

void PainterProgressChecker::Drawing(engine::Vector3 screenPos, engine::Camera* camera) {
  Vector2 local;
  if (LocalPoint(screenPos, camera, local)) DrawingAt(local);
}

void PainterProgressChecker::DrawingAt(Vector2 local) {
  if (!m_isDown) {
    // Starting at the sample itself keeps the sweep from crossing off points between two separate
    // strokes.
    m_prevMousePosition = {local.x, local.y, 0};
    m_isDown = true;
  }
  m_points.Sweep({m_prevMousePosition.x, m_prevMousePosition.y}, local, std::fmin(m_lerpSize.x, m_lerpSize.y),
                 Radius());
  m_prevMousePosition = {local.x, local.y, 0};
}

void PainterProgressChecker::ClickDraw(engine::Vector3 screenPos, engine::Camera* camera, bool isReverse) {
  Vector2 local;
  if (LocalPoint(screenPos, camera, local)) ClickDrawAt(local, isReverse);
}

void PainterProgressChecker::ClickDrawAt(Vector2 local, bool isReverse) {
  m_points.Tap(local, Radius(), isReverse);
}

bool PainterProgressChecker::CheckPosValid(engine::Vector3 screenPos, engine::Camera* camera,
                                           bool isReverse) const {
  Vector2 local;
  return LocalPoint(screenPos, camera, local) && CheckPosValidAt(local, isReverse);
}

bool PainterProgressChecker::CheckPosValidAt(Vector2 local, bool isReverse) const {
  return m_points.Any(local, Radius(), isReverse);
}

float PainterProgressChecker::Progress() const { return m_points.Progress(); }

}  // namespace sprout
