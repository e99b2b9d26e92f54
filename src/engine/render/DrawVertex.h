#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// The vertex every engine draw submits. Colours are floats so they may exceed 1.
struct DrawVertex {
  Vector3 position;
  Vector2 uv;
  Color color = Color::white;
  Vector3 normal{0, 0, -1};
};

// Attribute locations bound before every program links; the names are the shader contract.
enum VertexAttribute : unsigned { kAttribPosition = 0, kAttribUv = 1, kAttribColor = 2, kAttribNormal = 3 };

// Points the bound vertex array's attributes at DrawVertex fields of the bound array buffer.
void BindDrawVertexLayout();

}  // namespace engine
