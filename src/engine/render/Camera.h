// A camera component: projection, clearing, culling by layer and view, and drawing the renderers
// it sees into its target (a render texture or the screen) within its viewport rectangle.
//
// Screen points are pixels of the camera's target with (0, 0) at the bottom left and z the
// distance in front of the camera in world units; viewport points are 0..1 across the camera's
// rectangle. Enabled cameras render every frame in depth order (RenderAll); a disabled camera
// renders only when asked (Render), also from inside another camera's render, which then goes on
// with its own state.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/DrawItem.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"
#include "engine/scene/EnabledSet.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// The material drawn behind everything by a camera that clears with the skybox.
class Skybox : public Component {
 public:
  std::shared_ptr<Material> material;
  std::string typeName() const override { return "Skybox"; }

 protected:
  bool wantsFrameHooks() const override { return false; }
};

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;

  // The enabled camera drawing to the screen with the lowest depth (first enabled among equals);
  // null when there is none.
  static Camera* main();
  static std::vector<Camera*> allCameras();
  // One frame: every enabled camera by depth, then visibility events. Nothing without a device.
  static void RenderAll();

  bool orthographic = false;
  float orthographicSize = 5;
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0, 0, 0, 1};
  float depth = 0;
  unsigned cullingMask = 0xFFFFFFFFu;
  std::shared_ptr<RenderTexture> targetTexture;
  Rect rect{0, 0, 1, 1};  // viewport, normalised
  // Accepted and kept; there are no lights or lens flares.
  int pixelLightCount = 0;
  int lensFlareLayer = 0;

  float aspect() const;
  void setAspect(float aspect) { aspect_ = aspect; }
  void ResetAspect() { aspect_.reset(); }
  // Both follow the transform (and the projection fields) until set; the set ones also cull.
  Matrix4x4 worldToCameraMatrix() const;
  void setWorldToCameraMatrix(const Matrix4x4& m) { view_ = m; }
  void ResetWorldToCameraMatrix() { view_.reset(); }
  Matrix4x4 projectionMatrix() const;
  void setProjectionMatrix(const Matrix4x4& m) { projection_ = m; }
  void ResetProjectionMatrix() { projection_.reset(); }

  int targetWidth() const;
  int targetHeight() const;
  Rect pixelRect() const;
  int pixelWidth() const { return static_cast<int>(pixelRect().width); }
  int pixelHeight() const { return static_cast<int>(pixelRect().height); }

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ViewportPointToRay(Vector3 viewport) const;

  // Depth of a world point in front of the camera (view-space z).
  float ViewDepth(Vector3 world) const;

  // Draws now into the target; restores the active render texture and the outer camera's state.
  void Render();
  // Draw calls of this camera's last render.
  int lastDrawCalls() const { return lastDrawCalls_; }

  std::string typeName() const override { return "Camera"; }

 protected:
  void onEnable() override;
  void onDisable() override;
  bool wantsFrameHooks() const override { return false; }

 private:
  void RenderInto(RenderTexture* target, const Rect& viewport);
  bool Visible(const Matrix4x4& viewProjection, const class Renderer& renderer) const;

  struct Seen {
    class Renderer* renderer;
    Matrix4x4 model;
  };
  // Reused between renders (a nested render uses its own camera's).
  std::vector<Seen> scratchSeen_;
  bool collecting_ = false;
  DrawList scratchList_;
  std::vector<uint32_t> scratchIndices_;
  std::optional<float> aspect_;
  std::optional<Matrix4x4> view_;
  std::optional<Matrix4x4> projection_;
  int lastDrawCalls_ = 0;
  EnabledSet<Camera>::Entry listed_;
  int order_ = 0;  // enabling order, to keep equal depths stable
};

}  // namespace engine
