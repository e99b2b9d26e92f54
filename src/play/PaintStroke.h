// The stroke drawing the painters share: the stamp path, the vector stroke (two discs joined by a
// band), the colour cycle and the copies between layers. Every call draws into whatever layer is
// active under the current projection; IntoLayer sets both up and puts them back.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/GL.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"

namespace sprout {

// The pen as one segment sees it.
struct PaintBrush {
  std::shared_ptr<engine::Material> material;  // blends the stamp or the geometry into the layer
  std::shared_ptr<engine::Texture> stamp;
  float brushScale = 1;
  float drawLerpDamp = 0.02f;
  engine::Color color{1, 1, 1, 1};  // vertex colour of the vector stroke
};

class PaintStroke {
 public:
  // Blend factors by the engine's numbering.
  static constexpr float kZero = 0, kOne = 1, kSrcAlpha = 5, kOneMinusSrcAlpha = 10;

  // Stamps from `from` towards `to` every min(brush side) x drawLerpDamp; the stamp at `to` is the
  // next segment's first. With a canvas, stamps that do not overlap it are skipped.
  static void StampPath(const PaintBrush& brush, engine::Vector3 from, engine::Vector3 to,
                        const std::optional<engine::Rect>& canvas);
  // One stamp of the brush's size centred on `at`.
  static void Stamp(const PaintBrush& brush, engine::Vector3 at);
  // Discs at both ends joined by a band; with a canvas, nothing when the test square at `to`
  // misses it.
  static void VectorStroke(const PaintBrush& brush, engine::Vector3 from, engine::Vector3 to,
                           const std::optional<engine::Rect>& canvas);
  // Strictly overlapping: a shared edge does not count.
  static bool Overlaps(const engine::Rect& a, const engine::Rect& b);

  // One step towards colors[index]; past a whole step the next colour is the target.
  static void StepColorCycle(const std::vector<engine::Color>& colors, float changeRate, int& index,
                             float& time, engine::Color& penColor);

  // A paint layer of 32-bit ARGB without depth.
  static std::shared_ptr<engine::RenderTexture> MakeLayer(int width, int height, bool mipmap,
                                                          engine::FilterMode filter);
  static void ClearTo(const std::shared_ptr<engine::RenderTexture>& target, engine::Color color);
  // The whole of `rt` into `otherRt` through `material`, under the pixel projection of `rt`.
  static void CopyLayer(const std::shared_ptr<engine::RenderTexture>& rt,
                        const std::shared_ptr<engine::RenderTexture>& otherRt,
                        const std::shared_ptr<engine::Material>& material);
  // `texture` over the whole of `layer`.
  static void ShowTexture(const std::shared_ptr<engine::Texture>& texture,
                          const std::shared_ptr<engine::RenderTexture>& layer);

  // Draws into `target` under a pixel projection of width x height, then leaves no target active
  // and the projection as it was.
  template <class F>
  static void IntoLayer(const std::shared_ptr<engine::RenderTexture>& target, float width, float height,
                        F&& draw) {
    engine::GL::PushMatrix();
    engine::GL::LoadPixelMatrix(0, width, height, 0);
    engine::RenderTexture::SetActive(target);
    draw();
    engine::RenderTexture::SetActive(nullptr);
    engine::GL::PopMatrix();
  }
};

}  // namespace sprout
