/*
 * Keeps a cache of one UiNode per scene object, filled by Build on the first Of and emptied whole
 * by Invalidate. There is no per-object removal, so a single change costs every object a fresh
 * lookup. A reference from Of outlives later lookups but not an Invalidate.
 */
#include "engine/ui/UiNode.h"

#include <unordered_map>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/RectMask2D.h"

namespace engine {
namespace {

struct IdHash {
  std::size_t operator()(ObjectId id) const {
    // Generation fills the high half and index the low: generation 2, index 5 gives 0x200000005.
    return std::hash<std::uint64_t>()((static_cast<std::uint64_t>(id.generation) << 32) ^ id.index);
  }
};

// Keyed by id, not address: a freed object's address may come back as another object.
std::unordered_map<ObjectId, UiNode, IdHash>& Nodes() {
  static std::unordered_map<ObjectId, UiNode, IdHash> nodes;
  return nodes;
}

UiNode Build(SceneObject* object) {
  UiNode node;
  for (auto& c : object->components()) {
    Component* component = c.get();
    // Still in the list while awaiting destruction, so it must not be cached.
    if (component->destroyRequested()) continue;
    if (auto* g = dynamic_cast<Graphic*>(component)) {
      // The first graphic wins, and maskable is null when that one is not maskable.
      if (!node.graphic) {
        node.graphic = g;
        node.maskable = dynamic_cast<MaskableGraphic*>(g);
      }
    } else if (auto* r = dynamic_cast<CanvasRenderer*>(component)) {
      if (!node.renderer) node.renderer = r;
    } else if (auto* group = dynamic_cast<CanvasGroup*>(component)) {
      node.groups.push_back(group);
    } else if (auto* canvas = dynamic_cast<Canvas*>(component)) {
      if (!node.canvas) node.canvas = canvas;
    } else if (auto* rectMask = dynamic_cast<RectMask2D*>(component)) {
      if (!node.rectMask) node.rectMask = rectMask;
    } else if (auto* mask = dynamic_cast<Mask*>(component)) {
      if (!node.mask) node.mask = mask;
    }
  }
  return node;
}

}  // namespace

const UiNode& UiNode::Of(SceneObject* object) {
  auto& nodes = Nodes();
  auto it = nodes.find(object->id());
  if (it != nodes.end()) return it->second;
  // Unordered map elements stay put when the table grows, so earlier references survive this
  // insertion.
  return nodes.emplace(object->id(), Build(object)).first->second;
}

void UiNode::Invalidate() { Nodes().clear(); }

}  // namespace engine
