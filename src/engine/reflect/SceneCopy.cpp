/*
 * Duplicates a scene object with its subtree in two passes. CopyNode first builds all objects and
 * components and records which original id maps to which copy; CopyFields then moves the reflected
 * field values across, with Remap redirecting references inside the tree. The passes share one
 * Copy record, and the second must wait for the first, since a field may name an object that comes
 * later in the tree. Awake stays suspended throughout.
 */
#include "engine/reflect/SceneCopy.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/scene/Runtime.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

struct CopiedComponent {
  const Component* original;
  Component* copy;
  const ClassInfo* info;
};

// Nodes enter created before their children, so its front is the root of the copy; the failure
// path relies on this.
struct Copy {
  const Registry& registry;
  std::map<ObjectId, Object*> copies;  // original scene objects and components to theirs
  std::vector<CopiedComponent> components;
  std::vector<SceneObject*> created;
};

void CopyTransform(const Transform* from, Transform* to) {
  to->localPosition = from->localPosition;
  to->localRotation = from->localRotation;
  to->localScale = from->localScale;
  auto* rectFrom = dynamic_cast<const RectTransform*>(from);
  auto* rectTo = dynamic_cast<RectTransform*>(to);
  if (!rectFrom || !rectTo) return;
  rectTo->anchorMin = rectFrom->anchorMin;
  rectTo->anchorMax = rectFrom->anchorMax;
  rectTo->anchoredPosition = rectFrom->anchoredPosition;
  rectTo->sizeDelta = rectFrom->sizeDelta;
  rectTo->pivot = rectFrom->pivot;
}

// Depth first, like the original's tree; components are made now and their fields set later,
// when every object a field may name exists.
SceneObject* CopyNode(const SceneObject* original, Transform* parent, Copy& c) {
  const Transform* from = original->transform();
  bool rect = dynamic_cast<const RectTransform*>(from) != nullptr;
  SceneObject* object = SceneObject::Create(original->name(), rect ? TransformKind::Rect : TransformKind::Plain);
  // Recorded straight after creation, so that a later throw still leaves the root within reach for
  // clean-up.
  c.created.push_back(object);
  if (parent) object->transform()->SetParent(parent, false);
  object->SetActive(original->activeSelf());
  object->layer = original->layer;
  object->hideFlags = original->hideFlags;
  // Runs after SetParent, so the local values end up equal to the original's whatever parenting
  // did to them.
  CopyTransform(from, object->transform());
  c.copies.emplace(original->id(), object);
  c.copies.emplace(from->id(), object->transform());
  for (const auto& component : original->components()) {
    // Create has already made the transform, so adding it here would double it.
    if (component.get() == from || component->destroyRequested()) continue;
    const ClassInfo* info = c.registry.ClassOf(component.get());
    if (!info || !info->createComponent) {
      Log::Warning(fmt::format("Instantiate: '{}' leaves out its {}, which cannot be made again", original->name(),
                               component->typeName()));
      continue;
    }
    Component* copy = object->AddComponent(info->createComponent());
    copy->setEnabled(component->enabled());
    c.copies.emplace(component->id(), copy);
    c.components.push_back({component.get(), copy, info});
  }
  for (Transform* child : from->children()) CopyNode(child->sceneObject(), object->transform(), c);
  return object;
}

// The same value with references into the copied tree turned to the copy.
Value Remap(const Value& v, const Copy& c) {
  switch (v.kind()) {
    case ValueKind::Object: {
      auto it = c.copies.find(v.get<ObjectRef>()->id);
      // An id outside the copied tree is kept: a field naming a child of the original turns to the
      // copied child, while one naming an object elsewhere still names that same object.
      return it == c.copies.end() ? v : Value(ObjectRef{it->second->id()});
    }
    case ValueKind::List: {
      ValueList out;
      for (const Value& e : v.asList()) out.push_back(Remap(e, c));
      return out;
    }
    case ValueKind::Map: {
      ValueMap out;
      for (const auto& [key, e] : v.asMap()) out.emplace(key, Remap(e, c));
      return out;
    }
    default: return v;
  }
}

// Goes from the derived class to its bases, and done keeps a hidden base field from being set
// after the derived field of that name. A field that throws is logged and the rest still copy.
void CopyFields(const CopiedComponent& cc, const Copy& c) {
  std::vector<std::string> done;
  for (const ClassInfo* k = cc.info; k; k = k->base()) {
    for (const FieldInfo& f : k->fields) {
      if (!f.get || !f.set || f.isStatic || std::find(done.begin(), done.end(), f.name) != done.end()) continue;
      done.push_back(f.name);
      try {
        f.set(cc.copy, Remap(f.get(const_cast<Component*>(cc.original)), c));
      } catch (const std::exception& e) {
        Log::Error(fmt::format("Instantiate: field '{}' of {}: {}", f.name, cc.info->name, e.what()));
      }
    }
  }
}

}  // namespace

// Returns null for a null original or a failed copy. Both exits resume awake, but only success
// hands over the created objects, parents first.
SceneObject* SceneCopy::Instantiate(const SceneObject* original, Transform* parent, const Registry& registry) {
  if (!original) return nullptr;
  Runtime& engine = Runtime::Require();
  Copy c{registry, {}, {}, {}};
  engine.SuspendAwake();
  SceneObject* root = nullptr;
  try {
    root = CopyNode(original, parent, c);
    for (const CopiedComponent& cc : c.components) CopyFields(cc, c);
  } catch (const std::exception& e) {
    Log::Error(fmt::format("Instantiate: cannot copy '{}': {}", original->name(), e.what()));
    engine.ResumeAwake({});
    // Root is still null if CopyNode threw, so the top object is taken from created, which is
    // empty only if nothing was made.
    if (!c.created.empty()) engine.DestroyNow(c.created.front());
    return nullptr;
  }
  engine.ResumeAwake(c.created);
  return root;
}

}  // namespace engine
