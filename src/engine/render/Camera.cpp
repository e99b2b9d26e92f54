/*
 * Turns a camera's settings into matrices and pixel rectangles, converts points between world,
 * viewport and screen space, and draws the visible renderers into a target. RenderAll walks the
 * enabled cameras in depth order and calls Render on each; Render saves the device state, picks
 * the target, runs the callbacks and leaves culling, clearing and drawing to RenderInto.
 * RenderInto gathers draw items, has DrawSorter order them and merges neighbouring sprites into
 * batches. Callbacks may start further renders, so work that relies on the sorter's shared scratch
 * or the bound target begins only once the callbacks before drawing are done.
 */
#include "engine/render/Camera.h"

#include <fmt/format.h>

#include <algorithm>
#include <compare>
#include <cstring>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/render/DrawItem.h"
#include "engine/render/GL.h"
#include "engine/render/GlApi.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderCallbacks.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// Nesting is counted across all cameras, so two cameras that render each other from their
// callbacks stop at this depth instead of recursing without end.
constexpr int kMaxNestedRenders = 8;
// The last queue that still counts as opaque: DrawSorter::Add tests for greater than, so 2500
// sorts front to back and 2501 back to front.
constexpr int kTransparentQueue = 2500;
// An item may hold only plain values and unowned pointers. Whatever it points at, such as its
// material, texture or mesh, must stay alive until the draw loop in RenderInto is done.
static_assert(std::is_trivially_destructible_v<DrawItem>);

const std::vector<Camera*>& Cameras() { return EnabledSet<Camera>::All(); }
int g_nextOrder = 0;
int g_renderDepth = 0;

// Calls f for each callback component of the object that is active and enabled at that moment; a
// null object is ignored. The cast goes sideways from Component to RenderCallbacks, so it has to
// be dynamic.
template <class F>
void ForCallbacks(SceneObject* object, F&& f) {
  if (!object) return;
  for (auto& component : object->components())
    if (component->isActiveAndEnabled())
      if (auto* callbacks = dynamic_cast<RenderCallbacks*>(component.get())) f(*callbacks);
}

// Objects with an active render-callback component, sorted for lookup.
std::vector<SceneObject*> ListeningObjects() {
  std::vector<SceneObject*> objects;
  for (RenderCallbacks* callbacks : RenderCallbacks::Live())
    if (auto* component = dynamic_cast<Component*>(callbacks); component && component->isActiveAndEnabled())
      objects.push_back(component->sceneObject());
  // Sorted by address because RenderInto looks objects up with binary_search. An object with
  // several callback components was pushed several times, and unique needs equal entries side by
  // side to drop them.
  std::sort(objects.begin(), objects.end());
  objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
  return objects;
}

// Drawing order: opaque queues first, front to back within a queue; then transparent ones by
// sorting layer, order in layer, queue and back to front. Equal items keep collection order.
//
// Scenes have few distinct (layer, order, queue) groups, so each item gets a 64-bit key of its
// group's rank and its distance, and a stable radix sort orders thousands of sprites in a few
// passes over the bytes that differ.
struct DrawGroup {
  // The defaulted comparison goes through the members in the order declared here, so reordering
  // them changes the drawing order.
  int transparent, sortingLayer, sortingOrder, queue;
  auto operator<=>(const DrawGroup&) const = default;
};

// Maps a float to an unsigned integer that sorts the same way. Positive values get the top bit set
// and negative ones have all bits flipped, which also reverses their order: -2 becomes 0x3FFFFFFF,
// -1 becomes 0x407FFFFF and 1 becomes 0xBF800000.
uint32_t SortableBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return (u & 0x80000000u) ? ~u : u | 0x80000000u;
}

