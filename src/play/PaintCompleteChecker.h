// How much of a picture has been painted with the flat render-texture painter: the 2D checker's
// measure (a quarter-brush grid of check points crossed off by the brush disc) reading its brush
// from the RenderTexturePainter on the same object. Scripts read Progress.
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
#include "play/RenderTexturePainter.h"
#include "play/ScribbleCheckData.h"

namespace engine {
class Camera;
class Texture;
class Texture2D;
}  // namespace engine

namespace sprout {

class PaintCompleteChecker : public engine::Component {
 public:
  // Without it painting consumes the record's own list.
  bool canResetData = false;

  const std::shared_ptr<ScribbleCheckData>& checkData() const { return m_checkData; }
  // Takes effect at the next reset.
  void setCheckData(std::shared_ptr<ScribbleCheckData> data) { m_checkData = std::move(data); }
  engine::Value checkDataValue() const;
  void setCheckDataValue(engine::Value data) { m_checkData = ScribbleCheckData::FromValue(data); }

  void SetDataByTexture(const std::shared_ptr<engine::Texture2D>& texture,
                        const std::shared_ptr<engine::Texture>& penTexture, float brushScale,
                        std::uint8_t minAlpha = 10);
  void Reset();
  void Drawing(engine::Vector3 screenPos, engine::Camera* camera = nullptr);
  void EndDraw() { m_isDown = false; }
  void ClickDraw(engine::Vector3 screenPos, engine::Camera* camera = nullptr, bool isReverse = false);
  bool CheckPosValid(engine::Vector3 screenPos, engine::Camera* camera = nullptr,
                     bool isReverse = false) const;

  // The same at a point already in local units.
  void DrawingAt(engine::Vector2 local);
  void ClickDrawAt(engine::Vector2 local, bool isReverse = false);
  bool CheckPosValidAt(engine::Vector2 local, bool isReverse = false) const;

  // 1 - left / total; not a number with no points or no record.
  float Progress() const { return m_points.Progress(); }
  RenderTexturePainter* painter() const { return m_painter.get(); }
  void setPainter(RenderTexturePainter* painter) {
    m_painter = engine::Handle<RenderTexturePainter>(painter);
  }
  engine::Vector2 lerpSize() const { return m_lerpSize; }
  void setLerpSize(engine::Vector2 size) { m_lerpSize = size; }
  int totalCount() const { return m_points.total(); }
  const std::vector<engine::Vector2>& removedPoints() const { return m_points.removed(); }

 protected:
  void onStart() override;

 private:
  bool LocalPoint(engine::Vector3 screenPos, engine::Camera* camera, engine::Vector2& out) const;
  float Radius() const;

  std::shared_ptr<ScribbleCheckData> m_checkData;
  engine::Handle<RenderTexturePainter> m_painter;
  bool m_isDown = false;
  engine::Vector3 m_prevMousePosition;
  engine::Vector2 m_lerpSize{0, 0};
  CheckPointLists m_points;
};

}  // namespace sprout
