/*
 * Publishes the tube components to the reflection registry, so that their fields, properties and
 * methods can be reached by name. Each entry ties a name to a member pointer, and the doc call
 * after it describes that entry.
 */
#include "play/TubeTypes.h"

#include "engine/reflect/Registry.h"
#include "play/TubeDraw.h"
#include "play/TubeDrawDrop.h"
#include "play/TubeRenderer.h"

namespace sprout {

// TubeDraw is registered ahead of TubeDrawDrop, which names it as its base. The name strings
// repeat what typeName() returns in TubeRenderer and TubeDrawDrop, so a rename has to touch both
// places.
void RegisterTubeTypes(engine::Registry& r) {
  // Writing a field only stores the value, and the mesh follows at the component's next update;
  // SetPositions rebuilds before it returns. The radius property and _radiusOne are the same
  // storage.
  r.cls<TubeRenderer>("PimoTube.TubeRenderer")
      .doc("A tube mesh swept along a centre line, one ring of vertices per point.")
      .base<engine::Component>()
      .field("_positions", &TubeRenderer::_positions)
      .doc("The centre line, in the object's local space.")
      .field("_sides", &TubeRenderer::_sides)
      .doc("Vertices per ring; fewer than 3 builds no tube.")
      .field("_radiusOne", &TubeRenderer::_radiusOne)
      .doc("The radius (at the first point with _useTwoRadii).")
      .field("_radiusTwo", &TubeRenderer::_radiusTwo)
      .doc("The radius at the last point with _useTwoRadii.")
      .field("_useTwoRadii", &TubeRenderer::_useTwoRadii)
      .doc("Taper linearly from _radiusOne to _radiusTwo.")
      .property("radius", &TubeRenderer::radius, &TubeRenderer::setRadius)
      .doc("_radiusOne.")
      .property("material", &TubeRenderer::material, &TubeRenderer::setMaterial)
      .doc("The material of the tube's mesh renderer.")
      .method("SetPositions", &TubeRenderer::SetPositions)
      .doc("Replaces the centre line and rebuilds the mesh.");
  r.cls<TubeDraw>("PimoTube.TubeDraw")
      .doc("Draws a tube through the offered points that are farther than the radius apart, with caps at the ends.")
      .base<engine::Component>()
      .field("p1", &TubeDraw::p1)
      .doc("The cap at the first point.")
      .field("p2", &TubeDraw::p2)
      .doc("The cap at the last point.")
      .field("positions", &TubeDraw::positions)
      .doc("The accepted points, world space.")
      .method("AddPoint", &TubeDraw::AddPoint)
      .doc("Offers a world point to the stroke.")
      .method("AddFinish", &TubeDraw::AddFinish)
      .doc("Ends the stroke (the hanging tube falls).");
  // AddPoint and AddFinish are not listed again: the pointers registered for TubeDraw call virtual
  // methods, so a TubeDrawDrop object runs its own overrides.
  r.cls<TubeDrawDrop>("PimoTube.TubeDrawDrop")
      .doc("A tube hanging from the finger: each point a spring-joined link; AddFinish lets the chain fall.")
      .base<TubeDraw>()
      .field("_baseRigit", &TubeDrawDrop::_baseRigit)
      .doc("The held body that follows the finger; the newest link hangs from it.")
      .field("_newRigit", &TubeDrawDrop::_newRigit)
      .doc("The link template: an object with a Rigidbody and a SpringJoint.")
      .field("_newRigitList", &TubeDrawDrop::_newRigitList)
      .doc("The links' spring joints, oldest first.")
      .field("_finishUpdateLast", &TubeDrawDrop::_finishUpdateLast)
      .doc("Whether AddFinish has been called.");
}

}  // namespace sprout
