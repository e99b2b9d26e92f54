// How much of a mesh's picture has been painted with the 3D painter, in texture-coordinate space:
// the points are texture coordinates where the picture has alpha, and the script hands over the
// texture coordinate of every stroke sample. Scripts read Progress.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Value.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Component.h"
#include "play/CheckPointLists.h"
#include "play/ScribbleCheckData.h"

namespace engine {
class Camera;
}  // namespace engine

namespace sprout {

class PaintCompleteChecker3D : public engine::Component {
 public:
  std::shared_ptr<engine::Texture2D> _tex;
  bool canResetData = false;
  // Brush radius and sweep step in texture-coordinate units; also the grid fraction.
  float _brushSize = 0.01f;
  bool _autoInit = false;

  const std::shared_ptr<ScribbleCheckData>& checkData() const { return m_checkData; }
  void setCheckData(std::shared_ptr<ScribbleCheckData> data) { m_checkData = std::move(data); }
  engine::Value checkDataValue() const;
  void setCheckDataValue(engine::Value data) { m_checkData = ScribbleCheckData::FromValue(data); }
  engine::Value texValue() const;
  void setTexValue(engine::Value texture);

  // A texture of 4 bytes a pixel, readable; its rows from the bottom. Other textures are refused
  // (logged) and leave the record as it was.
  void SetDataByTexture(const std::shared_ptr<engine::Texture2D>& texture, std::uint8_t minAlpha = 10);
  void Reset();
  void Drawing(engine::Vector2 uvPos);
  void EndDraw() { m_isDown = false; }
  // The camera is not used.
  void ClickDraw(engine::Vector2 uvPos, engine::Camera* camera = nullptr);
  // 0 when the last reset counted no points (or there is no record).
  float Progress() const;

  int totalCount() const { return m_points.total(); }
  const std::vector<engine::Vector2>& removedPoints() const { return m_points.removed(); }
  const std::vector<engine::Vector2>& remainingPoints() const;

 protected:
  void onStart() override;

 private:
  std::shared_ptr<ScribbleCheckData> m_checkData;
  bool m_isDown = false;
  engine::Vector3 m_prevMousePosition;
  CheckPointLists m_points;
};

}  // namespace sprout