// Kept between sorts so that the vectors keep their capacity. The vectors groupOf, distances,
// batchOf and firstVertexOf run in parallel, one entry per item added.
struct SortScratch {
  std::vector<DrawGroup> groups;
  std::vector<uint32_t> groupOf, byGroup, rank, indices, indicesTmp;
  std::vector<uint64_t> keys, keysTmp;
  std::vector<float> distances;
  // Batching, read in drawing order without going back to the items: the batch of a sprite
  // (0: drawn alone) and its first vertex.
  std::vector<std::pair<const Material*, const Texture*>> batches;
  std::vector<uint32_t> batchOf, firstVertexOf;
};

// Sorts keys and carries order along, one byte at a time from the lowest. Each pass keeps the
// order of equal bytes, which is what preserves the work of earlier passes and the collection
// order of equal keys.
void RadixSort(std::vector<uint64_t>& keys, std::vector<uint32_t>& order, std::vector<uint64_t>& keyTmp,
               std::vector<uint32_t>& orderTmp) {
  // A bit that is the same in every key ends up equal in both masks, so all ^ any has ones just
  // where keys differ.
  uint64_t all = ~uint64_t{0}, any = 0;
  for (uint64_t k : keys) {
    all &= k;
    any |= k;
  }
  keyTmp.resize(keys.size());
  orderTmp.resize(order.size());
  for (int shift = 0; shift < 64; shift += 8) {
    if (((all ^ any) >> shift & 0xFF) == 0) continue;  // every key has the same byte here
    size_t count[257] = {};
    // Counting one slot too high makes the running sum give each byte its first output position.
    // For bytes 2, 1, 2 the sums give byte 1 position 0 and byte 2 position 1, so the keys land in
    // 1, 0 and 2.
    for (uint64_t k : keys) ++count[((k >> shift) & 0xFF) + 1];
    for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
    for (size_t i = 0; i < keys.size(); ++i) {
      size_t to = count[(keys[i] >> shift) & 0xFF]++;
      keyTmp[to] = keys[i];
      orderTmp[to] = order[i];
    }
    // Swapping after each pass leaves the latest result in keys and order, whatever number of
    // passes was skipped.
    keys.swap(keyTmp);
    order.swap(orderTmp);
  }
}

// Keys are taken as items are collected, while they are still in the cache.
class DrawSorter {
 public:
  // Must be called together with clearing the draw list: the sorter names items by the order of
  // the Add calls, and RenderInto uses those numbers as indices into the list.
  void Begin() {
    s_.groups.clear();
    s_.groupOf.clear();
    s_.distances.clear();
    // Entry 0 is a placeholder, so a batch number of 0 can mean that the item is drawn alone. Real
    // batches start at 1.
    s_.batches.assign(1, {nullptr, nullptr});
    s_.batchOf.clear();
    s_.firstVertexOf.clear();
    last_ = 0;
    lastBatch_ = 0;
  }

  void Add(const DrawItem& d) {
    bool transparent = d.queue > kTransparentQueue;
    // Opaque items ignore sorting layers.
    DrawGroup g{transparent, transparent ? d.sortingLayer : 0, transparent ? d.sortingOrder : 0, d.queue};
    auto& groups = s_.groups;
    // Consecutive items often share a group, so the last one is tried before the linear search.
    // The size check covers the first item, when there are no groups yet.
    if (last_ >= groups.size() || groups[last_] != g) {
      last_ = static_cast<size_t>(std::find(groups.begin(), groups.end(), g) - groups.begin());
      if (last_ == groups.size()) groups.push_back(g);
    }
    s_.groupOf.push_back(static_cast<uint32_t>(last_));
    // Negating the distance makes the same ascending sort run back to front: transparent items at
    // 3 and 10 become -3 and -10, and the farther one comes first.
    s_.distances.push_back(transparent ? -d.distance : d.distance);
    size_t batch = 0;
    // Property overrides belong to a single item, so a sprite that has them cannot share a draw
    // and stays in batch 0.
    if (d.sprite && !d.overrides) {
      std::pair<const Material*, const Texture*> key{d.material, d.texture};
      auto& batches = s_.batches;
      if (lastBatch_ == 0 || batches[lastBatch_] != key) {
        lastBatch_ =
            static_cast<size_t>(std::find(batches.begin() + 1, batches.end(), key) - batches.begin());
        if (lastBatch_ == batches.size()) batches.push_back(key);
      }
      batch = lastBatch_;
    }
    s_.batchOf.push_back(static_cast<uint32_t>(batch));
    s_.firstVertexOf.push_back(d.firstVertex);
  }

