// Templates and scenes are data: JSON trees of scene objects, their components and field values.
//
//   {"name": "Panel", "id": "panel", "active": true, "rect": false,
//    "transform": {"position": [0, 1, 0], "euler": [0, 90, 0], "scale": [1, 1, 1]},
//    "components": [{"type": "Engine.Example", "enabled": true,
//                    "fields": {"speed": 2.5, "target": {"ref": "button"},
//                               "icon": {"asset": "icons/star.png"}}}],
//    "children": [ ...nodes... ]}
//
// Components are named by their registered type name and their fields are set through the
// registry, so a field set here and one set by a script are the same code path. {"ref": id}
// points at another node of the same template (by its "id", or by its path from the root);
// {"ref": id, "component": type} at a component on it; {"asset": name} is resolved by the caller.
// Creation hooks run after every field of the tree is set.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/TypeDesc.h"
#include "engine/core/Value.h"
#include "engine/reflect/Registry.h"

namespace engine {

class SceneObject;
class Transform;

using AssetResolver = std::function<Value(const std::string& assetName, const TypeDesc& type)>;

class TemplateLoader {
 public:
  // Builds one tree under `parent` (null: a root of the active scene). Unknown component types and
  // fields are logged and skipped; a malformed node (a member of the wrong JSON type, nesting past
  // the JSON depth limit) fails with a message naming the node (also logged), and destroys
  // everything the call created.
  // Component types and fields are looked up in `registry`.
  static Result<SceneObject*> Instantiate(const nlohmann::json& node, Transform* parent = nullptr,
                                          const AssetResolver& assets = {}, Registry& registry = Registry::Global());
  static Result<std::vector<SceneObject*>> InstantiateAll(const nlohmann::json& nodes, Transform* parent,
                                                          const AssetResolver& assets,
                                                          Registry& registry = Registry::Global());
  // The inverse: a node that Instantiate turns back into an equal tree. References inside the
  // tree are written by path; references outside it are dropped.
  static nlohmann::json Serialize(const SceneObject* root, const Registry& registry = Registry::Global());

  static Value JsonToValue(const nlohmann::json& j, const TypeDesc& type);
  static nlohmann::json ValueToJson(const Value& v);
};

}  // namespace engine
