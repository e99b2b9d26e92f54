/*
 * Holds mesh data on the CPU, loads it from JSON and uploads it for OpenGL drawing. Setters and
 * range writes change separate vertex, uv, colour, normal and per-submesh index lists, then call
 * Touch. Bind checks those lists against each other, packs them into one interleaved vertex buffer
 * and one shared index buffer when the GPU copy is stale, and leaves the vertex array bound.
 * DrawSubmesh then draws one slice of the index buffer, so it depends on a preceding successful
 * Bind. At least one submesh is kept, even in an empty mesh.
 */
#include "engine/render/Mesh.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/render/DrawVertex.h"
#include "engine/render/GlApi.h"
#include "engine/render/GraphicsDevice.h"

namespace engine {

// Runs in a fixed order: read the number lists, set vertices, uvs and colours, set triangles,
// validate, then derive bounds and normals. The first problem ends the load with an error naming
// the mesh, and the partly filled mesh is dropped.
Result<std::shared_ptr<Mesh>> Mesh::FromJson(const std::string& name, std::string_view text) {
  // With exceptions turned off, a syntax error yields a discarded value, which fails the is_object
  // test below just as a top-level array does.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return Fail(fmt::format("Mesh '{}': not a JSON object", name));
  auto mesh = std::make_shared<Mesh>(name);
  // Flattens a list of fixed-width entries into one run of floats. An absent key succeeds and
  // leaves the output empty, so each list is optional here.
  auto floats = [&](const char* key, size_t width, std::vector<float>& out) -> Status {
    if (!j.contains(key)) return Ok();
    const auto& list = j[key];
    if (!list.is_array()) return Fail(fmt::format("Mesh '{}': \"{}\" is not a list", name, key));
    for (const auto& item : list) {
      // The exact width keeps the flat list a multiple of it, which the regrouping loops below
      // count on. A colour of three numbers is refused, not given a default alpha.
      if (!item.is_array() || item.size() != width)
        return Fail(fmt::format("Mesh '{}': every \"{}\" entry needs {} numbers", name, key, width));
      for (const auto& n : item) {
        if (!n.is_number()) return Fail(fmt::format("Mesh '{}': \"{}\" holds a non-number", name, key));
        out.push_back(n.get<float>());
      }
    }
    return Ok();
  };
  std::vector<float> v, uv, c, n;
  for (auto [key, width, out] : {std::tuple{"vertices", size_t{3}, &v}, std::tuple{"uv", size_t{2}, &uv},
                                 std::tuple{"colors", size_t{4}, &c}, std::tuple{"normals", size_t{3}, &n}})
    if (Status s = floats(key, width, *out); !s) return Fail(s.error());
  std::vector<Vector3> vertices, normals;
  for (size_t i = 0; i + 2 < v.size(); i += 3) vertices.push_back({v[i], v[i + 1], v[i + 2]});
  for (size_t i = 0; i + 2 < n.size(); i += 3) normals.push_back({n[i], n[i + 1], n[i + 2]});
  std::vector<Vector2> uvs;
  for (size_t i = 0; i + 1 < uv.size(); i += 2) uvs.push_back({uv[i], uv[i + 1]});
  std::vector<Color> colors;
  for (size_t i = 0; i + 3 < c.size(); i += 4) colors.push_back({c[i], c[i + 1], c[i + 2], c[i + 3]});
  if (!mesh->SetVertices(std::move(vertices)))
    return Fail(fmt::format("Mesh '{}': more than {} vertices", name, kMaxVertices));
  mesh->SetUVs(std::move(uvs));
  mesh->SetColors(std::move(colors));
  auto indices = [&](const nlohmann::json& list, std::vector<int>& out) {
    if (!list.is_array()) return false;
    for (const auto& i : list) {
      if (!i.is_number_integer()) return false;
      out.push_back(i.get<int>());
    }
    return true;
  };
  std::vector<nlohmann::json> lists;
  // A "submeshes" array takes precedence over "triangles". If "submeshes" is present but is not an
  // array, "triangles" is used instead.
  if (j.contains("submeshes") && j["submeshes"].is_array())
    for (const auto& list : j["submeshes"]) lists.push_back(list);
  else if (j.contains("triangles"))
    lists.push_back(j["triangles"]);
  // With neither key the mesh still gets one submesh, with no indices.
  mesh->setSubMeshCount(static_cast<int>(std::max<size_t>(lists.size(), 1)));
  for (size_t s = 0; s < lists.size(); ++s) {
    std::vector<int> triangles;
    if (!indices(lists[s], triangles))
      return Fail(fmt::format("Mesh '{}': triangles are not a list of indices", name));
    // Bounds are left out here because one pass after validation covers all submeshes.
    mesh->SetTriangles(std::move(triangles), static_cast<int>(s), false);
  }
  if (Status valid = mesh->Validate(); !valid) return Fail(valid.error());
  mesh->RecalculateBounds();
  // Normals are computed only when the JSON gave none, and need the vertices and triangles already
  // in place.
  if (normals.empty())
    mesh->RecalculateNormals();
  else
    mesh->SetNormals(std::move(normals));
  return mesh;
}

// Calling front() is valid only because setSubMeshCount and Clear never leave the submesh list
// empty.
const std::vector<int>& Mesh::triangles() const { return submeshes_.front(); }

const std::vector<int>& Mesh::GetTriangles(int submesh) const {
  // Static, so the reference returned for an out-of-range submesh stays valid after the call.
  static const std::vector<int> none;
  return submesh >= 0 && submesh < subMeshCount() ? submeshes_[static_cast<size_t>(submesh)] : none;
}

// On too many vertices the old ones stay untouched. Success does not update bounds_; a caller that
// needs them current calls RecalculateBounds.
bool Mesh::SetVertices(std::vector<Vector3> vertices) {
  if (vertices.size() > static_cast<size_t>(kMaxVertices)) {
    Log::Error(fmt::format("Mesh '{}': {} vertices is more than {}", name(), vertices.size(), kMaxVertices));
    return false;
  }
  vertices_ = std::move(vertices);
  Touch();
  return true;
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
  uv_ = std::move(uv);
  Touch();
}

void Mesh::SetColors(std::vector<Color> colors) {
  colors_ = std::move(colors);
  Touch();
}

void Mesh::SetColors32(const std::vector<Color32>& colors) {
  colors_.clear();
  colors_.reserve(colors.size());
  for (Color32 c : colors) colors_.push_back(c.ToColor());
  Touch();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
  normals_ = std::move(normals);
  Touch();
}

namespace {

template <class T>
bool WriteRange(std::vector<T>& list, size_t first, std::span<const T> values, const std::string& mesh,
                const char* what) {
  // Comparing against the remaining room avoids overflow in first + size, and testing first
  // beforehand keeps the subtraction from wrapping. With 10 elements, 3 values from 8 are refused
  // because only 2 fit; nothing is written partially.
  if (first > list.size() || values.size() > list.size() - first) {
    Log::Error(fmt::format("Mesh '{}': writing {} {} from {} passes the end ({})", mesh, values.size(), what,
                           first, list.size()));
    return false;
  }
  std::copy(values.begin(), values.end(), list.begin() + static_cast<std::ptrdiff_t>(first));
  return true;
}

}  // namespace

bool Mesh::WriteVertices(size_t first, std::span<const Vector3> values) {
  if (!WriteRange(vertices_, first, values, name(), "vertices")) return false;
  Touch();
  return true;
}

bool Mesh::WriteUVs(size_t first, std::span<const Vector2> values) {
  if (!WriteRange(uv_, first, values, name(), "uvs")) return false;
  Touch();
  return true;
}

bool Mesh::WriteColors(size_t first, std::span<const Color> values) {
  if (!WriteRange(colors_, first, values, name(), "colours")) return false;
  Touch();
  return true;
}

void Mesh::setSubMeshCount(int count) {
  submeshes_.resize(static_cast<size_t>(std::max(count, 1)));
  Touch();
}

void Mesh::SetTriangles(std::vector<int> triangles, int submesh, bool calculateBounds) {
  if (submesh < 0) {
    Log::Error(fmt::format("Mesh '{}': submesh {} does not exist", name(), submesh));
    return;
  }
  // Grows the list on demand: setting submesh 3 on a mesh with one submesh makes four, with 1 and
  // 2 empty.
  if (submesh >= subMeshCount()) submeshes_.resize(static_cast<size_t>(submesh) + 1);
  submeshes_[static_cast<size_t>(submesh)] = std::move(triangles);
  if (calculateBounds) RecalculateBounds();
  Touch();
}

void Mesh::Clear() {
  vertices_.clear();
  uv_.clear();
  colors_.clear();
  normals_.clear();
  submeshes_.assign(1, {});
  bounds_ = {};
  Touch();
}

// Keeps an earlier validation result when vertex, uv and colour counts still match those recorded
// by Bind, so moving the points of a mesh does not rescan its indices. Going from 4 to 5 vertices
// makes the next Bind validate again.
void Mesh::ContentsChanged() {
  bool sameCounts = validatedCounts_[0] == vertices_.size() && validatedCounts_[1] == uv_.size() &&
                    validatedCounts_[2] == colors_.size();
  // Read before Touch, so the result does not depend on what Touch does to the flag.
  bool wasValidated = validated_;
  Touch();
  validated_ = wasValidated && sameCounts;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  Vector3 lo = vertices_.front(), hi = vertices_.front();
  for (Vector3 v : vertices_) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> normals(vertices_.size());
  for (const auto& list : submeshes_) {
    // The cross product is left unnormalized, so larger triangles weigh more in a shared vertex's
    // normal. Corners (0,0,0), (0,1,0), (1,0,0) give (0,0,-1).
    for (size_t i = 0; i + 2 < list.size(); i += 3) {
      int a = list[i], b = list[i + 1], c = list[i + 2];
      int count = static_cast<int>(vertices_.size());
      if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
      // Clockwise triangles face the viewer in left-handed space.
      Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  }
  for (auto& n : normals) n = n.normalized();
  normals_ = std::move(normals);
  Touch();
}

// Reports the first problem found. Uvs, colours and normals may each be absent, but otherwise need
// one entry per vertex: 3 uvs for 4 vertices fail.
Status Mesh::Validate() const {
  auto count = static_cast<long long>(vertices_.size());
  for (size_t s = 0; s < submeshes_.size(); ++s) {
    const auto& list = submeshes_[s];
    if (list.size() % 3 != 0)
      return Fail(
          fmt::format("Mesh '{}': submesh {} has {} indices, not a multiple of 3", name(), s, list.size()));
    for (int index : list)
      if (index < 0 || index >= count)
        return Fail(fmt::format("Mesh '{}': submesh {} indexes vertex {} of {}", name(), s, index, count));
  }
  auto matches = [&](size_t n) { return n == 0 || n == vertices_.size(); };
  if (!matches(uv_.size()) || !matches(colors_.size()) || !matches(normals_.size()))
    return Fail(
        fmt::format("Mesh '{}': uv, colour or normal count differs from the {} vertices", name(), count));
  return Ok();
}

bool Mesh::Bind() const {
  GraphicsDevice* device = GraphicsDevice::Usable("Mesh");
  if (!device) return false;
  // The outcome is cached, so a broken mesh logs its error once per validation, not on each draw.
  if (!validated_) {
    Status status = Validate();
    valid_ = status.ok();
    validated_ = true;
    validatedCounts_[0] = vertices_.size();
    validatedCounts_[1] = uv_.size();
    validatedCounts_[2] = colors_.size();
    if (!valid_) Log::Error(status.error() + "; it is not drawn");
  }
  if (!valid_ || vertices_.empty()) return false;
  if (!vertexArray_) {
    GLuint vao = 0, buffers[2] = {0, 0};
    glGenVertexArrays(1, &vao);
    glGenBuffers(2, buffers);
    vertexArray_ = GpuHandle(GpuObjectKind::VertexArray, vao);
    vertexBuffer_ = GpuHandle(GpuObjectKind::Buffer, buffers[0]);
    indexBuffer_ = GpuHandle(GpuObjectKind::Buffer, buffers[1]);
    // The vertex array must be bound first because it records the index buffer binding and the
    // attribute layout, and the layout refers to the array buffer bound at that moment.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    BindDrawVertexLayout();
    gpuStale_ = true;
  }
  glBindVertexArray(vertexArray_.get());
  if (gpuStale_) {
    std::vector<DrawVertex> packed(vertices_.size());
    for (size_t i = 0; i < packed.size(); ++i) {
      packed[i].position = vertices_[i];
      if (!uv_.empty()) packed[i].uv = uv_[i];
      if (!colors_.empty()) packed[i].color = colors_[i];
      if (!normals_.empty()) packed[i].normal = normals_[i];
    }
    std::vector<uint16_t> indices;
    submeshOffsets_.clear();
    for (const auto& list : submeshes_) {
      // Offsets are running totals with one extra at the end: submeshes of 6 and 3 indices give 0,
      // 6, 9, so a submesh's count is the next offset minus its own.
      submeshOffsets_.push_back(indices.size());
      // Indices stay relative to the whole vertex list, so no base vertex is added per submesh.
      // Narrowing to 16 bits preserves values up to 65535.
      for (int index : list) indices.push_back(static_cast<uint16_t>(index));
    }
    submeshOffsets_.push_back(indices.size());
    GLenum usage = dynamic_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(DrawVertex)), packed.data(),
                 usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                 indices.data(), usage);
    gpuStale_ = false;
  }
  return true;
}

// Uses the offsets of the last upload and the vertex array Bind left bound. An out-of-range or
// empty submesh draws nothing.
void Mesh::DrawSubmesh(int submesh) const {
  if (submesh < 0 || static_cast<size_t>(submesh) + 1 >= submeshOffsets_.size()) return;
  size_t first = submeshOffsets_[static_cast<size_t>(submesh)];
  size_t count = submeshOffsets_[static_cast<size_t>(submesh) + 1] - first;
  if (count == 0) return;
  // With an index buffer bound, the pointer argument is a byte offset into it: first index 6
  // becomes 12.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                 reinterpret_cast<void*>(first * sizeof(uint16_t)));
}

}  // namespace engine
