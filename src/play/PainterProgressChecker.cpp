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

const std::vector<Vector2> kNoPoints;

struct Disc {
  Vector2 centre;
  float r2;
  bool covers(Vector2 p) const {
    const float dx = p.x - centre.x, dy = p.y - centre.y;
    return dx * dx + dy * dy < r2;
  }
};

}  // namespace

engine::Value PainterProgressChecker::checkDataValue() const { return engine::ToValue(m_checkData); }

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

std::vector<Vector2>* PainterProgressChecker::remaining() const {
  if (!m_hasLists) return nullptr;
  if (m_sharedRecord) return &m_sharedRecord->checkPoints;
  return const_cast<std::vector<Vector2>*>(&m_ownPoints);
}

const std::vector<Vector2>& PainterProgressChecker::remainingPoints() const {
  auto* points = remaining();
  return points ? *points : kNoPoints;
}

void PainterProgressChecker::Reset() {
  if (m_checkData) {
    m_hasLists = true;
    m_totalCount = static_cast<int>(m_checkData->checkPoints.size());
    if (canResetData) {
      m_sharedRecord.reset();
      m_ownPoints = m_checkData->checkPoints;
    } else {
      m_sharedRecord = m_checkData;
      m_ownPoints.clear();
    }
    m_removePoints.clear();
  }
  Painter* painter = m_painter.get();
  if (!painter || !painter->penMat) return;
  std::shared_ptr<engine::Texture> pen = painter->penMat->mainTexture();
  if (!pen) return;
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
  auto data = std::make_shared<PainterCheckData>();
  data->setName(texture->name());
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
  const int W = texture->width(), H = texture->height();
  const auto& bytes = texture->rawData();
  const std::size_t pixels = bytes.size() / 4;
  const std::size_t alphaByte = texture->format() == engine::TextureFormat::ARGB32 ? 0 : 3;
  int x = 0, y = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t alpha = bytes[i * 4 + alphaByte];
    if (alpha > minAlpha && x % gx == 0 && y % gy == 0)
      data->checkPoints.push_back(
          {static_cast<float>(x - W / 2) * 0.01f, static_cast<float>(y - H / 2) * 0.01f});
    if (++x == W) {
      x = 0;
      ++y;
    }
  }
  Reset();
}

bool PainterProgressChecker::LocalPoint(engine::Vector3 screenPos, engine::Camera* camera,
                                        Vector2& out) const {
  if (!camera) camera = engine::Camera::main();
  if (!camera) return false;
  const engine::Vector3 local = transform()->InverseTransformPoint(camera->ScreenToWorldPoint(screenPos));
  out = {local.x, local.y};
  return true;
}

float PainterProgressChecker::Radius() const { return 0.75f * std::fmin(m_lerpSize.x, m_lerpSize.y); }

void PainterProgressChecker::Drawing(engine::Vector3 screenPos, engine::Camera* camera) {
  Vector2 local;
  if (LocalPoint(screenPos, camera, local)) DrawingAt(local);
}

void PainterProgressChecker::DrawingAt(Vector2 local) {
  if (!m_isDown) {
    m_prevMousePosition = {local.x, local.y, 0};
    m_isDown = true;
  }
  Sweep({m_prevMousePosition.x, m_prevMousePosition.y}, local);
  m_prevMousePosition = {local.x, local.y, 0};
}

void PainterProgressChecker::Sweep(Vector2 from, Vector2 to) {
  auto* points = remaining();
  if (!points) return;
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  if (!(d > 0)) return;
  const float step = std::fmin(m_lerpSize.x, m_lerpSize.y);
  const float r = Radius();
  // A step that does not advance would never end; one disc is all such a brush can sweep.
  const bool advances = step > 0 && std::isfinite(step);
  for (float s = 0; s < d; s += step) {
    const Disc disc{{from.x + dx * s / d, from.y + dy * s / d}, r * r};
    // Stable, so the survivors keep their order as a front-to-back erase would leave them.
    points->erase(std::remove_if(points->begin(), points->end(), [&](Vector2 p) { return disc.covers(p); }),
                  points->end());
    if (!advances) break;
  }
}

void PainterProgressChecker::ClickDraw(engine::Vector3 screenPos, engine::Camera* camera, bool isReverse) {
  Vector2 local;
  if (LocalPoint(screenPos, camera, local)) ClickDrawAt(local, isReverse);
}

void PainterProgressChecker::ClickDrawAt(Vector2 local, bool isReverse) {
  auto* points = remaining();
  if (!points) return;
  const float r = Radius();
  const Disc disc{local, r * r};
  std::vector<Vector2>& from = isReverse ? m_removePoints : *points;
  std::vector<Vector2>& to = isReverse ? *points : m_removePoints;
  std::copy_if(from.begin(), from.end(), std::back_inserter(to), [&](Vector2 p) { return disc.covers(p); });
  from.erase(std::remove_if(from.begin(), from.end(), [&](Vector2 p) { return disc.covers(p); }), from.end());
}

bool PainterProgressChecker::CheckPosValid(engine::Vector3 screenPos, engine::Camera* camera,
                                           bool isReverse) const {
  Vector2 local;
  return LocalPoint(screenPos, camera, local) && CheckPosValidAt(local, isReverse);
}

bool PainterProgressChecker::CheckPosValidAt(Vector2 local, bool isReverse) const {
  auto* points = remaining();
  if (!points) return false;
  const float r = Radius();
  const Disc disc{local, r * r};
  const auto& list = isReverse ? m_removePoints : *points;
  return std::any_of(list.begin(), list.end(), [&](Vector2 p) { return disc.covers(p); });
}

float PainterProgressChecker::Progress() const {
  auto* points = remaining();
  if (!points) return std::numeric_limits<float>::quiet_NaN();
  return 1.0f - static_cast<float>(points->size()) / static_cast<float>(m_totalCount);
}

}  // namespace sprout
