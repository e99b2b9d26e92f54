// A tube swept along a centre line: one ring of `_sides` vertices per point, the rings joined by
// quads. Rebuilt whenever the points change and every frame while active, since the drawing
// components move the points under it.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class MeshFilter;
class MeshRenderer;
}  // namespace engine

namespace sprout {

class TubeRenderer : public engine::Component {
 public:
  std::vector<engine::Vector3> _positions;  // local space
  int _sides = 0;
  float _radiusOne = 0;
  float _radiusTwo = 0;
  bool _useTwoRadii = false;

  void SetPositions(std::vector<engine::Vector3> positions);
  float radius() const { return _radiusOne; }
  void setRadius(float r) { _radiusOne = r; }
  std::shared_ptr<engine::Material> material() const;
  void setMaterial(std::shared_ptr<engine::Material> material);

  // Builds the mesh from the current points (the creation hook made the mesh).
  void RebuildMesh();
  const std::shared_ptr<engine::Mesh>& mesh() const { return _mesh; }

  std::string typeName() const override { return "PimoTube.TubeRenderer"; }

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onUpdate() override;

 private:
  void rebuildTopology(int rings);
  engine::Bounds placeRings();

  std::vector<engine::Vector3> _vertices;
  std::vector<engine::Vector3> _normals;
  std::vector<float> _cos, _sin;  // per side, for the current side count
  std::vector<int> _triangles;
  std::vector<engine::Vector2> _uv;
  std::shared_ptr<engine::Mesh> _mesh;
  engine::Handle<engine::MeshFilter> _meshFilter;
  engine::Handle<engine::MeshRenderer> _meshRenderer;
};

}  // namespace sprout
