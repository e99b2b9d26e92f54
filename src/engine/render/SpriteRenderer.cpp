/*
 * Turns a sprite into a local quad and hands it to the draw list as four vertices and one
 * DrawItem. geometry() caches the quad, and both the bounds and CollectDraws read it, so they
 * agree on its shape. Property overrides decide whether the vertices go out in local or world
 * space.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawItem.h"
#include "engine/render/SortingLayer.h"

namespace engine {

SpriteRenderer::SpriteRenderer() { setSharedMaterial(DefaultMaterial()); }

// Created on first use and shared by all renderers that keep the default, so changing it affects
// each of them.
std::shared_ptr<Material> SpriteRenderer::DefaultMaterial() {
  static std::shared_ptr<Material> material =
      Material::Create(Shader::Find(BuiltinShaders::kSprite), "Sprite default");
  return material;
}

void SpriteRenderer::AddOwnProperties(MaterialPropertyBlock& block) const {
  if (sprite_ && sprite_->texture()) block.SetTexture(Material::kMainTexture, sprite_->texture());
}

const SpriteRenderer::Geometry* SpriteRenderer::geometry() const {
  const Sprite* sprite = sprite_.get();
  if (!sprite || !sprite->texture()) return nullptr;
  Geometry& g = geometry_;
  // Only the sprite, the flips and the texture's size change the quad; frames reuse it.
  const Texture2D* texture = g.sprite == sprite ? g.texture : sprite->texture().get();
  int tw = texture->width(), th = texture->height();
  // The flips are public fields without setters, so a change can only be noticed by comparing them
  // here.
  if (g.sprite == sprite && g.flipX == flipX && g.flipY == flipY && g.textureWidth == tw &&
      g.textureHeight == th)
    return &g;
  g.sprite = sprite;
  g.texture = sprite->texture().get();
  g.flipX = flipX;
  g.flipY = flipY;
  g.textureWidth = tw;
  g.textureHeight = th;
  const Rect& r = sprite->rect();
  Vector2 pivot = sprite->pivotPixels();
  float ppu = sprite->pixelsPerUnit();
  // With width 100, pivot at pixel 25 and 100 pixels per unit, x runs from -0.25 to 0.75. flipX
  // makes that 0.25 to -0.75, so x0 may exceed x1 while u0 still belongs to x0.
  float x0 = -pivot.x / ppu, x1 = (r.width - pivot.x) / ppu;
  float y0 = -pivot.y / ppu, y1 = (r.height - pivot.y) / ppu;
  // Flipping mirrors the quad through the pivot; the texture goes with the corners.
  if (flipX) {
    x0 = -x0;
    x1 = -x1;
  }
  if (flipY) {
    y0 = -y0;
    y1 = -y1;
  }
  g.x0 = x0;
  g.y0 = y0;
  g.x1 = x1;
  g.y1 = y1;
  Rect uv = sprite->textureRectUV();
  g.u0 = uv.x;
  g.v0 = uv.y;
  g.u1 = uv.xMax();
  g.v1 = uv.yMax();
  return &g;
}

Bounds SpriteRenderer::bounds() const { return WorldBounds(localToWorldMatrix()); }

Bounds SpriteRenderer::WorldBounds(const Matrix4x4& m) const {
  const Geometry* g = geometry();
  // Nothing to draw gives an empty box at the object's origin.
  if (!g) return Bounds{m.MultiplyPoint({0, 0, 0}), {}};
  // The box of the quad's corners: its centre moved, its half sizes through the matrix's magnitudes.
  float ex = std::abs(g->x1 - g->x0) * 0.5f, ey = std::abs(g->y1 - g->y0) * 0.5f;
  // A quarter turn about z swaps half sizes 0.5 and 0.25. The matrix's third column is left out
  // because the quad has no depth.
  Vector3 extents{std::abs(m(0, 0)) * ex + std::abs(m(0, 1)) * ey,
                  std::abs(m(1, 0)) * ex + std::abs(m(1, 1)) * ey,
                  std::abs(m(2, 0)) * ex + std::abs(m(2, 1)) * ey};
  return Bounds{m.MultiplyPoint3x4({(g->x0 + g->x1) * 0.5f, (g->y0 + g->y1) * 0.5f, 0}), extents};
}

void SpriteRenderer::CollectDraws(const Camera& /*camera*/, const Matrix4x4& view, const Matrix4x4& model,
                                  DrawList& out) {
  const Geometry* g = geometry();
  const Material* material = firstMaterial();
  if (!g || !material) return;
  DrawItem item;
  item.renderer = this;
  item.material = material;
  item.queue = material->renderQueue();
  item.sortingLayer = SortingLayer::GetLayerValueFromID(sortingLayerID);
  item.sortingOrder = sortingOrder;
  item.sprite = true;
  item.texture = g->texture;
  // Must be read before the four corners are appended.
  item.firstVertex = static_cast<uint32_t>(out.vertices.size());
  // View-space depth of the pivot, not of the quad's centre.
  item.distance = view.MultiplyPoint3x4({model(0, 3), model(1, 3), model(2, 3)}).z;
  // Sprites with overrides keep their own model matrix (shaders may work in object space);
  // the others go to world space so that neighbours batch.
  bool own = HasPropertyBlock();
  // Corners and uvs share one order: (x0, y0), (x0, y1), (x1, y1), (x1, y0).
  const Vector3 corners[4] = {{g->x0, g->y0, 0}, {g->x0, g->y1, 0}, {g->x1, g->y1, 0}, {g->x1, g->y0, 0}};
  const Vector2 uvs[4] = {{g->u0, g->v0}, {g->u0, g->v1}, {g->u1, g->v1}, {g->u1, g->v0}};
  for (int i = 0; i < 4; ++i)
    out.vertices.push_back({own ? corners[i] : model.MultiplyPoint3x4(corners[i]), uvs[i], color});
  if (own) {
    item.model = out.AddModel(model);
    GetPropertyBlock(drawBlock_);
    // The item points at a member that the next collection refills, so this renderer must outlive
    // the use of the draw list.
    item.overrides = &drawBlock_;
  }
  out.items.push_back(item);
}

}  // namespace engine