  uint32_t batchOf(uint32_t item) const { return s_.batchOf[item]; }
  uint32_t firstVertexOf(uint32_t item) const { return s_.firstVertexOf[item]; }

  // Item indices in drawing order.
  const std::vector<uint32_t>& Sort() {
    auto& [groups, groupOf, byGroup, rank, indices, indicesTmp, keys, keysTmp, distances, batches, batchOf,
           firstVertexOf] = s_;
    // Groups are numbered in the order they were met. Sorting a list of those numbers and
    // inverting it gives each group's rank, so the items' group numbers need not be rewritten.
    byGroup.resize(groups.size());
    rank.resize(groups.size());
    for (uint32_t g = 0; g < groups.size(); ++g) byGroup[g] = g;
    // A named reference: some compilers cannot capture a structured binding.
    const auto& groupKeys = s_.groups;
    std::sort(byGroup.begin(), byGroup.end(),
              [&groupKeys](uint32_t a, uint32_t b) { return groupKeys[a] < groupKeys[b]; });
    for (uint32_t r = 0; r < byGroup.size(); ++r) rank[byGroup[r]] = r;
    keys.resize(groupOf.size());
    indices.resize(groupOf.size());
    for (size_t i = 0; i < groupOf.size(); ++i) {
      // The rank fills the upper half and the distance the lower, so distance decides only within
      // a group. Rank 2 at sort distance 1.0 gives 0x00000002BF800000.
      keys[i] = static_cast<uint64_t>(rank[groupOf[i]]) << 32 | SortableBits(distances[i]);
      indices[i] = static_cast<uint32_t>(i);
    }
    RadixSort(keys, indices, keysTmp, indicesTmp);
    // The result lives in the shared scratch and holds only until another sorter works on it.
    return indices;
  }

 private:
  SortScratch& s_ = Scratch();
  size_t last_ = 0;
  size_t lastBatch_ = 0;

  // One scratch serves all sorters, so two must not be filled or read at the same time. RenderInto
  // keeps to this by calling Begin only when no callback can run before its draw loop ends.
  static SortScratch& Scratch() {
    static SortScratch scratch;
    return scratch;
  }
};

bool HasCallbacks(SceneObject* object) {
  bool any = false;
  ForCallbacks(object, [&](RenderCallbacks&) { any = true; });
  return any;
}

// Takes a point in clip space, each axis -1 to 1, back to view space. The division by w undoes the
// perspective and requires a w other than zero.
Vector3 Unproject(const Matrix4x4& inverseProjection, float x, float y, float z) {
  Vector4 p = inverseProjection * Vector4{x, y, z, 1};
  return Vector3{p.x, p.y, p.z} * (1.0f / p.w);
}

// Everything a nested render changes and the outer one needs back.
struct OuterState {
  // The active render texture and the bound target are saved separately because they can differ.
  // The active one is held by a shared pointer, the bound one is not owned.
  std::shared_ptr<RenderTexture> active = RenderTexture::active();
  RenderTexture* bound;
  GLint viewport[4] = {0, 0, 0, 0};
  GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  GLint scissorBox[4] = {0, 0, 0, 0};
  Matrix4x4 modelview = GL::modelview();
  Matrix4x4 projection = GL::projection();

