/*
 * Gives the drawn tube a chain of spring-jointed bodies. Each accepted point asks createLink for
 * another link next to the base, onUpdate copies link positions back into the points and rebuilds
 * the tube, and AddFinish hands the base to the physics.
 */
#include "play/TubeDrawDrop.h"

#include <algorithm>

#include "engine/reflect/SceneCopy.h"
#include "engine/scene/Transform.h"

namespace sprout {

using engine::Rigidbody;
using engine::SpringJoint;
using engine::Vector3;

void TubeDrawDrop::AddPoint(Vector3 pos) {
  auto* base = _baseRigit.get();
  if (positions.empty()) {
    if (base) base->transform()->setPosition(pos);
    placeAt(p1, pos, true);
    placeAt(p2, pos, true);
    positions.push_back(pos);
    createLink();
    return;
  }
  if (Vector3::Distance(positions.back(), pos) <= 2 * radiusOne()) return;
  if (base) base->transform()->setPosition(pos);
  placeAt(p2, pos, false);
  positions.push_back(pos);
  rebuildTube();
  createLink();
}

void TubeDrawDrop::createLink() {
  auto* base = _baseRigit.get();
  auto* source = _newRigit.get();
  if (!base || !source) return;
  auto* link = engine::SceneCopy::Instantiate(source, base->transform()->parent());
  if (!link) return;
  link->SetActive(true);
  link->transform()->localPosition = base->transform()->position();
  auto* joint = link->GetComponent<SpringJoint>();
  if (joint) joint->setConnectedBody(base->GetComponent<Rigidbody>());
  // The previous link was tied to the base and now moves to the new one: after three points, link
  // 0 hangs on 1, 1 on 2, and 2 on the base.
  if (!_newRigitList.empty())
    if (auto* newest = _newRigitList.back().get()) newest->setConnectedBody(link->GetComponent<Rigidbody>());
  _newRigitList.push_back(joint);
}

void TubeDrawDrop::AddFinish() {
  _finishUpdateLast = true;
  if (auto* base = _baseRigit.get())
    if (auto* body = base->GetComponent<Rigidbody>()) body->setIsKinematic(false);
}

void TubeDrawDrop::onUpdate() {
  const int links = static_cast<int>(_newRigitList.size());
  if (links == 0) return;
  const int points = static_cast<int>(positions.size());
  // Follows at most the newest kMaxFollowedLinks links; points of older ones keep their last
  // position.
  const int last = std::max(0, links - kMaxFollowedLinks);
  for (int k = links - 1; k >= last; --k) {
    if (k > points - 1) break;
    auto* joint = _newRigitList[static_cast<size_t>(k)].get();
    if (!joint) continue;
    const Vector3 at = joint->transform()->position();
    // While drawing, link k moves point k - 1, so with five of each the last point stays where it
    // was put. After AddFinish link 4 moves point 4.
    if (_finishUpdateLast)
      positions[static_cast<size_t>(k)] = at;
    else if (k >= 1)
      positions[static_cast<size_t>(k - 1)] = at;
  }
  if (positions.empty()) return;
  placeAt(p2, positions.back(), false);
  placeAt(p1, positions.front(), false);
  rebuildTube();
}

// The points remain, and with no links onUpdate returns early, leaving the tube in its last shape.
void TubeDrawDrop::onDisable() {
  for (auto& joint : _newRigitList)
    if (auto* j = joint.get()) engine::Destroy(j->sceneObject());
  _newRigitList.clear();
}

}  // namespace sprout
