// The mesh a UI graphic fills: vertices and triangles in the graphic's local space. Canvases draw
// quads, so the result is read back as quads (a lone triangle becomes a quad with its last corner
// repeated).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/DrawVertex.h"

namespace engine {

class VertexHelper {
 public:
  void Clear();
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }

  void AddVert(Vector3 position, Color color, Vector2 uv);
  // Indices of vertices added before; out-of-range indices are ignored (and logged once).
  void AddTriangle(int a, int b, int c);
  // Corners in order (bottom left, top left, top right, bottom right for a rectangle).
  void AddUIVertexQuad(const DrawVertex (&quad)[4]);
  void AddRect(float x0, float y0, float x1, float y1, Vector2 uv0, Vector2 uv1, Color color = Color::white);

  const std::vector<DrawVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  // Appends the triangles as quads.
  void FillQuads(std::vector<DrawVertex>& out) const;

 private:
  std::vector<DrawVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
