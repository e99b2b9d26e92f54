/*
 * Cuts indexed triangle meshes along planes and closes the openings. Cut passes every piece
 * through Split for one distinct plane after another, the results of one plane being the input of
 * the next. Split measures all vertices against the plane, lets two PieceBuilders collect the
 * triangles of either side, and keeps one segment for each triangle that crosses. Those segments
 * are grouped into outlines and fanned into caps on both sides. SignedVolume serves there to
 * detect slivers and the winding.
 */
#include "play/MeshCutter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>
#include <unordered_map>

#include "engine/render/Mesh.h"

namespace sprout {

using engine::Plane;
using engine::Vector2;
using engine::Vector3;

namespace {

struct CutSegment {
  Vector3 a, b;
};

// Builds one side of a split, sharing vertices between the triangles it receives.
class PieceBuilder {
 public:
  PieceBuilder(const MeshPiece& source, const std::vector<float>& distance)
      : source_(source), distance_(distance) {}

  // Copies a source vertex on first use and returns the same new index afterwards, so triangles
  // that shared it still do.
  int vertex(int i) {
    auto [it, added] = kept_.try_emplace(i, 0);
    if (added) it->second = push(source_.vertices[i], source_.normals[i], source_.uv[i]);
    return it->second;
  }

  // The crossing of edge (i, j): interpolated from the lexicographically smaller end, so the two
  // triangles sharing the edge (even through split vertices) agree on the point to the last bit.
  int crossing(int i, int j) {
    auto key = std::minmax(i, j);
    auto [it, added] = crossings_.try_emplace(key, 0);
    if (added) {
      int lo = i, hi = j;
      if (less(source_.vertices[hi], source_.vertices[lo])) std::swap(lo, hi);
      // The ends must lie on different sides, one at 0 or more and one below, so the divisor
      // cannot be 0. Distances 1 and -3 give t = 1 / 4.
      const float t = distance_[lo] / (distance_[lo] - distance_[hi]);
      it->second = push(Vector3::LerpUnclamped(source_.vertices[lo], source_.vertices[hi], t),
                        Vector3::LerpUnclamped(source_.normals[lo], source_.normals[hi], t).normalized(),
                        Vector2::LerpUnclamped(source_.uv[lo], source_.uv[hi], t));
    }
    return it->second;
  }

  int push(Vector3 p, Vector3 n, Vector2 uv) {
    out.vertices.push_back(p);
    out.normals.push_back(n);
    out.uv.push_back(uv);
    return static_cast<int>(out.vertices.size()) - 1;
  }

  void triangle(int a, int b, int c) {
    out.triangles.insert(out.triangles.end(), {a, b, c});
  }

  static bool less(Vector3 a, Vector3 b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); }

  MeshPiece out;

