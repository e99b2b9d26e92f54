// Bridges the shattering tool of its object to scripts: cuts by one plane or by planes through
// the cut positions, and passes the tool's two messages on to the script's functions.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Plane.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace sprout {

class ShatterTool;

class PimoSplitHelper : public engine::Component {
 public:
  using PlanesHandler = std::function<void(std::vector<std::shared_ptr<engine::Plane>>)>;
  using ObjectsHandler = std::function<void(std::vector<engine::SceneObject*>)>;

  std::vector<engine::Handle<engine::Transform>> _shatterPositions;
  engine::Handle<ShatterTool> _shatterTool;
  PlanesHandler _luaOnPreSplit;
  ObjectsHandler _luaOnPostSplit;

  void ResetSplitHandler(PlanesHandler onPreSplit, ObjectsHandler onPostSplit);
  void PreSplit(const std::vector<std::shared_ptr<engine::Plane>>& planes);
  void PostSplit(const std::vector<engine::SceneObject*>& objects);
  void Split(const engine::Plane& plane);
  void RandomShatter(int n);
  // RandomShatter's planes: n copies of each cut position's plane, in order.
  std::vector<engine::Plane> ShatterPlanes(int n) const;

  std::string typeName() const override { return "PimoSplitHelper"; }

 protected:
  void onCreate() override;
  void onDestroy() override;
  bool wantsFrameHooks() const override { return false; }
};

}  // namespace sprout
