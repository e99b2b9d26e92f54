// A closed UV sphere for the cutting tests.
#pragma once

#include <cmath>
#include <numbers>
#include <utility>

#include "play/MeshCutter.h"

namespace testing_support {

// A closed UV sphere, wound so that Cross(b - a, c - a) points out; a ring of vertices lies on
// the equator, so a cut there passes exactly through vertices.
inline sprout::MeshPiece SphereMesh(int rings, int segments, float r) {
  sprout::MeshPiece p;
  for (int i = 0; i <= rings; ++i) {
    const float theta = std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(rings);
    for (int j = 0; j <= segments; ++j) {
      const float phi = 2 * std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(segments);
      const engine::Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      p.vertices.push_back(n * r);
      p.normals.push_back(n);
      p.uv.push_back({static_cast<float>(j) / static_cast<float>(segments), static_cast<float>(i) / static_cast<float>(rings)});
    }
  }
  const int row = segments + 1;
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      const int a = i * row + j, b = a + 1, c = a + row, d = c + 1;
      if (i > 0) p.triangles.insert(p.triangles.end(), {a, b, c});
      if (i + 1 < rings) p.triangles.insert(p.triangles.end(), {b, d, c});
    }
  if (sprout::MeshCutter::SignedVolume(p) < 0)
    for (size_t t = 0; t < p.triangles.size(); t += 3) std::swap(p.triangles[t + 1], p.triangles[t + 2]);
  return p;
}

}  // namespace testing_support
