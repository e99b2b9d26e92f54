// Paints on a textured mesh: the finger's screen position becomes a texture coordinate by a ray
// cast against the mesh's collider, and the stroke goes into the paint layer the mesh's material
// samples as _RenderTex. The stroke drawing is the 2D painter's (PaintStroke); here there is no
// canvas test, and a stamp path's first sample already leaves a stamp.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Value.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "play/PimoPaintType.h"

namespace engine {
class Camera;
class MeshCollider;
}  // namespace engine

namespace sprout {

class Paint3D : public engine::Component {
 public:
  PimoPaintType paintType = PimoPaintType::Scribble;
  bool useVectorGraphic = true;
  bool m_renderTexMipmap = false;
  int m_renderTexWidth = 256;
  int m_renderTexHeight = 256;
  float brushScale = 1;
  float drawLerpDamp = 0.02f;
  std::vector<engine::Color> paintColorful;
  float colorChangeRate = 1;
  bool isAutoInit = false;
  bool isAutoDestroy = true;
  bool isShowSource = false;
  std::shared_ptr<engine::Material> penMat;
  std::shared_ptr<engine::Material> canvasMat;
  // Its presence chooses the overlay set-up.
  std::shared_ptr<engine::Material> canvasMat2;
  engine::Handle<engine::MeshCollider> m_Collider;

  void Init();
  // Null camera: the main one; null material: canvasMat (the layer is its _RenderTex).
  void Drawing(engine::Vector3 screenPos, engine::Camera* camera = nullptr,
               std::shared_ptr<engine::Material> canvasMaterial = nullptr);
  void Drawing2(engine::Vector2 uvPos, std::shared_ptr<engine::Material> canvasMaterial = nullptr);
  void EndDraw() { m_isDrawing = false; }
  void ClickDraw(engine::Vector3 screenPos, engine::Camera* camera = nullptr,
                 std::shared_ptr<engine::Texture> pen = nullptr, float penScale = 1,
                 std::shared_ptr<engine::Material> drawMat = nullptr,
                 std::shared_ptr<engine::RenderTexture> rt = nullptr);
  void DrawRT2OtherRT(const std::shared_ptr<engine::RenderTexture>& rt,
                      const std::shared_ptr<engine::RenderTexture>& otherRt,
                      std::shared_ptr<engine::Material> drawMat = nullptr);
  void ResetCanvas(std::shared_ptr<engine::RenderTexture> rt = nullptr);
  void ClearCanvas(std::shared_ptr<engine::RenderTexture> rt = nullptr);
  void ShowTexture(const std::shared_ptr<engine::Texture>& texture);

  const std::shared_ptr<engine::Texture>& sourceTex() const { return m_sourceTex; }
  void setSourceTex(std::shared_ptr<engine::Texture> texture);
  engine::Value sourceTexValue() const;
  void setSourceTexValue(engine::Value texture);
  engine::Color penColor() const { return m_penColor; }
  void setPenColor(engine::Color color) { m_penColor = color; }
  bool isInited() const { return m_inited; }
  const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return m_rt; }
  void setRenderTexture(std::shared_ptr<engine::RenderTexture> rt);
  const std::shared_ptr<engine::RenderTexture>& renderTexture2() const { return m_rt2; }
  void setRenderTexture2(std::shared_ptr<engine::RenderTexture> rt);
  bool isErase() const { return m_isEraser; }
  void setIsErase(bool erase);

  engine::Vector3 previousPoint() const { return m_prevMousePosition; }
  bool isDrawing() const { return m_isDrawing; }

 protected:
  void onStart() override;

 private:
  std::shared_ptr<engine::RenderTexture> TargetOf(
      const std::shared_ptr<engine::Material>& canvasMaterial) const;
  void DrawAt(engine::Vector2 uv, const std::shared_ptr<engine::RenderTexture>& layer);
  std::shared_ptr<engine::RenderTexture> MakeLayer() const;

  std::shared_ptr<engine::Texture> m_sourceTex;
  engine::Color m_penColor{1, 1, 1, 1};
  bool m_isEraser = false;
  std::shared_ptr<engine::RenderTexture> m_rt;
  std::shared_ptr<engine::RenderTexture> m_rt2;
  bool m_inited = false;
  int m_colorfulIndex = 1;
  engine::Vector3 m_prevMousePosition;
  float m_colorfulTime = 0;
  bool m_isDrawing = false;
};

}  // namespace sprout
