/*
 * Turns a screen point into the list of graphics under it for one canvas. Raycast projects the
 * point onto the canvas's plane once, then walks the recorded hit entries backwards and tests them
 * against that local point, appending a result for those that pass. Corners and clip rectangles
 * come from the entries, while the graphic itself is resolved afresh and its current flags are
 * read.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UiNode.h"

namespace engine {

Canvas* GraphicRaycaster::canvas() const {
  auto* c = sceneObject() ? sceneObject()->GetComponent<Canvas>() : nullptr;
  // A disabled canvas counts as none, which switches off casting, the event camera and both
  // priorities together.
  return c && c->isActiveAndEnabled() ? c : nullptr;
}

Camera* GraphicRaycaster::eventCamera() const {
  Canvas* c = canvas();
  return c ? c->eventCamera() : nullptr;
}

int GraphicRaycaster::sortOrderPriority() const {
  Canvas* c = canvas();
  if (!c || c->effectiveRenderMode() != RenderMode::ScreenSpaceOverlay) return 0;
  return c->effectiveSortingOrder();
}

int GraphicRaycaster::renderOrderPriority() const {
  Canvas* c = canvas();
  if (!c || c->effectiveRenderMode() != RenderMode::ScreenSpaceOverlay) return 0;
  return c->effectiveSortingOrder();
}

namespace {

// Inside a convex quad of either winding; a quad of no area holds nothing.
bool InsideQuad(Vector2 p, const Vector2 (&q)[4]) {
  // The sign of the cross product tells on which side of an edge the point lies. The first nonzero
  // sign fixes the winding and the others must agree. For corners (0,0), (2,0), (2,2), (0,2) and
  // the point (1,1), all four products are 2. A point on an edge gives 0 there and still counts as
  // inside.
  float sign = 0;
  for (int i = 0; i < 4; ++i) {
    Vector2 a = q[i], b = q[(i + 1) % 4];
    float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (!std::isfinite(cross)) return false;  // a rectangle placed at NaN covers nothing
    if (cross == 0) continue;
    if (sign == 0)
      sign = cross;
    else if ((cross > 0) != (sign > 0))
      return false;
  }
  return sign != 0;
}

}  // namespace

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
  Canvas* c = canvas();
  if (!c || !c->isDrawUnit()) return;
  Camera* camera = eventCamera();
  RectTransform* canvasRect = c->transform()->asRect();
  if (!canvasRect) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(canvasRect, data.position, camera, local))
    return;
  const auto& entries = c->hitEntries();
  Matrix4x4 toWorld = c->transform()->localToWorldMatrix();
  // The hit on the canvas plane is computed once, so all results of this cast share one world
  // position and one distance, even for graphics tilted out of the plane.
  Vector3 world = toWorld.MultiplyPoint3x4({local.x, local.y, 0});
  int layer = SortingLayer::GetLayerValueFromID(c->effectiveSortingLayerID());
  Vector3 cameraForward = camera ? camera->transform()->rotation() * Vector3{0, 0, 1} : Vector3{0, 0, 1};
  // Last drawn is topmost.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const Canvas::HitEntry& e = *it;
    if (!e.blocksRaycasts) continue;
    auto* g = static_cast<Graphic*>(Object::Resolve(e.graphic));
    if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
    if (e.clipped && (local.x < e.clip.xMin() || local.x > e.clip.xMax() || local.y < e.clip.yMin() ||
                      local.y > e.clip.yMax()))
      continue;
    if (!InsideQuad(local, e.corners)) continue;
    Quaternion rotation = g->transform()->rotation();
    // A graphic turned to face away has its forward axis against the camera's, a dot product of
    // -1, and is skipped, as is one seen edge-on at 0. Without a camera the test is not made.
    if (camera && ignoreReversedGraphics && Vector3::Dot(rotation * Vector3{0, 0, 1}, cameraForward) <= 0)
      continue;
    RaycastResult r;
    r.gameObject = g->sceneObject();
    r.module = this;
    r.distance = camera ? Vector3::Distance(camera->transform()->position(), world) : 0;
    r.index = static_cast<float>(results.size());
    r.depth = e.depth;
    r.sortingLayer = layer;
    r.sortingOrder = c->effectiveSortingOrder();
    r.worldPosition = world;
    r.worldNormal = rotation * Vector3{0, 0, -1};
    r.screenPosition = data.position;
    results.push_back(r);
  }
}

}  // namespace engine
