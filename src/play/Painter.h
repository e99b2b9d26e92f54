// Paints on a flat picture with a finger: each pointer sample a script hands over is turned into a
// texel of the paint layer and the pen is stamped (or drawn as a band with round ends) from the
// previous sample to it. What the canvas shows is up to its shader, from the textures and blend
// values put into the materials here; the component only renders into its layers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class Camera;
class MeshCollider;
}  // namespace engine

namespace sprout {

enum class PaintType { Scribble = 0, ScribbleOverlay = 1, DrawLine = 2, DrawColorfulLine = 3, None = 100 };

class Painter : public engine::Component {
 public:
  PaintType paintType = PaintType::Scribble;
  bool useVectorGraphic = true;
  bool m_renderTexMipmap = false;
  std::shared_ptr<engine::Texture> m_sourceTex;
  int m_renderTexWidth = 256;
  int m_renderTexHeight = 256;
  engine::Color m_penColor{1, 1, 1, 1};
  float brushScale = 1;
  float drawLerpDamp = 0.02f;
  bool m_isUGUI = false;
  std::vector<engine::Color> paintColorful;
  float colorChangeRate = 1;
  bool isAutoInit = false;
  bool isAutoDestroy = true;
  bool isShowSource = false;
  std::shared_ptr<engine::Material> penMat;
  std::shared_ptr<engine::Material> canvasMat;
  std::shared_ptr<engine::Material> canvasMat2;
  std::vector<engine::Handle<engine::MeshCollider>> m_colliders;

  void Init();
  void Drawing(engine::Vector3 screenPosOrUV, engine::Camera* camera, std::shared_ptr<engine::RenderTexture> rt,
               bool drawOutside = false, bool posIsUV = false);
  void EndDraw() { m_isDrawing = false; }
  void ClickDraw(engine::Vector3 screenPosOrUV, engine::Camera* camera = nullptr,
                 std::shared_ptr<engine::Texture> pen = nullptr, float penScale = 1,
                 std::shared_ptr<engine::Material> drawMat = nullptr, std::shared_ptr<engine::RenderTexture> rt = nullptr,
                 bool posIsUV = false);
  void DrawRT2OtherRT(const std::shared_ptr<engine::RenderTexture>& rt,
                      const std::shared_ptr<engine::RenderTexture>& otherRt,
                      std::shared_ptr<engine::Material> drawMat = nullptr);
  void ResetCanvas(std::shared_ptr<engine::RenderTexture> rt = nullptr);
  void ClearCanvas(std::shared_ptr<engine::RenderTexture> rt = nullptr);
  void ShowTexture(const std::shared_ptr<engine::Texture>& texture);
  void ShowScribbleComplete();

  const std::shared_ptr<engine::Texture>& sourceTex() const { return m_sourceTex; }
  void setSourceTex(std::shared_ptr<engine::Texture> texture);
  // Either kind of texture, as scripts and templates hand them over.
  engine::Value sourceTexValue() const;
  void setSourceTexValue(engine::Value texture);
  int renderTexWidth() const { return m_renderTexWidth; }
  int renderTexHeight() const { return m_renderTexHeight; }
  bool isInited() const { return m_inited; }
  const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return m_rt; }
  void setRenderTexture(std::shared_ptr<engine::RenderTexture> rt);
  const std::shared_ptr<engine::RenderTexture>& renderTexture2() const { return m_rt2; }
  void setRenderTexture2(std::shared_ptr<engine::RenderTexture> rt);
  engine::Color penColor() const { return m_penColor; }
  void setPenColor(engine::Color color) { m_penColor = color; }
  bool isErase() const { return m_isEraser; }
  void setIsErase(bool erase);

  // Where the last sample landed in layer texels (z 0), and whether a stroke is in progress.
  engine::Vector3 previousPoint() const { return m_prevMousePosition; }
  bool isDrawing() const { return m_isDrawing; }
  engine::Color canvasColor() const { return m_canvasColor; }
  int colorfulIndex() const { return m_colorfulIndex; }

 protected:
  void onStart() override;

 private:
  // The texture coordinate under a screen position (or a local point), or none when the sample
  // is to be skipped; a ray that misses every collider also ends the stroke.
  std::optional<engine::Vector2> TextureCoordOf(engine::Vector3 screenPosOrUV, engine::Camera* camera, bool posIsUV);
  std::shared_ptr<engine::RenderTexture> MakeLayer() const;

  bool m_isEraser = false;
  std::shared_ptr<engine::RenderTexture> m_rt;
  std::shared_ptr<engine::RenderTexture> m_rt2;
  bool m_inited = false;
  int m_colorfulIndex = 1;
  engine::Vector3 m_prevMousePosition;
  float m_colorfulTime = 0;
  bool m_isDrawing = false;
  engine::Rect m_uv{0, 0, 1, 1};
  engine::Color m_canvasColor{1, 1, 1, 0};
};

}  // namespace sprout
