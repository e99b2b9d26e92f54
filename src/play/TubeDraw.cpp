/*
 * Collects points for a tube and moves its end caps along with them. The first accepted point
 * places both caps; later ones move the end cap and rebuild the tube from the whole list.
 */
#include "play/TubeDraw.h"

#include "engine/scene/Transform.h"
#include "play/TubeRenderer.h"

namespace sprout {

using engine::Vector3;

void TubeDraw::onCreate() {
  if (auto* cap = p1.get()) cap->SetActive(false);
  if (auto* cap = p2.get()) cap->SetActive(false);
  tr = sceneObject()->GetComponent<TubeRenderer>();
  // Needs tr from the line above, since radiusOne gives 0 without it. A radius of 0.5 scales the
  // caps to 1.
  const float d = 2 * radiusOne();
  if (auto* cap = p1.get()) cap->transform()->localScale = {d, d, d};
  if (auto* cap = p2.get(); cap && p1.get()) cap->transform()->localScale = p1->transform()->localScale;
}

float TubeDraw::radiusOne() const {
  auto* t = tr.get();
  return t ? t->_radiusOne : 0;
}

void TubeDraw::placeAt(const engine::Handle<engine::SceneObject>& cap, Vector3 pos, bool show) {
  auto* object = cap.get();
  if (!object) return;
  if (show) object->SetActive(true);
  object->transform()->setPosition(pos);
}

void TubeDraw::rebuildTube() {
  if (auto* t = tr.get(); t && positions.size() >= 2) t->SetPositions(positions);
}

void TubeDraw::AddPoint(Vector3 pos) {
  if (positions.empty()) {
    placeAt(p1, pos, true);
    placeAt(p2, pos, true);
    positions.push_back(pos);
    return;
  }
  // At radius 0.5, a point 0.4 from the last one is dropped.
  if (Vector3::Distance(positions.back(), pos) <= radiusOne()) return;
  placeAt(p2, pos, false);
  positions.push_back(pos);
  rebuildTube();
}

}  // namespace sprout