  explicit OuterState(GraphicsDevice& device) : bound(device.boundTarget()) {
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
  }
  void Restore(GraphicsDevice& device) const {
    RenderTexture::SetActive(active);
    if (bound) device.BindTarget(bound);
    device.SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (scissor)
      glEnable(GL_SCISSOR_TEST);
    else
      glDisable(GL_SCISSOR_TEST);
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    GL::setModelview(modelview);
    GL::LoadProjectionMatrix(projection);
  }
};

// Covers the current viewport, not necessarily the whole target: with identity matrices the
// corners at -1 and 1 are already clip coordinates. Nothing is drawn when the material's pass
// cannot be set.
void DrawFullTarget(GraphicsDevice& device, const Material& material, const MaterialPropertyBlock* block) {
  if (!material.SetPass(0, block)) return;
  device.SetMatrices(Matrix4x4::identity, Matrix4x4::identity, Matrix4x4::identity);
  const DrawVertex quad[4] = {
      {{-1, -1, 0}, {0, 0}}, {{-1, 1, 0}, {0, 1}}, {{1, 1, 0}, {1, 1}}, {{1, -1, 0}, {1, 0}}};
  device.DrawDynamic(PrimitiveMode::Quads, quad);
}

}  // namespace

Camera::Camera() = default;

// Leaves the set here too, so a camera destroyed while still listed does not remain there as a
// dangling pointer.
Camera::~Camera() {
  listed_.Leave(this);
}

void Camera::onEnable() {
  listed_.Join(this);
  order_ = g_nextOrder++;
}

void Camera::onDisable() {
  listed_.Leave(this);
}

std::vector<Camera*> Camera::allCameras() {
  // Works on a copy, so callbacks that enable or disable cameras do not disturb a caller's loop.
  // The stable sort keeps cameras of equal depth in the order of the enabled set.
  std::vector<Camera*> cameras = Cameras();
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return cameras;
}

Camera* Camera::main() {
  for (Camera* c : allCameras())
    if (!c->targetTexture && c->isActiveAndEnabled()) return c;
  return nullptr;
}

void Camera::RenderAll() {
  // With renderers but no camera the frame still goes on, so visibility is evaluated with nothing
  // marked as seen.
  if (Cameras().empty() && Renderer::all().empty()) return;
  GraphicsDevice* device = GraphicsDevice::Usable("Camera");
  if (!device || !device->CheckContext()) return;
  Renderer::BeginVisibilityFrame();
  // Checked again for each camera, since the callbacks of one rendered earlier may have switched a
  // later one off.
  for (Camera* camera : allCameras())
    if (camera->isActiveAndEnabled()) camera->Render();
  Renderer::EndVisibilityFrame();
}

float Camera::aspect() const {
  if (aspect_) return *aspect_;
  Rect r = pixelRect();
  // Uses the rounded pixel size, so the proportions match the pixels drawn. A rectangle without
  // height gives 1 instead of a division by zero.
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  if (view_) return *view_;
  if (!transform()) return Matrix4x4::identity;
  // The scale is fixed at 1, so scaling the camera's object or its parents does not stretch the
  // view.
  return Matrix4x4::TRS(transform()->position(), transform()->rotation(), {1, 1, 1}).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  if (projection_) return *projection_;
  float a = aspect();
  // The size is half the visible height: size 5 with aspect 2 shows 10 units vertically and 20
  // horizontally.
  if (orthographic)
    return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                            nearClipPlane, farClipPlane);
  return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

int Camera::targetWidth() const {
  if (targetTexture) return targetTexture->width();
  GraphicsDevice* device = GraphicsDevice::Current();
  // Without a device the screen counts as 1 by 1 pixel, which keeps the size non-zero for the
  // divisions built on it.
  return device ? device->screenWidth() : 1;
}

int Camera::targetHeight() const {
  if (targetTexture) return targetTexture->height();
  GraphicsDevice* device = GraphicsDevice::Current();
  return device ? device->screenHeight() : 1;
}

