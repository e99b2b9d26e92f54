// Immediate-mode drawing for the play components: a matrix stack, Begin/End batches of vertices and
// clears, all run at once on the active render texture (or the screen) with the material of the
// last SetPass. Works at any time: from per-frame hooks, Lua or inside a camera's render.
#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/DrawVertex.h"
#include "engine/render/GraphicsDevice.h"

namespace engine {

class GL {
 public:
  static constexpr PrimitiveMode QUADS = PrimitiveMode::Quads;
  static constexpr PrimitiveMode TRIANGLES = PrimitiveMode::Triangles;
  static constexpr PrimitiveMode TRIANGLE_STRIP = PrimitiveMode::TriangleStrip;
  static constexpr PrimitiveMode LINES = PrimitiveMode::Lines;
  static constexpr PrimitiveMode LINE_STRIP = PrimitiveMode::LineStrip;

  static void PushMatrix();
  static void PopMatrix();  // an unbalanced pop is logged and ignored
  static void LoadIdentity();
  // x and y in 0..1 across the target, z in -1..100.
  static void LoadOrtho();
  // Pixels of the active target: left 0, right width, bottom height, top 0.
  static void LoadPixelMatrix();
  static void LoadPixelMatrix(float left, float right, float bottom, float top);
  static void LoadProjectionMatrix(const Matrix4x4& projection);
  static void MultMatrix(const Matrix4x4& m);
  static Matrix4x4 modelview();
  static void setModelview(const Matrix4x4& m);
  static Matrix4x4 projection();
  static void Viewport(const Rect& pixels);

  static void Begin(PrimitiveMode mode);
  static void Vertex3(float x, float y, float z);
  static void Vertex(Vector3 v) { Vertex3(v.x, v.y, v.z); }
  static void TexCoord2(float u, float v);
  static void TexCoord(Vector3 uv) { TexCoord2(uv.x, uv.y); }
  static void Color(engine::Color color);
  static void End();

  // Clears the active target.
  static void Clear(bool clearDepth, bool clearColor, engine::Color color, float depth = 1.0f);
  static void Flush() {}
};

}  // namespace engine
