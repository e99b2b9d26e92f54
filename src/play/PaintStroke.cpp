/*
 * Issues the draw calls for brush marks and for copies between layers. Stamp, StampPath and
 * VectorStroke choose no target and are meant to run inside IntoLayer, which supplies the layer
 * and a pixel projection. ClearTo, CopyLayer and ShowTexture activate a target themselves and
 * leave none active, so calling one inside an IntoLayer callback would take away the target of the
 * drawing that follows. StepColorCycle draws nothing and keeps its progress in the caller's
 * variables.
 */
#include "play/PaintStroke.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/render/Graphics.h"

namespace sprout {

using engine::Color;
using engine::GL;
using engine::RenderTexture;
using engine::Vector3;

bool PaintStroke::Overlaps(const engine::Rect& a, const engine::Rect& b) {
  return a.x + a.width > b.x && b.x + b.width > a.x && a.y + a.height > b.y && b.y + b.height > a.y;
}

void PaintStroke::Stamp(const PaintBrush& brush, Vector3 at) {
  if (!brush.stamp || !brush.material) return;
  const float bw = brush.brushScale * static_cast<float>(brush.stamp->width());
  const float bh = brush.brushScale * static_cast<float>(brush.stamp->height());
  engine::Graphics::DrawTexture({at.x - bw / 2, at.y - bh / 2, bw, bh}, brush.stamp, brush.material);
}

void PaintStroke::StampPath(const PaintBrush& brush, Vector3 from, Vector3 to,
                            const std::optional<engine::Rect>& canvas) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  // A segment without length stops here, before the divisions by d; a caller that wants a mark for
  // a resting position uses Stamp.
  if (!(d > 0) || !brush.stamp || !brush.material) return;
  const float bw = brush.brushScale * static_cast<float>(brush.stamp->width());
  const float bh = brush.brushScale * static_cast<float>(brush.stamp->height());
  // A 64 x 32 stamp at scale 1 with a damp of 0.25 gives a step of 8, so a segment 20 long is
  // stamped at 0, 8 and 16. A smaller damp means more draw calls per segment.
  const float step = std::fmin(bw, bh) * brush.drawLerpDamp;
  // A spacing that does not advance would never end; one stamp is what such a brush can give.
  const bool advances = step > 0 && std::isfinite(step);
  for (float s = 0; s < d; s += step) {
    const float cx = from.x + dx * s / d, cy = from.y + dy * s / d;
    const engine::Rect stamp{cx - bw / 2, cy - bh / 2, bw, bh};
    if (!canvas || Overlaps(stamp, *canvas))
      engine::Graphics::DrawTexture(stamp, brush.stamp, brush.material);
    if (!advances) break;
  }
}

void PaintStroke::VectorStroke(const PaintBrush& brush, Vector3 from, Vector3 to,
                               const std::optional<engine::Rect>& canvas) {
  const Vector3 delta = to - from;
  const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
  // Zero length would make the division for the band's normal fail, so a resting position draws
  // nothing in this mode.
  if (!(length > 0) || !brush.material) return;
  // Only the stamp's width counts; without a stamp, brushScale itself is the radius in pixels.
  const float r =
      brush.stamp ? brush.brushScale * static_cast<float>(brush.stamp->width()) * 0.5f : brush.brushScale;
  if (canvas && !Overlaps({to.x - r, to.y - r, r, r}, *canvas)) return;
  brush.material->SetPass(0);
  GL::Begin(GL::TRIANGLE_STRIP);
  GL::Color(brush.color);
  // All vertices sample the middle of the texture, so the outline comes from the geometry and not
  // from the stamp's picture.
  auto vertex = [](Vector3 p) {
    GL::TexCoord2(0.5f, 0.5f);
    GL::Vertex(p);
  };
  // Wedges of 0.2 radian run from -0.2 to 6.4, past a full turn, so the discs close without a gap.
  // Both discs share one strip; the triangles linking them have their corners in the two discs and
  // so stay within the stroke's rounded outline.
  for (float a = -0.2f; a < 6.28318f; a += 0.2f) {
    const Vector3 e1{r * std::sin(a), r * std::cos(a), 0};
    const Vector3 e2{r * std::sin(a + 0.2f), r * std::cos(a + 0.2f), 0};
    vertex({from.x, from.y, 0});
    vertex({from.x + e1.x, from.y + e1.y, 0});
    vertex({from.x + e2.x, from.y + e2.y, 0});
    vertex({to.x, to.y, 0});
    vertex({to.x + e1.x, to.y + e1.y, 0});
    vertex({to.x + e2.x, to.y + e2.y, 0});
  }
  GL::End();
  GL::Begin(GL::QUADS);
  GL::Color(brush.color);
  const float inv = 1.0f / length;
  // The direction turned by a right angle and scaled to the radius: delta (3, 4) with r = 10 gives
  // (-8, 6). The four corners below go round the band in order, which keeps the quad from crossing
  // itself.
  const Vector3 n{-delta.y * inv * r, delta.x * inv * r, 0};
  vertex(from + n);
  vertex(from - n);
  vertex(to - n);
  vertex(to + n);
  GL::End();
}

void PaintStroke::StepColorCycle(const std::vector<Color>& colors, float changeRate, int& index, float& time,
                                 Color& penColor) {
  // With fewer than two colours there is nothing to cycle, and the pen colour stays as it is.
  if (colors.size() < 2) return;
  // The list may have been shortened since the last step, so the stored index is checked before
  // use.
  if (index < 0 || index >= static_cast<int>(colors.size())) index = 0;
  const float k = static_cast<float>(engine::Engine::Require().time().deltaTime) * changeRate;
  // Blends from the present colour, not from the previous list entry, so the change slows as it
  // nears the target: with k = 0.1 each step covers a tenth of what remains.
  penColor = Color::Lerp(penColor, colors[index], k);
  time += k;
  if (time > 1) {
    // The part beyond 1 is dropped, not carried over to the next colour.
    time = 0;
    index = (index + 1) % static_cast<int>(colors.size());
  }
}

std::shared_ptr<RenderTexture> PaintStroke::MakeLayer(int width, int height, bool mipmap,
                                                      engine::FilterMode filter) {
  auto layer = RenderTexture::Create(width, height, 0, engine::RenderTextureFormat::ARGB32);
  if (!layer) return nullptr;
  layer->filterMode = filter;
  layer->useMipMap = mipmap;
  return layer;
}

void PaintStroke::ClearTo(const std::shared_ptr<RenderTexture>& target, Color color) {
  RenderTexture::SetActive(target);
  // Clears whichever target is active, so the layer has to be activated first.
  GL::Clear(true, true, color);
  RenderTexture::SetActive(nullptr);
}

void PaintStroke::CopyLayer(const std::shared_ptr<RenderTexture>& rt,
                            const std::shared_ptr<RenderTexture>& otherRt,
                            const std::shared_ptr<engine::Material>& material) {
  if (!rt || !otherRt) return;
  // The projection takes the source's size, so the quad fills it whatever the size of otherRt.
  const float w = static_cast<float>(rt->width()), h = static_cast<float>(rt->height());
  IntoLayer(otherRt, w, h, [&] { engine::Graphics::DrawTexture({0, 0, w, h}, rt, material); });
}

void PaintStroke::ShowTexture(const std::shared_ptr<engine::Texture>& texture,
                              const std::shared_ptr<RenderTexture>& layer) {
  if (!layer || !texture) return;
  engine::Graphics::Blit(texture, layer);
  // Releases the layer so that later drawing does not land in it.
  RenderTexture::SetActive(nullptr);
}

}  // namespace sprout
