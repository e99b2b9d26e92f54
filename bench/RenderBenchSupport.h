// What the rendering benchmarks share: a quiet headless device and a small generated atlas.
#pragma once

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/render/DrawVertex.h"
#include "engine/render/GlApi.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace bench_support {

// Null when this machine cannot make one (the benchmark then skips).
inline std::unique_ptr<engine::GraphicsDevice> HeadlessDevice(int width, int height) {
  engine::Log::SetConsole(false);
  auto device = engine::GraphicsDevice::CreateHeadless(width, height);
  return device ? std::move(device).value() : nullptr;
}

inline std::shared_ptr<engine::Texture2D> GradientAtlas() {
  auto atlas = engine::Texture2D::Create(64, 64, engine::TextureFormat::RGBA8, "atlas");
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) atlas->SetPixel(x, y, engine::Color{x / 64.0f, y / 64.0f, 0.5f, 1});
  atlas->Apply();
  return atlas;
}

// The raw peer of a painter's stamp: one quad of `side` texels in the middle of a square `layer`,
// drawn with the pen's program and blend by glDrawArrays, its vertices uploaded each time as the
// immediate-mode path sends its quad each time.
class RawStamp {
 public:
  RawStamp(engine::GraphicsDevice& device, engine::Material& pen, engine::RenderTexture& layer, float side) {
    const float size = static_cast<float>(layer.width());
    device.BindTarget(&layer);
    glViewport(0, 0, layer.width(), layer.height());
    pen.SetPass();
    const GLuint program = pen.shader()->Program();
    const engine::Matrix4x4 mvp = engine::Matrix4x4::Ortho(0, size, size, 0, -1, 100);
    glUniformMatrix4fv(glGetUniformLocation(program, "u_MVP"), 1, GL_FALSE, mvp.data.data());
    const float a = size / 2 - side / 2, b = a + side;
    const engine::Color white{1, 1, 1, 1};
    const engine::DrawVertex quad[6] = {{{a, a, 0}, {0, 1}, white}, {{a, b, 0}, {0, 0}, white},
                                        {{b, b, 0}, {1, 0}, white}, {{a, a, 0}, {0, 1}, white},
                                        {{b, b, 0}, {1, 0}, white}, {{b, a, 0}, {1, 1}, white}};
    std::copy(std::begin(quad), std::end(quad), quad_);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    engine::BindDrawVertexLayout();
    device.InvalidateState();  // the raw calls above went around the device
  }
  ~RawStamp() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
  }
  RawStamp(const RawStamp&) = delete;
  RawStamp& operator=(const RawStamp&) = delete;

  void Draw() {
    glBufferData(GL_ARRAY_BUFFER, sizeof quad_, quad_, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }

 private:
  engine::DrawVertex quad_[6];
  GLuint vao_ = 0, vbo_ = 0;
};

// The checkers' peer: a plain loop sweeping discs of radius `r` every `step` along the samples,
// removing the points they cover from `left`.
inline void SweepByHand(std::vector<engine::Vector2>& left, const std::vector<engine::Vector2>& samples,
                        float step, float r) {
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const engine::Vector2 p = samples[i - 1], c = samples[i];
    const float dx = c.x - p.x, dy = c.y - p.y, d = std::sqrt(dx * dx + dy * dy);
    for (float s = 0; s < d; s += step) {
      const float cx = p.x + dx * s / d, cy = p.y + dy * s / d;
      std::size_t kept = 0;
      for (std::size_t k = 0; k < left.size(); ++k) {
        const float ex = left[k].x - cx, ey = left[k].y - cy;
        if (!(ex * ex + ey * ey < r * r)) left[kept++] = left[k];
      }
      left.resize(kept);
    }
  }
}

}  // namespace bench_support
