// Tells a script how much of a picture has been painted: the script hands every pointer sample it
// gives the painter to this component as well, and the check points under the brush are crossed
// off. It has no threshold or event of its own; scripts read Progress when they like.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Value.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "play/CheckPointLists.h"
#include "play/Painter.h"
#include "play/PainterCheckData.h"

namespace engine {
class Camera;
class Texture;
class Texture2D;
}  // namespace engine

namespace sprout {

class PainterProgressChecker : public engine::Component {
 public:
  // Work on a copy of the record's points, so that a reset restores them; without it painting
  // consumes the record itself.
  bool canResetData = true;

  const std::shared_ptr<PainterCheckData>& checkData() const { return m_checkData; }
  // Takes effect at the next reset, as a scene value does at start.
  void setCheckData(std::shared_ptr<PainterCheckData> data) { m_checkData = std::move(data); }
  // As scripts and scenes hand it over: a record, or a bundle data entry read as one.
  engine::Value checkDataValue() const;
  void setCheckDataValue(engine::Value data);

  // Builds a record from the texture's alpha on a quarter-brush grid, then resets. The texture must
  // be readable with 4 bytes a pixel; a brush under 4 texels (no grid step) gives an empty record.
  void SetDataByTexture(const std::shared_ptr<engine::Texture2D>& texture,
                        const std::shared_ptr<engine::Texture>& penTexture, float brushScale,
                        std::uint8_t minAlpha = 10);
  void Reset();

  // Screen positions in pixels with z the canvas's distance; a null camera means the main one.
  void Drawing(engine::Vector3 screenPos, engine::Camera* camera = nullptr);
  void EndDraw() { m_isDown = false; }
  void ClickDraw(engine::Vector3 screenPos, engine::Camera* camera = nullptr, bool isReverse = false);
  bool CheckPosValid(engine::Vector3 screenPos, engine::Camera* camera = nullptr,
                     bool isReverse = false) const;

  // The same operations on a point already in local units.
  void DrawingAt(engine::Vector2 local);
  void ClickDrawAt(engine::Vector2 local, bool isReverse = false);
  bool CheckPosValidAt(engine::Vector2 local, bool isReverse = false) const;

  // 1 - left / total; with no points (or no record) not a number.
  float Progress() const;
  Painter* painter() const { return m_painter.get(); }
  void setPainter(Painter* painter) { m_painter = engine::Handle<Painter>(painter); }

  engine::Vector2 lerpSize() const { return m_lerpSize; }
  void setLerpSize(engine::Vector2 size) { m_lerpSize = size; }
  int totalCount() const { return m_points.total(); }
  bool isDown() const { return m_isDown; }
  // Points still unpainted and points removed by taps (empty without a record).
  const std::vector<engine::Vector2>& remainingPoints() const;
  const std::vector<engine::Vector2>& removedPoints() const { return m_points.removed(); }

 protected:
  void onStart() override;

 private:
  bool LocalPoint(engine::Vector3 screenPos, engine::Camera* camera, engine::Vector2& out) const;
  float Radius() const;

  std::shared_ptr<PainterCheckData> m_checkData;
  engine::Handle<Painter> m_painter;
  bool m_isDown = false;
  engine::Vector3 m_prevMousePosition;
  engine::Vector2 m_lerpSize{0, 0};
  // Points still unpainted (m_checkPoints) and taken by taps (m_removePoints), with their count
  // at the last reset (m_totalCount).
  CheckPointLists m_points;
};

}  // namespace sprout
