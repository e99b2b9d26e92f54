// The older flat painter: one paint layer sized from its source picture, a quad, renderer and
// materials it builds itself from two shaders, a mask texture and a canvas alpha for the canvas
// shader, and the painted point found by projecting the screen point onto its own plane. The
// strokes are the 2D painter's (PaintStroke).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "play/PimoPaintType.h"

namespace engine {
class Camera;
}  // namespace engine

namespace sprout {

class RenderTexturePainter : public engine::Component {
 public:
  bool useSourceTexSize = true;
  PimoPaintType paintType = PimoPaintType::Scribble;
  bool useVectorGraphic = true;
  std::shared_ptr<engine::Texture> penTex;
  // Face culling handed to every material made here.
  int m_cullMode = 2;
  float brushScale = 1;
  float drawLerpDamp = 0.02f;
  std::vector<engine::Color> paintColorful;
  float colorChangeRate = 1;
  bool isAutoInit = false;
  bool isAutoDestroy = true;
  bool isShowSource = false;

  void Init();
  // Null camera: the main one.
  void Drawing(engine::Vector3 screenPos, engine::Camera* camera = nullptr, bool drawOutside = false);
  void EndDraw() { m_isDrawing = false; }
  void ClickDraw(engine::Vector3 screenPos, engine::Camera* camera = nullptr,
                 std::shared_ptr<engine::Texture> pen = nullptr, float penScale = 1,
                 std::shared_ptr<engine::Material> drawMat = nullptr,
                 std::shared_ptr<engine::RenderTexture> rt = nullptr);
  void ResetCanvas();
  void ClearCanvas();
  void ShowScribbleComplete();
  std::shared_ptr<engine::Material> CreateMat(const std::shared_ptr<engine::Shader>& shader,
                                              engine::Color color, float src, float dst, float alpha,
                                              float cutoff) const;
  void Dispose();

  // The same samples at a point already in the quad's local plane (world units).
  void DrawingAt(engine::Vector2 local, bool drawOutside = false);
  void ClickDrawAt(engine::Vector2 local, std::shared_ptr<engine::Texture> pen = nullptr, float penScale = 1,
                   std::shared_ptr<engine::Material> drawMat = nullptr,
                   std::shared_ptr<engine::RenderTexture> rt = nullptr);

  const std::string& sortingLayerName() const { return m_SortingLayerName; }
  void setSortingLayerName(std::string name);
  int sortingOrder() const { return m_SortingOrder; }
  void setSortingOrder(int order);
  int canvasWidth() const { return m_canvasWidth; }
  void setCanvasWidth(int width);
  int canvasHeight() const { return m_canvasHeight; }
  void setCanvasHeight(int height);
  engine::Color canvasColor() const { return m_canvasColor; }
  void setCanvasColor(engine::Color color);
  float canvasAlpha() const { return m_canvasColor.a; }
  void setCanvasAlpha(float alpha);
  const std::shared_ptr<engine::Texture>& sourceTexture() const { return m_sourceTex; }
  void setSourceTexture(std::shared_ptr<engine::Texture> texture);
  const std::shared_ptr<engine::Texture>& maskTexture() const { return m_maskTex; }
  void setMaskTexture(std::shared_ptr<engine::Texture> texture);
  // Either kind of texture, as scripts and templates hand them over.
  engine::Value penTexValue() const;
  void setPenTexValue(engine::Value texture);
  engine::Value sourceTextureValue() const;
  void setSourceTextureValue(engine::Value texture);
  engine::Value maskTextureValue() const;
  void setMaskTextureValue(engine::Value texture);
  const std::shared_ptr<engine::Shader>& paintShader() const { return m_paintShader; }
  void setPaintShader(std::shared_ptr<engine::Shader> shader) { m_paintShader = std::move(shader); }
  const std::shared_ptr<engine::Shader>& scribbleShader() const { return m_scribbleShader; }
  void setScribbleShader(std::shared_ptr<engine::Shader> shader) { m_scribbleShader = std::move(shader); }
  engine::Color penColor() const { return m_penColor; }
  void setPenColor(engine::Color color) { m_penColor = color; }
  bool isErase() const { return m_isEraser; }
  void setIsErase(bool erase);
  const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return m_rt; }
  bool isInited() const { return m_inited; }
  const std::shared_ptr<engine::Material>& penMat() const { return m_penMat; }
  const std::shared_ptr<engine::Material>& canvasMat() const { return m_canvasMat; }
  bool isDrawing() const { return m_isDrawing; }
  // Texture coordinate of a point in the quad's local plane.
  engine::Vector2 TextureCoordOfLocal(engine::Vector2 local) const;

 protected:
  void onStart() override;
  void onDestroy() override;

 private:
  bool LocalPoint(engine::Vector3 screenPos, engine::Camera* camera, engine::Vector2& out) const;
  void BuildQuad();
  void IntoOwnLayer(const std::shared_ptr<engine::RenderTexture>& target,
                    const std::function<void()>& draw) const;

  std::string m_SortingLayerName = "Default";
  int m_SortingOrder = 0;
  int m_canvasWidth = 512;
  int m_canvasHeight = 512;
  engine::Color m_canvasColor{1, 1, 1, 0};
  std::shared_ptr<engine::Texture> m_sourceTex;
  std::shared_ptr<engine::Texture> m_maskTex;
  std::shared_ptr<engine::Shader> m_paintShader;
  std::shared_ptr<engine::Shader> m_scribbleShader;
  engine::Color m_penColor{1, 0, 0, 1};
  bool m_isEraser = false;
  std::shared_ptr<engine::RenderTexture> m_rt;
  bool m_inited = false;
  std::shared_ptr<engine::Material> m_penMat;
  std::shared_ptr<engine::Material> m_canvasMat;
  std::shared_ptr<engine::Mesh> m_quad;
  int m_colorfulIndex = 1;
  float m_colorfulTime = 0;
  engine::Vector3 m_prevMousePosition;
  bool m_isDrawing = false;
};

}  // namespace sprout
