#pragma once

#include <memory>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/render/DrawVertex.h"
#include "engine/render/Material.h"

namespace engine {

class Mesh;
class Renderer;

// One thing a camera draws: a submesh of a mesh, or a sprite quad (four world-space vertices that
// batch with neighbours sharing material and texture).
struct DrawItem {
  Renderer* renderer = nullptr;
  const Material* material = nullptr;
  int queue = 2000;
  int sortingLayer = 0;  // drawing position of the sorting layer
  int sortingOrder = 0;
  float distance = 0;  // view-space depth of the renderer's centre
  Matrix4x4 model = Matrix4x4::identity;
  // Sprite quads.
  bool sprite = false;
  const Texture* texture = nullptr;
  DrawVertex quad[4];
  // Meshes.
  const Mesh* mesh = nullptr;
  int submesh = 0;
  // Overrides merged for this draw, owned by the renderer and valid until its next collection;
  // null when there are none. Items stay trivially destructible, so a frame's list clears at once.
  const MaterialPropertyBlock* overrides = nullptr;
};

}  // namespace engine