Rect Camera::pixelRect() const {
  float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
  float x0 = std::clamp(rect.xMin(), 0.0f, 1.0f), x1 = std::clamp(rect.xMax(), 0.0f, 1.0f);
  float y0 = std::clamp(rect.yMin(), 0.0f, 1.0f), y1 = std::clamp(rect.yMax(), 0.0f, 1.0f);
  // Rounds the edges rather than the width, so neighbouring cameras meet without gap or overlap.
  // On a target 101 pixels wide, the halves 0..0.5 and 0.5..1 become 0..51 and 51..101.
  return Rect::MinMaxRect(std::round(x0 * w), std::round(y0 * h), std::round(x1 * w), std::round(y1 * h));
}

float Camera::ViewDepth(Vector3 world) const { return worldToCameraMatrix().MultiplyPoint(world).z; }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector4 clip = projectionMatrix() * (worldToCameraMatrix() * Vector4{world.x, world.y, world.z, 1});
  // A point in the camera's own plane can have w = 0; the tiny substitute avoids dividing by zero
  // and throws the point far off the view.
  float w = clip.w != 0 ? clip.w : 1e-6f;
  // Clip x and y go from -1..1 to 0..1, so 0.5 becomes 0.75. The z is the view depth, not the clip
  // depth, which is what ViewportToWorldPoint expects back.
  return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, ViewDepth(world)};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  Rect r = pixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  Rect r = pixelRect();
  // Inverse of ViewportToScreenPoint: with the rectangle starting at 100 and 200 wide, screen x
  // 150 gives 0.25. An axis without extent gives 0.
  return {r.width > 0 ? (screen.x - r.x) / r.width : 0, r.height > 0 ? (screen.y - r.y) / r.height : 0,
          screen.z};
}

// Finds the line of view points behind the viewport position from its ends on the near and far
// planes, then picks the point at the requested depth. This works for both kinds of projection and
// for matrices set by hand.
Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  Matrix4x4 inverse = projectionMatrix().inverse();
  float x = viewport.x * 2 - 1, y = viewport.y * 2 - 1;
  Vector3 nearPoint = Unproject(inverse, x, y, -1), farPoint = Unproject(inverse, x, y, 1);
  float span = farPoint.z - nearPoint.z;
  // With the near end at depth 1 and the far end at 101, a depth of 26 gives t = 0.25. The value
  // is not clamped, so depths outside the planes extend the line.
  float t = span != 0 ? (viewport.z - nearPoint.z) / span : 0;
  Vector3 view = nearPoint + (farPoint - nearPoint) * t;
  return worldToCameraMatrix().inverse().MultiplyPoint(view);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  Matrix4x4 inverse = projectionMatrix().inverse();
  Matrix4x4 toWorld = worldToCameraMatrix().inverse();
  float x = viewport.x * 2 - 1, y = viewport.y * 2 - 1;
  Vector3 nearPoint = toWorld.MultiplyPoint(Unproject(inverse, x, y, -1));
  Vector3 farPoint = toWorld.MultiplyPoint(Unproject(inverse, x, y, 1));
  // The ray starts on the near plane, not at the camera's position, and the z of the viewport
  // point is ignored.
  return Ray::Make(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

namespace {

// The six clip planes of a view-projection matrix as (normal, distance), pointing inwards.
struct Frustum {
  Vector4 planes[6];
  // A point is inside when -w <= x, y, z <= w in clip space. Each of those six conditions is the
  // last matrix row plus or minus another row, giving left, right, bottom, top, near and far in
  // turn.
  explicit Frustum(const Matrix4x4& m) {
    auto row = [&](int r) { return Vector4{m(r, 0), m(r, 1), m(r, 2), m(r, 3)}; };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vector4 a, Vector4 b) { return Vector4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; };
    auto sub = [](Vector4 a, Vector4 b) { return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; };
    planes[0] = add(r3, r0);
    planes[1] = sub(r3, r0);
    planes[2] = add(r3, r1);
    planes[3] = sub(r3, r1);
    planes[4] = add(r3, r2);
    planes[5] = sub(r3, r2);
  }
  // A box is outside when it lies wholly behind one plane.
  bool Intersects(const Bounds& b) const {
    for (const Vector4& p : planes) {
      float distance = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
      // The box's reach along the plane normal. With normal (1, 0, 0), distance term 5 and a
      // centre at x = -8, the distance is -3: a half-width of 2 is outside, one of 4 still reaches
      // in. The planes need no normalising because both sides scale alike. A box near a corner may
      // pass although it is out of view.
      float radius = std::abs(p.x) * b.extents.x + std::abs(p.y) * b.extents.y + std::abs(p.z) * b.extents.z;
      if (distance < -radius) return false;
    }
    return true;
  }
};

}  // namespace

