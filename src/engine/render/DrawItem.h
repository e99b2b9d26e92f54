#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/render/DrawVertex.h"
#include "engine/render/Material.h"

namespace engine {

class Mesh;
class Renderer;

// One thing a camera draws: a submesh of a mesh, or a sprite quad (four vertices of the list that
// batch with neighbours sharing material and texture).
struct DrawItem {
  Renderer* renderer = nullptr;
  const Material* material = nullptr;
  int queue = 2000;
  int sortingLayer = 0;  // drawing position of the sorting layer
  int sortingOrder = 0;
  float distance = 0;  // view-space depth of the renderer's centre
  uint32_t model = 0;  // index into the list's models; 0 is the identity (world-space vertices)
  // Sprite quads: bottom left, top left, top right, bottom right at firstVertex of the list.
  bool sprite = false;
  const Texture* texture = nullptr;
  uint32_t firstVertex = 0;
  // Meshes.
  const Mesh* mesh = nullptr;
  int submesh = 0;
  // Overrides merged for this draw, owned by the renderer and valid until its next collection;
  // null when there are none. Items stay trivially destructible, so a frame's list clears at once.
  const MaterialPropertyBlock* overrides = nullptr;
};

// What a camera collects in one render. Sprite vertices sit side by side in collection order and
// go to the GPU in one upload; batches draw them through index lists.
struct DrawList {
  std::vector<DrawItem> items;
  std::vector<DrawVertex> vertices;
  std::vector<Matrix4x4> models{Matrix4x4::identity};

  void Clear() {
    items.clear();
    vertices.clear();
    models.resize(1);
  }
  uint32_t AddModel(const Matrix4x4& m) {
    models.push_back(m);
    return static_cast<uint32_t>(models.size() - 1);
  }
};

}  // namespace engine
