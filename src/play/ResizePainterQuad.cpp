/*
 * Builds a centred rectangle from the painter's layer size and shares the one mesh between display
 * and ray casts.
 */
#include "play/ResizePainterQuad.h"

#include "engine/physics3d/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/SceneObject.h"
#include "play/Painter.h"

namespace sprout {

void ResizePainterQuad::onStart() {
  auto* painter = sceneObject()->GetComponent<Painter>();
  auto* filter = sceneObject()->GetComponent<engine::MeshFilter>();
  // An existing mesh is kept, so a repeated start builds nothing.
  if (!painter || !filter || _mesh) return;
  // Half the width at 100 texels per unit: 1000 texels give x = 5, a quad 10 units wide.
  const float x = static_cast<float>(painter->renderTexWidth()) / 200;
  const float y = static_cast<float>(painter->renderTexHeight()) / 200;
  _mesh = std::make_shared<engine::Mesh>("painter quad");
  _mesh->SetVertices({{x, y, 0}, {x, -y, 0}, {-x, -y, 0}, {-x, y, 0}});
  _mesh->SetUVs({{1, 1}, {1, 0}, {0, 0}, {0, 1}});
  _mesh->SetTriangles({0, 1, 2, 2, 3, 0});
  _mesh->RecalculateBounds();
  _mesh->RecalculateNormals();
  filter->sharedMesh = _mesh;
  if (auto* collider = sceneObject()->GetComponent<engine::MeshCollider>()) collider->setSharedMesh(_mesh);
}

}  // namespace sprout
