/*
 * Renders the scene as seen in a flat mirror and hands the picture to the mirror's materials. When
 * the object is about to be drawn, onWillRenderObject gets a texture and a hidden camera from
 * PrepareObjects, reflects the view of copyCamera across the plane through this object, renders,
 * and then sets the texture and a projection matrix. The view comes from copyCamera whichever
 * camera is drawing. A flag stops nested reflections, and DropObjects lets go of the texture and
 * cameras on disable or destroy; the next draw makes them anew.
 */
#include "play/VexMirrorReflection.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace sprout {

using engine::Camera;
using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

namespace {

// Zero stays zero, so a clip plane with no x or y tilt picks the middle of the far plane on that
// axis in ObliqueProjection.
float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

void CopyCameraModes(const Camera& from, Camera& to) {
  to.clearFlags = from.clearFlags;
  to.backgroundColor = from.backgroundColor;
  if (from.clearFlags == engine::CameraClearFlags::Skybox) {
    auto* sky = from.sceneObject()->GetComponent<engine::Skybox>();
    auto* mine = to.sceneObject()->GetComponent<engine::Skybox>();
    if (mine) {
      if (sky && sky->material) {
        mine->setEnabled(true);
        mine->material = sky->material;
      } else {
        mine->setEnabled(false);
      }
    }
  }
  to.farClipPlane = from.farClipPlane;
  to.nearClipPlane = from.nearClipPlane;
  to.orthographic = from.orthographic;
  to.fieldOfView = from.fieldOfView;
  to.setAspect(from.aspect());
  to.orthographicSize = from.orthographicSize;
}

// Restores the shared state of a reflection render however it ends.
struct ReflectionScope {
  bool& inside;
  // Read before the render flips it, so the destructor can put back the value found.
  bool culling = engine::GraphicsDevice::invertCulling;
  explicit ReflectionScope(bool& flag) : inside(flag) { inside = true; }
  ~ReflectionScope() {
    engine::GraphicsDevice::invertCulling = culling;
    inside = false;
  }
};

}  // namespace

VexMirrorReflection::~VexMirrorReflection() = default;

// Expects a unit normal in x, y, z and the plane offset in w. For a floor at height 2, p is (0, 1,
// 0, -2): y is negated and 4 is added, so y 5 becomes -1.
Matrix4x4 VexMirrorReflection::ReflectionMatrix(Vector4 p) {
  Matrix4x4 m = Matrix4x4::identity;
  const float n[3] = {p.x, p.y, p.z};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) m(row, col) = (row == col ? 1.0f : 0.0f) - 2 * n[row] * n[col];
    m(row, 3) = -2 * n[row] * p.w;
  }
  return m;
}

// Replaces the depth row so that the clip plane becomes the near plane: a point on it gets z = -w.
// The scale k makes the far point q land at z = 1. This keeps things behind the mirror out of the
// picture.
Matrix4x4 VexMirrorReflection::ObliqueProjection(const Matrix4x4& projection, Vector4 clip) {
  const Vector4 q = projection.inverse() * Vector4{Sign(clip.x), Sign(clip.y), 1, 1};
  const float k = 2.0f / Vector4::Dot(clip, q);
  const Vector4 c{clip.x * k, clip.y * k, clip.z * k, clip.w * k};
  const Vector4 row3 = projection.GetRow(3);
  Matrix4x4 result = projection;
  result.SetRow(2, {c.x - row3.x, c.y - row3.y, c.z - row3.z, c.w - row3.w});
  return result;
}

Camera* VexMirrorReflection::reflectionCameraFor(const Camera& viewer) const {
  auto it = m_ReflectionCameras.find(viewer.id());
  return it == m_ReflectionCameras.end() ? nullptr : it->second.get();
}

void VexMirrorReflection::onStart() { _renderer = sceneObject()->GetComponent<engine::MeshRenderer>(); }

Camera* VexMirrorReflection::PrepareObjects(Camera& viewer) {
  if (!m_ReflectionTexture || m_OldReflectionTextureSize != m_TextureSize) {
    m_ReflectionTexture.reset();
    const int size = std::max(m_TextureSize, 1);
    m_ReflectionTexture = engine::RenderTexture::Create(size, size, 16, engine::RenderTextureFormat::RGB565);
    m_ReflectionTexture->setName("__MirrorReflection" + instanceIDText());
    m_ReflectionTexture->hideFlags = engine::HideFlags::DontSave;
    // Stores the requested size, not the clamped one; otherwise a setting of 0 would rebuild the
    // texture at each draw.
    m_OldReflectionTextureSize = m_TextureSize;
  }
  if (Camera* existing = reflectionCameraFor(viewer)) return existing;
  engine::SceneObject* object = engine::SceneObject::Create("Mirror Refl Camera id" + instanceIDText() +
                                                            " for " + viewer.instanceIDText());
  object->hideFlags = engine::HideFlags::HideAndDontSave;
  auto* camera = object->AddComponent<Camera>();
  object->AddComponent<engine::Skybox>();
  // Disabled, so it draws only when Render is called.
  camera->setEnabled(false);
  object->transform()->setPosition(transform()->position());
  object->transform()->setRotation(transform()->rotation());
  camera->lensFlareLayer = 1;
  m_ReflectionCameras[viewer.id()] = camera;
  return camera;
}

