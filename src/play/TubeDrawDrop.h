// A tube that hangs from the finger like a soft string: every accepted point gets a link (a copy
// of `_newRigit`) spring-joined to the previous ones and to the held base; the points follow the
// links each frame, and AddFinish lets the whole chain fall.
#pragma once

#include <vector>

#include "engine/physics3d/SpringJoint.h"
#include "play/TubeDraw.h"

namespace sprout {

class TubeDrawDrop : public TubeDraw {
 public:
  // Only the newest links are read back each frame, so a long tube costs the same as a short one.
  static constexpr int kMaxFollowedLinks = 40;

  engine::Handle<engine::SceneObject> _baseRigit;
  engine::Handle<engine::SceneObject> _newRigit;
  std::vector<engine::Handle<engine::SpringJoint>> _newRigitList;
  bool _finishUpdateLast = false;

  void AddPoint(engine::Vector3 pos) override;
  void AddFinish() override;

  std::string typeName() const override { return "PimoTube.TubeDrawDrop"; }

 protected:
  void onUpdate() override;
  void onDisable() override;

 private:
  void createLink();
};

}  // namespace sprout
