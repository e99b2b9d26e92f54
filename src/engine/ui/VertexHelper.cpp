/*
 * Collects the vertices and triangle indices of one mesh and hands them back as four-corner quads.
 * AddRect builds its corners and passes them to AddUIVertexQuad, whose index pattern FillQuads
 * later recognises and folds back into one quad. Clear empties both lists, so vertex indices start
 * again from zero.
 */
#include "engine/ui/VertexHelper.h"

#include "engine/core/Log.h"

namespace engine {

void VertexHelper::Clear() {
  vertices_.clear();
  indices_.clear();
}

void VertexHelper::AddVert(Vector3 position, Color color, Vector2 uv) {
  DrawVertex v;
  v.position = position;
  v.color = color;
  v.uv = uv;
  vertices_.push_back(v);
}

void VertexHelper::AddTriangle(int a, int b, int c) {
  // The check runs against the vertices added so far, so a triangle must come after its corners.
  // FillQuads reads vertices_ without a check of its own and relies on this one.
  int n = currentVertCount();
  if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
    static bool logged = false;
    if (!logged) Log::Error("VertexHelper: a triangle names a vertex that was not added; it is ignored");
    logged = true;
    return;
  }
  indices_.insert(indices_.end(), {a, b, c});
}

void VertexHelper::AddUIVertexQuad(const DrawVertex (&quad)[4]) {
  // Taken before the insert, while the count is still the index of the first new corner. With four
  // vertices present the indices become 4 5 6 6 7 4.
  int first = currentVertCount();
  vertices_.insert(vertices_.end(), std::begin(quad), std::end(quad));
  indices_.insert(indices_.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
}

void VertexHelper::AddRect(float x0, float y0, float x1, float y1, Vector2 uv0, Vector2 uv1, Color color) {
  DrawVertex q[4];
  q[0].position = {x0, y0, 0};
  q[0].uv = {uv0.x, uv0.y};
  q[1].position = {x0, y1, 0};
  q[1].uv = {uv0.x, uv1.y};
  q[2].position = {x1, y1, 0};
  q[2].uv = {uv1.x, uv1.y};
  q[3].position = {x1, y0, 0};
  q[3].uv = {uv1.x, uv0.y};
  for (DrawVertex& v : q) v.color = color;
  AddUIVertexQuad(q);
}

void VertexHelper::FillQuads(std::vector<DrawVertex>& out) const {
  const std::size_t n = indices_.size() / 3 * 3;
  for (std::size_t i = 0; i < n;) {
    // Indices 0 1 2 2 3 0 give the one quad 0 1 2 3; a lone 0 1 2 gives 0 1 2 2.
    int a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
    // The pair AddUIVertexQuad makes: (a b c) (c d a).
    if (i + 5 < n && indices_[i + 3] == c && indices_[i + 5] == a) {
      int d = indices_[i + 4];
      out.insert(out.end(), {vertices_[a], vertices_[b], vertices_[c], vertices_[d]});
      i += 6;
      continue;
    }
    out.insert(out.end(), {vertices_[a], vertices_[b], vertices_[c], vertices_[c]});
    i += 3;
  }
}

}  // namespace engine