 private:
  const MeshPiece& source_;
  const std::vector<float>& distance_;
  std::unordered_map<int, int> kept_;
  // Keyed by the smaller and then the larger source index, so both directions of an edge find one
  // vertex.
  std::map<std::pair<int, int>, int> crossings_;
};

// Groups the cut segments into connected outlines by their (rounded) end points.
std::vector<std::vector<CutSegment>> outlines(const std::vector<CutSegment>& segments) {
  using Key = std::tuple<long long, long long, long long>;
  // Scaled by 1e5 and rounded, 0.123456 becomes 12346, so ends that differ only by rounding errors
  // usually share a key.
  auto keyOf = [](Vector3 p) {
    constexpr double kGrid = 1e5;
    return Key{std::llround(p.x * kGrid), std::llround(p.y * kGrid), std::llround(p.z * kGrid)};
  };
  std::map<Key, int> ids;
  std::vector<int> parent;
  auto idOf = [&](Vector3 p) {
    auto [it, added] = ids.try_emplace(keyOf(p), static_cast<int>(parent.size()));
    if (added) parent.push_back(it->second);
    return it->second;
  };
  auto root = [&](int x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  std::vector<std::pair<int, int>> ends;
  for (const CutSegment& s : segments) {
    const int a = idOf(s.a), b = idOf(s.b);
    parent[root(a)] = root(b);
    ends.emplace_back(a, b);
  }
  std::map<int, std::vector<CutSegment>> groups;
  // Grouping waits until all segments are joined, because a later one can still change a root.
  for (size_t i = 0; i < segments.size(); ++i) groups[root(ends[i].first)].push_back(segments[i]);
  std::vector<std::vector<CutSegment>> out;
  for (auto& [id, group] : groups) out.push_back(std::move(group));
  return out;
}

// Fans each outline from its centre; each triangle is turned to face `outward`. Exact for
// outlines that are star-shaped around their centre (the sections of convex or near-convex shapes).
void cap(PieceBuilder& piece, const std::vector<CutSegment>& segments, const Plane& plane, Vector3 outward,
         float orientation) {
  // Two axes within the plane give the cap its uv. For a nearly vertical normal the cross product
  // with up would shrink towards zero, so x takes its place.
  Vector3 u = Vector3::Cross(plane.normal, std::abs(plane.normal.y) < 0.9f ? Vector3::up : Vector3{1, 0, 0});
  u = u.normalized();
  const Vector3 w = Vector3::Cross(plane.normal, u);
  auto uvOf = [&](Vector3 p) { return Vector2{Vector3::Dot(p, u), Vector3::Dot(p, w)}; };
  for (const auto& outline : outlines(segments)) {
    Vector3 centre;
    for (const CutSegment& s : outline) centre += s.a + s.b;
    centre /= static_cast<float>(outline.size() * 2);
    const int c = piece.push(centre, outward, uvOf(centre));
    for (const CutSegment& s : outline) {
      Vector3 a = s.a, b = s.b;
      const Vector3 n = Vector3::Cross(a - centre, b - centre);
      if (n.sqrMagnitude() < 1e-20f) continue;
      // A source wound inside out has orientation -1, which reverses the test so that the cap is
      // wound like the rest of its piece.
      if (Vector3::Dot(n, outward) * orientation < 0) std::swap(a, b);
      // Cap corners are new vertices, as those of the cut surface at the same place carry their
      // own normals and uv.
      piece.triangle(c, piece.push(a, outward, uvOf(a)), piece.push(b, outward, uvOf(b)));
    }
  }
}

// Walks the edges in order, keeping wanted corners and adding crossings, which preserves the
// winding. With distances 1, -1, -1 the positive side gets one corner and two crossings, the
// negative side two of each: four points, the most a triangle can give.
void clipTriangle(const int (&corner)[3], const std::vector<float>& d, bool keepPositive, PieceBuilder& piece) {
  int polygon[4];
  int count = 0;
  for (int k = 0; k < 3; ++k) {
    const int i = corner[k], j = corner[(k + 1) % 3];
    const bool inI = (d[i] >= 0) == keepPositive, inJ = (d[j] >= 0) == keepPositive;
    if (inI) polygon[count++] = piece.vertex(i);
    if (inI != inJ) polygon[count++] = piece.crossing(i, j);
  }
  for (int k = 1; k + 1 < count; ++k) piece.triangle(polygon[0], polygon[k], polygon[k + 1]);
}

}  // namespace

MeshPiece MeshCutter::FromMesh(const engine::Mesh& mesh) {
  MeshPiece p;
  p.vertices = mesh.vertices();
  const size_t n = p.vertices.size();
  // An array of the wrong length is replaced with default values, since the builder reads all
  // three with one index.
  p.normals = mesh.normals().size() == n ? mesh.normals() : std::vector<Vector3>(n);
  p.uv = mesh.uv().size() == n ? mesh.uv() : std::vector<Vector2>(n);
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const auto& t = mesh.GetTriangles(s);
    // Leftover indices are dropped (6 of 8 are copied) so the next submesh starts on a whole
    // triangle.
    p.triangles.insert(p.triangles.end(), t.begin(), t.end() - static_cast<long>(t.size() % 3));
  }
  return p;
}

std::shared_ptr<engine::Mesh> MeshCutter::ToMesh(const MeshPiece& piece, const std::string& name) {
  auto mesh = std::make_shared<engine::Mesh>(name);
  mesh->SetVertices(piece.vertices);
  mesh->SetNormals(piece.normals);
  mesh->SetUVs(piece.uv);
  mesh->SetTriangles(piece.triangles);
  return mesh;
}

