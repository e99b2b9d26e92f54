#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

Canvas* GraphicRaycaster::canvas() const {
  auto* c = sceneObject() ? sceneObject()->GetComponent<Canvas>() : nullptr;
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

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
  Canvas* c = canvas();
  if (!c || !c->isDrawUnit()) return;
  Camera* camera = eventCamera();
  Vector2 point = data.position;
  struct Hit {
    Graphic* graphic;
    int depth;
    Vector3 world;
  };
  std::vector<Hit> hits;
  int depth = 0;
  c->ForEachGraphic([&](Graphic& g, const UiElementState& state) {
    int d = depth++;
    if (!g.raycastTarget || !state.blocksRaycasts) return;
    if (state.clipped) {
      // The pointer must be inside the masks too.
      Vector2 local;
      auto* rt = c->transform()->asRect();
      if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, point, camera, local)) return;
      if (local.x < state.clip.xMin() || local.x > state.clip.xMax() || local.y < state.clip.yMin() ||
          local.y > state.clip.yMax())
        return;
    }
    if (!g.Raycast(point, camera)) return;
    Vector3 world;
    RectTransformUtility::ScreenPointToWorldPointInRectangle(g.rectTransform(), point, camera, world);
    if (camera && ignoreReversedGraphics) {
      Vector3 forward = g.transform()->rotation() * Vector3{0, 0, 1};
      Vector3 cameraForward = camera->transform()->rotation() * Vector3{0, 0, 1};
      if (Vector3::Dot(forward, cameraForward) <= 0) return;
    }
    hits.push_back({&g, d, world});
  });
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });
  int layer = SortingLayer::GetLayerValueFromID(c->effectiveSortingLayerID());
  for (const Hit& h : hits) {
    RaycastResult r;
    r.gameObject = h.graphic->sceneObject();
    r.module = this;
    r.distance = camera ? Vector3::Distance(camera->transform()->position(), h.world) : 0;
    r.index = static_cast<float>(results.size());
    r.depth = h.depth;
    r.sortingLayer = layer;
    r.sortingOrder = c->effectiveSortingOrder();
    r.worldPosition = h.world;
    r.worldNormal = h.graphic->transform()->rotation() * Vector3{0, 0, -1};
    r.screenPosition = point;
    results.push_back(r);
  }
}

void GraphicRaycaster::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
  std::vector<RaycastResult> all;
  for (BaseRaycaster* raycaster : BaseRaycaster::All())
    if (raycaster->kind() == RaycasterKind::UI && raycaster->isActiveAndEnabled())
      raycaster->Raycast(data, all);
  std::stable_sort(all.begin(), all.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.module != b.module) {
      if (a.module->sortOrderPriority() != b.module->sortOrderPriority())
        return a.module->sortOrderPriority() > b.module->sortOrderPriority();
      if (a.module->renderOrderPriority() != b.module->renderOrderPriority())
        return a.module->renderOrderPriority() > b.module->renderOrderPriority();
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.module == b.module && a.depth != b.depth) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
  });
  results.insert(results.end(), all.begin(), all.end());
}

}  // namespace engine