bool Camera::Visible(const Matrix4x4& viewProjection, const Renderer& renderer) const {
  return Frustum(viewProjection).Intersects(renderer.bounds());
}

void Camera::Render() {
  GraphicsDevice* device = GraphicsDevice::Usable("Camera");
  if (!device || !device->CheckContext()) return;
  if (g_renderDepth >= kMaxNestedRenders) {
    device->ReportOnce("nesting", fmt::format("Camera on '{}': renders nested deeper than {} are skipped",
                                              sceneObject() ? sceneObject()->name() : "", kMaxNestedRenders));
    return;
  }
  ++g_renderDepth;
  // Taken before the first callback, since from there on nested renders and this one change the
  // state it holds.
  OuterState outer(*device);
  uint64_t drawsBefore = device->drawCalls();
  SceneObject* self = sceneObject();

  ForCallbacks(self, [&](RenderCallbacks& c) { c.onPreCull(*this); });
  // Chosen after onPreCull, so a target texture set in that callback already applies to this
  // render.
  RenderTexture* finalTarget = targetTexture ? targetTexture.get() : device->screen().get();
  if (finalTarget && finalTarget->width() > 0) {
    // Any active callback component on the camera's object sends the render through an image of
    // its own, whether or not it handles onRenderImage.
    bool imagePass = HasCallbacks(self);
    Rect viewport = pixelRect();
    if (imagePass) {
      auto image = RenderTexture::Create(std::max(1, static_cast<int>(viewport.width)),
                                         std::max(1, static_cast<int>(viewport.height)), 24,
                                         RenderTextureFormat::ARGB32, "camera image");
      // The image is only as large as the viewport, so drawing starts at its origin; the
      // viewport's offset comes back in the final copy.
      RenderInto(image.get(),
                 Rect{0, 0, static_cast<float>(image->width()), static_cast<float>(image->height())});
      ForCallbacks(self, [&](RenderCallbacks& c) { c.onPostRender(*this); });
      std::shared_ptr<RenderTexture> source = image;
      ForCallbacks(self, [&](RenderCallbacks& c) {
        auto destination = RenderTexture::Create(image->width(), image->height(), 0,
                                                 RenderTextureFormat::ARGB32, "camera image pass");
        // The passes form a chain: a callback that returns true makes its destination the next
        // one's source, and one that returns false is passed over. If none returns true, the plain
        // image is copied.
        if (c.onRenderImage(*this, source, destination)) source = destination;
      });
      if (device->BindTarget(finalTarget)) {
        device->SetViewport(static_cast<int>(viewport.x), static_cast<int>(viewport.y),
                            static_cast<int>(viewport.width), static_cast<int>(viewport.height));
        MaterialPropertyBlock block;
        block.SetTexture(Material::kMainTexture, source);
        DrawFullTarget(*device, *Graphics::CopyMaterial(), &block);
      }
    } else {
      RenderInto(finalTarget, viewport);
      // No callback was active before RenderInto, so this reaches only components that became
      // active during it.
      ForCallbacks(self, [&](RenderCallbacks& c) { c.onPostRender(*this); });
    }
  }
  outer.Restore(*device);
  // The device's counter runs on through nested renders, so draws made by cameras rendered from
  // the callbacks are included.
  lastDrawCalls_ = static_cast<int>(device->drawCalls() - drawsBefore);
  --g_renderDepth;
}

