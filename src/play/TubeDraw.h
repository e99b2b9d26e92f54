// Draws a tube with the finger: keeps the offered points that are far enough apart, moves the two
// caps to the ends and hands the points to the TubeRenderer of its object.
#pragma once

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

namespace sprout {

class TubeRenderer;

class TubeDraw : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> p1;  // cap at the start
  engine::Handle<engine::SceneObject> p2;  // cap at the end
  std::vector<engine::Vector3> positions;  // accepted points, world space
  engine::Handle<TubeRenderer> tr;

  virtual void AddPoint(engine::Vector3 pos);
  virtual void AddFinish() {}

  std::string typeName() const override { return "PimoTube.TubeDraw"; }

 protected:
  void onCreate() override;
  float radiusOne() const;
  void rebuildTube();
  static void placeAt(const engine::Handle<engine::SceneObject>& cap, engine::Vector3 pos, bool show);
};

}  // namespace sprout