// Adds the signed tetrahedra between the origin and each triangle; on a closed mesh the parts
// outside it cancel. The face (1,0,0), (0,1,0), (0,0,1) adds 1, which is 1/6 after the division.
double MeshCutter::SignedVolume(const MeshPiece& piece) {
  double v = 0;
  const auto& p = piece.vertices;
  for (size_t t = 0; t + 2 < piece.triangles.size(); t += 3) {
    const Vector3 a = p[piece.triangles[t]], b = p[piece.triangles[t + 1]], c = p[piece.triangles[t + 2]];
    v += Vector3::Dot(a, Vector3::Cross(b, c));
  }
  return v / 6;
}

std::array<MeshPiece, 2> MeshCutter::Split(const MeshPiece& piece, const Plane& plane) {
  std::vector<float> d(piece.vertices.size());
  for (size_t i = 0; i < d.size(); ++i) d[i] = plane.GetDistanceToPoint(piece.vertices[i]);
  PieceBuilder above(piece, d), below(piece, d);
  std::vector<CutSegment> segments;
  for (size_t t = 0; t + 2 < piece.triangles.size(); t += 3) {
    const int corner[3] = {piece.triangles[t], piece.triangles[t + 1], piece.triangles[t + 2]};
    const int positive = (d[corner[0]] >= 0) + (d[corner[1]] >= 0) + (d[corner[2]] >= 0);
    if (positive == 3) {
      above.triangle(above.vertex(corner[0]), above.vertex(corner[1]), above.vertex(corner[2]));
      continue;
    }
    if (positive == 0) {
      below.triangle(below.vertex(corner[0]), below.vertex(corner[1]), below.vertex(corner[2]));
      continue;
    }
    clipTriangle(corner, d, true, above);
    clipTriangle(corner, d, false, below);
    Vector3 ends[2];
    int found = 0;
    for (int k = 0; k < 3; ++k) {
      const int i = corner[k], j = corner[(k + 1) % 3];
      // With one or two positive corners exactly two edges change sides, so both ends get set. The
      // crossings already exist from clipTriangle and are only looked up.
      if ((d[i] >= 0) != (d[j] >= 0)) ends[found++] = above.out.vertices[above.crossing(i, j)];
    }
    segments.push_back({ends[0], ends[1]});
  }
  if (!above.out.empty() && !below.out.empty()) {
    const double volume = SignedVolume(piece);
    // A plane grazing the piece (within rounding of a vertex or a cap) would leave a sliver.
    const double sliver = std::abs(volume) * 1e-7;
    if (std::abs(SignedVolume(above.out)) + std::abs(SignedVolume(below.out)) < 2 * sliver ||
        std::abs(SignedVolume(above.out)) < sliver || std::abs(SignedVolume(below.out)) < sliver) {
      // The uncut piece is returned and the clipped halves are discarded; equal triangle counts go
      // to the normal's side.
      const bool mostlyAbove = above.out.triangles.size() >= below.out.triangles.size();
      return mostlyAbove ? std::array<MeshPiece, 2>{piece, MeshPiece{}} : std::array<MeshPiece, 2>{MeshPiece{}, piece};
    }
    const float orientation = volume < 0 ? -1.0f : 1.0f;
    // The normal points into the upper piece, so its cap faces the other way.
    cap(above, segments, plane, -plane.normal, orientation);
    cap(below, segments, plane, plane.normal, orientation);
  }
  return {std::move(above.out), std::move(below.out)};
}

namespace {

// The normals must point the same way; if they have unit length, a tilt of about 0.08 degrees
// still passes.
bool samePlane(const Plane& a, const Plane& b) {
  return Vector3::Dot(a.normal, b.normal) > 1 - 1e-6f && std::abs(a.distance - b.distance) < 1e-5f;
}

}  // namespace

std::vector<MeshPiece> MeshCutter::Cut(const MeshPiece& piece, const std::vector<Plane>& planes) {
  std::vector<MeshPiece> pieces{piece};
  std::vector<Plane> done;
  for (const Plane& plane : planes) {
    // A plane cut again would only find its own caps, lying on it within rounding.
    if (std::any_of(done.begin(), done.end(), [&](const Plane& p) { return samePlane(p, plane); })) continue;
    done.push_back(plane);
    // Collected apart so that a piece made by this plane is not cut by it again.
    std::vector<MeshPiece> next;
    for (const MeshPiece& p : pieces)
      for (MeshPiece& side : Split(p, plane))
        if (!side.empty()) next.push_back(std::move(side));
    pieces = std::move(next);
  }
  return pieces;
}

}  // namespace sprout