void Camera::RenderInto(RenderTexture* target, const Rect& viewport) {
  GraphicsDevice& device = *GraphicsDevice::Current();
  Matrix4x4 view = worldToCameraMatrix(), projection = projectionMatrix();
  Matrix4x4 viewProjection = projection * view;

  // Cull, then tell the renderers' objects (they may render other cameras meanwhile) and collect
  // the draws. Without any listener nothing can change in between, so culling collects at once.
  std::vector<SceneObject*> listening = ListeningObjects();
  bool collectWhileCulling = listening.empty();
  DrawList& list = scratchList_;
  std::vector<DrawItem>& items = list.items;
  DrawSorter sorter;
  // Adds each new item to the sorter as soon as the renderer has appended it, which keeps sorter
  // numbers and list indices equal.
  auto collect = [&](Renderer& r, const Matrix4x4& model) {
    size_t first = items.size();
    r.CollectDraws(*this, view, model, list);
    for (size_t i = first; i < items.size(); ++i) sorter.Add(items[i]);
  };
  if (collectWhileCulling) {
    list.Clear();
    sorter.Begin();
  }
  // A camera rendered again from its own renderers' callbacks must not reuse the outer list.
  std::vector<Seen> nestedSeen;
  std::vector<Seen>& visible = collecting_ ? nestedSeen : scratchSeen_;
  bool outerCollecting = collecting_;
  // Stays set until onPreRender has run, covering the callbacks during which the visible list is
  // still needed. The previous value is put back, so an inner render does not clear the mark of
  // the outer one.
  collecting_ = true;
  visible.clear();
  Frustum frustum(viewProjection);
  for (Renderer* r : Renderer::all()) {
    // Listed renderers are enabled; their objects may have been deactivated since.
    SceneObject* object = r->sceneObject();
    if (!object || !object->activeInHierarchy()) continue;
    int layer = object->layer;
    // The range check comes first because shifting a 32-bit value by a negative amount or by more
    // than 31 is undefined. Layer 3 tests bit 8 of the mask.
    if (layer < 0 || layer > 31 || !(cullingMask & (1u << layer))) continue;
    Matrix4x4 model = r->localToWorldMatrix();
    if (!frustum.Intersects(r->WorldBounds(model))) continue;
    r->MarkSeen();
    if (collectWhileCulling)
      collect(*r, model);
    else
      visible.push_back({r, model});
  }
  bool callbacksRan = false;
  for (const Seen& v : visible)
    if (std::binary_search(listening.begin(), listening.end(), v.renderer->sceneObject()))
      ForCallbacks(v.renderer->sceneObject(), [&](RenderCallbacks& c) {
        callbacksRan = true;
        c.onWillRenderObject(*this);
      });
  ForCallbacks(sceneObject(), [&](RenderCallbacks& c) { c.onPreRender(*this); });
  collecting_ = outerCollecting;
  // Bound only now because the callbacks above may have rendered other cameras into other targets.
  if (!device.BindTarget(target)) return;
  int vx = static_cast<int>(viewport.x), vy = static_cast<int>(viewport.y);
  int vw = static_cast<int>(viewport.width), vh = static_cast<int>(viewport.height);
  device.SetViewport(vx, vy, vw, vh);
  // Clearing a part of the target needs the scissor; the whole target clears faster without it.
  bool partial = vx != 0 || vy != 0 || vw != target->width() || vh != target->height();
  // glClear ignores the viewport but obeys the scissor box, so without it a camera covering part
  // of the target would wipe the rest.
  if (partial) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  if (clearFlags != CameraClearFlags::Nothing) {
    GLbitfield mask = GL_DEPTH_BUFFER_BIT;
    // glClear also obeys the write masks, so a mask left off by an earlier material would keep the
    // depth, and likewise the colour below, from being cleared.
    device.SetDepthMask(true);
    glClearDepthf(1.0f);
    // The skybox mode clears to the background colour as well, which is what shows when there is
    // no enabled skybox with a material.
    if (clearFlags == CameraClearFlags::SolidColor || clearFlags == CameraClearFlags::Skybox) {
      device.SetColorMask(0xF);
      glClearColor(backgroundColor.r, backgroundColor.g, backgroundColor.b, backgroundColor.a);
      mask |= GL_COLOR_BUFFER_BIT;
    }
    glClear(mask);
    target->MarkGpuWritten();
    auto* skybox = sceneObject() ? sceneObject()->GetComponent<Skybox>() : nullptr;
    if (clearFlags == CameraClearFlags::Skybox && skybox && skybox->enabled() && skybox->material)
      DrawFullTarget(device, *skybox->material, nullptr);
  }

  // Items stay where they were collected; the sort moves pointers.
  if (!collectWhileCulling) {
    list.Clear();
    sorter.Begin();
    for (const Seen& v : visible) {
      // Callbacks may have moved or switched off any renderer.
      if (!callbacksRan)
        collect(*v.renderer, v.model);
      else if (v.renderer->isActiveAndEnabled())
        collect(*v.renderer, v.renderer->localToWorldMatrix());
    }
  }
  const std::vector<uint32_t>& order = sorter.Sort();

  std::vector<uint32_t>& batch = scratchIndices_;
  bool uploaded = false;
  // Walks the items in sorted order. Only adjacent items are merged, since joining separated ones
  // would break the drawing order: batches 1, 1, 2, 1 take three draws.
  for (size_t i = 0; i < order.size();) {
    const DrawItem& item = items[order[i]];
    if (uint32_t id = sorter.batchOf(order[i])) {
      // Neighbours with the same material and texture go in one draw of the uploaded vertices.
      if (!uploaded) device.UploadBatchVertices(list.vertices);
      // All sprites of the render share one vertex list, so a single upload serves every batch and
      // later runs send only indices.
      uploaded = true;
      batch.resize(0);
      size_t j = i;
      for (; j < order.size() && sorter.batchOf(order[j]) == id; ++j) {
        uint32_t b = sorter.firstVertexOf(order[j]);
        // Two triangles per sprite over its four vertices: a first vertex of 8 gives 8, 9, 10 and
        // 8, 10, 11.
        batch.insert(batch.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
      }
      MaterialPropertyBlock block;
      // A shared pointer with an empty owner: it points at the texture without keeping it alive or
      // touching a reference count. That is enough here because the block is gone at the end of
      // this run.
      block.SetTexture(Material::kMainTexture, std::shared_ptr<Texture>(std::shared_ptr<Texture>(),
                                                                        const_cast<Texture*>(item.texture)));
      if (item.material->SetPass(0, &block)) {
        // One set of matrices serves the whole run, so batched vertices must already be in world
        // space. Items drawn alone bring their own model matrix below.
        device.SetMatrices(Matrix4x4::identity, view, projection);
        device.DrawBatch(batch);
      }
      // Moves past the whole run even if the pass could not be set, so those sprites are skipped
      // rather than tried again.
      i = j;
      continue;
    }
    if (item.material->SetPass(0, item.overrides)) {
      device.SetMatrices(list.models[item.model], view, projection);
      if (item.sprite)
        device.DrawDynamic(PrimitiveMode::Quads, std::span(list.vertices).subspan(item.firstVertex, 4));
      else
        device.DrawMesh(*item.mesh, item.submesh);
    }
    ++i;
  }

  // Gives onRenderObject this camera's matrices for its own drawing, since nested renders may have
  // left others. Render restores the outer ones afterwards.
  GL::setModelview(view);
  GL::LoadProjectionMatrix(projection);
  ForCallbacks(sceneObject(), [&](RenderCallbacks& c) { c.onRenderObject(*this); });
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace engine
