#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawItem.h"
#include "engine/render/SortingLayer.h"

namespace engine {

SpriteRenderer::SpriteRenderer() { sharedMaterials_.push_back(DefaultMaterial()); }

std::shared_ptr<Material> SpriteRenderer::DefaultMaterial() {
  static std::shared_ptr<Material> material =
      Material::Create(Shader::Find(BuiltinShaders::kSprite), "Sprite default");
  return material;
}

void SpriteRenderer::AddOwnProperties(MaterialPropertyBlock& block) const {
  if (sprite_ && sprite_->texture()) block.SetTexture(Material::kMainTexture, sprite_->texture());
}

void SpriteRenderer::LocalCorners(Vector3 (&corners)[4]) const {
  const Rect& r = sprite_->rect();
  Vector2 pivot = sprite_->pivotPixels();
  float ppu = sprite_->pixelsPerUnit();
  float x0 = -pivot.x / ppu, x1 = (r.width - pivot.x) / ppu;
  float y0 = -pivot.y / ppu, y1 = (r.height - pivot.y) / ppu;
  corners[0] = {x0, y0, 0};
  corners[1] = {x0, y1, 0};
  corners[2] = {x1, y1, 0};
  corners[3] = {x1, y0, 0};
  // Flipping mirrors the quad through the pivot; the texture goes with the corners.
  for (Vector3& c : corners) {
    if (flipX) c.x = -c.x;
    if (flipY) c.y = -c.y;
  }
}

Bounds SpriteRenderer::bounds() const { return WorldBounds(localToWorldMatrix()); }

Bounds SpriteRenderer::WorldBounds(const Matrix4x4& m) const {
  if (!sprite_) return Bounds{m.MultiplyPoint({0, 0, 0}), {}};
  // The box of the quad's corners: its centre moved, its half sizes through the matrix's magnitudes.
  const Rect& r = sprite_->rect();
  Vector2 pivot = sprite_->pivotPixels();
  float ppu = sprite_->pixelsPerUnit();
  float cx = (r.width * 0.5f - pivot.x) / ppu, cy = (r.height * 0.5f - pivot.y) / ppu;
  float ex = r.width * 0.5f / ppu, ey = r.height * 0.5f / ppu;
  Vector3 center = m.MultiplyPoint3x4({flipX ? -cx : cx, flipY ? -cy : cy, 0});
  Vector3 extents{std::abs(m(0, 0)) * ex + std::abs(m(0, 1)) * ey, std::abs(m(1, 0)) * ex + std::abs(m(1, 1)) * ey,
                  std::abs(m(2, 0)) * ex + std::abs(m(2, 1)) * ey};
  return Bounds{center, extents};
}

void SpriteRenderer::CollectDraws(const Camera& /*camera*/, const Matrix4x4& view, const Matrix4x4& model,
                                  DrawList& out) {
  if (!sprite_ || !sprite_->texture()) return;
  const Material* material = sharedMaterials_.empty() ? nullptr : sharedMaterials_.front().get();
  if (!material) return;
  DrawItem item;
  item.renderer = this;
  item.material = material;
  item.queue = material->renderQueue();
  item.sortingLayer = SortingLayer::GetLayerValueFromID(sortingLayerID);
  item.sortingOrder = sortingOrder;
  item.sprite = true;
  item.texture = sprite_->texture().get();
  item.firstVertex = static_cast<uint32_t>(out.vertices.size());
  item.distance = view.MultiplyPoint3x4(model.MultiplyPoint3x4({0, 0, 0})).z;
  Vector3 corners[4];
  LocalCorners(corners);
  Rect uv = sprite_->textureRectUV();
  const Vector2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.y}};
  // Sprites with overrides keep their own model matrix (shaders may work in object space);
  // the others go to world space so that neighbours batch.
  bool own = HasPropertyBlock();
  for (int i = 0; i < 4; ++i)
    out.vertices.push_back({own ? corners[i] : model.MultiplyPoint3x4(corners[i]), uvs[i], color});
  if (own) {
    item.model = model;
    GetPropertyBlock(drawBlock_);
    item.overrides = &drawBlock_;
  }
  out.items.push_back(item);
}

}  // namespace engine
