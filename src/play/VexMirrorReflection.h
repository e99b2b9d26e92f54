// Makes a flat mesh show the scene mirrored in its plane: whenever the mesh is about to be drawn,
// a hidden camera mirrored in the plane (the plane through the object with its up direction as
// normal) renders the view of `copyCamera` into a reflection texture, with the near plane tilted
// onto the mirror so nothing behind it shows. The mesh's materials get the texture as
// "_ReflectionTex" and, as "_ProjMatrix", the map from the mesh's object space to that texture.
#pragma once

#include <map>
#include <memory>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"
#include "engine/render/RenderCallbacks.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

namespace engine {
class Camera;
class MeshRenderer;
}  // namespace engine

namespace sprout {

class VexMirrorReflection : public engine::Component, public engine::RenderCallbacks {
 public:
  ~VexMirrorReflection() override;

  engine::Handle<engine::Camera> copyCamera;
  bool m_DisablePixelLights = true;
  int m_TextureSize = 512;
  float m_ClipPlaneOffset = 0.07f;
  unsigned m_ReflectLayers = 0xFFFFFFFFu;

  // Layer 4 never shows in reflections.
  static constexpr unsigned kNeverReflected = 1u << 4;

  const std::shared_ptr<engine::RenderTexture>& reflectionTexture() const { return m_ReflectionTexture; }
  // The hidden camera that mirrors `viewer`, or null before its first reflection.
  engine::Camera* reflectionCameraFor(const engine::Camera& viewer) const;
  static bool insideRendering() { return s_InsideRendering; }

  // The reflection in `plane` (a, b, c, d with a unit normal): a point x goes to x - 2 (p . x) n.
  static engine::Matrix4x4 ReflectionMatrix(engine::Vector4 plane);
  // `projection` with its near plane replaced by `clipPlane` (camera space).
  static engine::Matrix4x4 ObliqueProjection(const engine::Matrix4x4& projection, engine::Vector4 clipPlane);

  std::string typeName() const override { return "VexMirrorReflection"; }

 protected:
  void onStart() override;
  void onDisable() override;
  void onDestroy() override;
  bool wantsFrameHooks() const override { return false; }
  void onWillRenderObject(engine::Camera& camera) override;

 private:
  engine::Camera* PrepareObjects(engine::Camera& viewer);
  void DropObjects();

  std::map<engine::ObjectId, engine::Handle<engine::Camera>> m_ReflectionCameras;
  std::shared_ptr<engine::RenderTexture> m_ReflectionTexture;
  int m_OldReflectionTextureSize = 0;
  engine::Handle<engine::MeshRenderer> _renderer;
  static inline bool s_InsideRendering = false;
};

}  // namespace sprout
