// Triangle geometry: positions with optional uv, colours (floats, may exceed 1, or 8-bit) and
// normals, and one index list per submesh. The GPU copy is rebuilt on the next draw after any
// change, so dynamic meshes just set new arrays each frame.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Result.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/GpuHandle.h"

namespace engine {

class Mesh : public Asset {
 public:
  // 16-bit indices leave 65,535; a few are kept back as the engines of phones do.
  static constexpr int kMaxVertices = 65532;

  using Asset::Asset;

  // {"vertices": [[x,y,z]...], "uv": [[u,v]...], "colors": [[r,g,b,a]...], "normals": [...],
  //  "triangles": [i...] or "submeshes": [[i...]...]}; normals are computed when absent.
  static Result<std::shared_ptr<Mesh>> FromJson(const std::string& name, std::string_view text);

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  // Submesh 0.
  const std::vector<int>& triangles() const;
  const std::vector<int>& GetTriangles(int submesh) const;
  int subMeshCount() const { return static_cast<int>(submeshes_.size()); }

  // More than kMaxVertices is refused (logged) and leaves the mesh as it was.
  bool SetVertices(std::vector<Vector3> vertices);
  void SetUVs(std::vector<Vector2> uv);
  void SetColors(std::vector<Color> colors);
  void SetColors32(const std::vector<Color32>& colors);
  void SetNormals(std::vector<Vector3> normals);
  void SetTriangles(std::vector<int> triangles, int submesh = 0, bool calculateBounds = true);
  // Overwrite `values.size()` entries from `first` in place, so a mesh that changes a few
  // vertices at a time neither reallocates nor copies the rest. False (logged) when the range
  // passes the end of the list.
  bool WriteVertices(size_t first, std::span<const Vector3> values);
  bool WriteUVs(size_t first, std::span<const Vector2> values);
  bool WriteColors(size_t first, std::span<const Color> values);
  void setSubMeshCount(int count);
  // Whole-list setters for scripts (the checks are the Set* ones above; submesh 0 for triangles).
  void setVertices(std::vector<Vector3> vertices) { SetVertices(std::move(vertices)); }
  void setTriangles(std::vector<int> triangles) { SetTriangles(std::move(triangles)); }
  void Clear();
  // In-place rewrites for meshes rebuilt every frame, without copying the arrays: write through
  // these, then call ContentsChanged. Indices are checked again only when a count changed.
  std::vector<Vector3>& editVertices() { return vertices_; }
  std::vector<Vector2>& editUVs() { return uv_; }
  std::vector<Color>& editColors() { return colors_; }
  void ContentsChanged();

  const Bounds& bounds() const { return bounds_; }
  void setBounds(const Bounds& bounds) { bounds_ = bounds; }
  void RecalculateBounds();
  // Area-weighted face normals summed per vertex.
  void RecalculateNormals();
  void MarkDynamic() { dynamic_ = true; }
  // Grows with every change of the geometry, so that copies of it (colliders) know to rebuild.
  std::uint64_t version() const { return version_; }

  // Every index in range and every list a multiple of three; the error names the mesh.
  [[nodiscard]] Status Validate() const;

  // GPU side: binds the mesh's vertex array with current contents; false (logged once per change)
  // when the mesh is invalid or there is no device.
  bool Bind() const;
  // Index range of a submesh in the bound index buffer.
  void DrawSubmesh(int submesh) const;

 private:
  void Touch() {
    gpuStale_ = true;
    validated_ = false;
    ++version_;
  }

  std::vector<Vector3> vertices_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<Vector3> normals_;
  std::vector<std::vector<int>> submeshes_{{}};
  Bounds bounds_;
  bool dynamic_ = false;
  std::uint64_t version_ = 0;
  mutable bool gpuStale_ = true;
  mutable bool validated_ = false;
  mutable bool valid_ = false;
  mutable size_t validatedCounts_[3] = {0, 0, 0};
  mutable std::vector<size_t> submeshOffsets_;
  mutable GpuHandle vertexArray_;
  mutable GpuHandle vertexBuffer_;
  mutable GpuHandle indexBuffer_;
};

}  // namespace engine
