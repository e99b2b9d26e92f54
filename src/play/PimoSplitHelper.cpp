/*
 * Links the ShatterTool of the same scene object with script functions in both directions.
 * Creation finds the tool and subscribes to its messages; Split and RandomShatter call the tool,
 * and PreSplit and PostSplit hand the converted message values to the stored handlers. A missing
 * tool or handler turns the call into a no-op.
 */
#include "play/PimoSplitHelper.h"

#include "engine/reflect/Convert.h"
#include "play/ShatterTool.h"

namespace sprout {

using engine::Plane;
using engine::SceneObject;

void PimoSplitHelper::onCreate() {
  _shatterTool = sceneObject()->GetComponent<ShatterTool>();
  HandleMessage("PreSplit", [this](const engine::Value& planes) {
    PreSplit(engine::FromValue<std::vector<std::shared_ptr<Plane>>>(planes));
  });
  HandleMessage("PostSplit", [this](const engine::Value& objects) {
    PostSplit(engine::FromValue<std::vector<SceneObject*>>(objects));
  });
}

void PimoSplitHelper::onDestroy() {
  _luaOnPreSplit = nullptr;
  _luaOnPostSplit = nullptr;
}

void PimoSplitHelper::ResetSplitHandler(PlanesHandler onPreSplit, ObjectsHandler onPostSplit) {
  _luaOnPreSplit = std::move(onPreSplit);
  _luaOnPostSplit = std::move(onPostSplit);
}

void PimoSplitHelper::PreSplit(const std::vector<std::shared_ptr<Plane>>& planes) {
  if (_luaOnPreSplit) _luaOnPreSplit(planes);
}

void PimoSplitHelper::PostSplit(const std::vector<SceneObject*>& objects) {
  if (_luaOnPostSplit) _luaOnPostSplit(objects);
}

void PimoSplitHelper::Split(const Plane& plane) {
  if (auto* tool = _shatterTool.get()) tool->Shatter({plane});
}

// Each plane's normal is the position's local x axis turned into world space. Positions whose
// transform is gone are skipped, so three positions with one gone and n = 2 give four planes; n of
// 0 or less gives none.
std::vector<Plane> PimoSplitHelper::ShatterPlanes(int n) const {
  std::vector<Plane> planes;
  for (const auto& position : _shatterPositions) {
    const engine::Transform* t = position.get();
    if (!t) continue;
    const Plane plane = Plane::FromNormalPoint(t->rotation() * engine::Vector3{1, 0, 0}, t->position());
    for (int i = 0; i < n; ++i) planes.push_back(plane);
  }
  return planes;
}

void PimoSplitHelper::RandomShatter(int n) {
  if (auto* tool = _shatterTool.get()) tool->Shatter(ShatterPlanes(n));
}

}  // namespace sprout