void VexMirrorReflection::onWillRenderObject(Camera& /*viewer*/) {
  // A mirror added during a frame is drawn before it starts.
  if (!_renderer) onStart();
  engine::MeshRenderer* renderer = _renderer.get();
  Camera* source = copyCamera.get();
  if (!isActiveAndEnabled() || !renderer || !renderer->enabled() || !renderer->sharedMaterial() || !source)
    return;
  // Rendering the reflection can reach this hook again; the flag ends that recursion.
  if (s_InsideRendering) return;
  ReflectionScope scope(s_InsideRendering);

  Camera* reflection = PrepareObjects(*source);
  const Vector3 pos = transform()->position();
  const Vector3 normal = (transform()->rotation() * Vector3::up).normalized();
  const int oldPixelLights = reflection->pixelLightCount;
  if (m_DisablePixelLights) reflection->pixelLightCount = 0;
  CopyCameraModes(*source, *reflection);

  // The offset shifts the plane along the normal: a floor at 2 with offset 0.1 reflects at 2.1.
  // The clip plane below uses the same shift.
  const float d = -Vector3::Dot(normal, pos) - m_ClipPlaneOffset;
  const Matrix4x4 mirror = ReflectionMatrix({normal.x, normal.y, normal.z, d});
  const Vector3 oldPos = source->transform()->position();
  const Vector3 newPos = mirror.MultiplyPoint(oldPos);
  const Matrix4x4 view = source->worldToCameraMatrix() * mirror;
  reflection->setWorldToCameraMatrix(view);

  const Vector3 point = view.MultiplyPoint(pos + normal * m_ClipPlaneOffset);
  const Vector3 n = view.MultiplyVector(normal).normalized();
  const Vector4 clip{n.x, n.y, n.z, -Vector3::Dot(point, n)};
  reflection->setProjectionMatrix(ObliqueProjection(source->projectionMatrix(), clip));
  reflection->cullingMask = m_ReflectLayers & ~kNeverReflected;
  reflection->targetTexture = m_ReflectionTexture;

  // A reflection reverses triangle winding, so without the flip the front faces would be culled.
  // Toggling instead of setting also suits a render that was already inverted.
  engine::GraphicsDevice::invertCulling = !engine::GraphicsDevice::invertCulling;
  engine::Transform* rt = reflection->transform();
  rt->setPosition(newPos);
  const Vector3 euler = source->transform()->eulerAngles();
  rt->setEulerAngles({0, euler.y, euler.z});
  reflection->Render();
  rt->setPosition(oldPos);
  engine::GraphicsDevice::invertCulling = scope.culling;

  // Maps clip coordinates from -1..1 to 0..1 for the texture lookup: -1 gives 0, and 0 gives 0.5.
  const Matrix4x4 toTexture = Matrix4x4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
  const Vector3 scale = transform()->lossyScale();
  // Cancels the object's scale, so the matrix expects positions with the scale already applied; no
  // scale component may be zero.
  const Matrix4x4 unscale = Matrix4x4::Scale({1 / scale.x, 1 / scale.y, 1 / scale.z});
  const Matrix4x4 projector = toTexture * source->projectionMatrix() * source->worldToCameraMatrix() *
                              transform()->localToWorldMatrix() * unscale;
  for (const auto& material : renderer->sharedMaterials()) {
    if (!material) continue;
    if (material->HasProperty("_ReflectionTex")) material->SetTexture("_ReflectionTex", m_ReflectionTexture);
    material->SetMatrix("_ProjMatrix", projector);
  }
  if (m_DisablePixelLights) reflection->pixelLightCount = oldPixelLights;
}

// A second call, as when disable is followed by destroy, finds nothing left to release.
void VexMirrorReflection::DropObjects() {
  m_ReflectionTexture.reset();
  m_OldReflectionTextureSize = 0;
  // Out of use at once; the objects themselves go at the end of the frame, since this also runs
  // while the scene is being torn down, where destroying another root at once is not safe.
  for (auto& [viewer, camera] : m_ReflectionCameras)
    if (Camera* c = camera.get()) {
      c->targetTexture.reset();
      engine::Destroy(c->sceneObject());
    }
  m_ReflectionCameras.clear();
}

void VexMirrorReflection::onDisable() { DropObjects(); }

void VexMirrorReflection::onDestroy() { DropObjects(); }

}  // namespace sprout
