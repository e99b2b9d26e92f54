/*
 * Draws whole textures as one quad, either over a full render target or into a rectangle. Blit
 * talks to the device itself: it swaps the active target, binds it, sets the pass and draws with
 * identity matrices, while DrawTexture sends its corners through GL's immediate calls. Both fall
 * back to one shared copy material, and both hand over the texture before setting the pass.
 */
#include "engine/render/Graphics.h"

#include "engine/render/BuiltinShaders.h"
#include "engine/render/GL.h"

namespace engine {

namespace {

// Swaps the active render texture for one scope. The destructor puts the old one back, so Blit's
// early returns restore it too.
class ActiveTargetScope {
 public:
  explicit ActiveTargetScope(std::shared_ptr<RenderTexture> target) : previous_(RenderTexture::active()) {
    RenderTexture::SetActive(std::move(target));
  }
  ~ActiveTargetScope() { RenderTexture::SetActive(previous_); }

 private:
  std::shared_ptr<RenderTexture> previous_;
};

}  // namespace

std::shared_ptr<Material> Graphics::CopyMaterial() {
  static std::shared_ptr<Material> copy =
      Material::Create(BuiltinShaders::Find(BuiltinShaders::kCopy), "Blit copy");
  return copy;
}

bool Graphics::Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& target,
                    const std::shared_ptr<Material>& material, int pass) {
  GraphicsDevice* device = GraphicsDevice::Usable("Graphics.Blit");
  if (!device) return false;
  std::shared_ptr<Texture> input = source;
  if (input && input == target) {
    // Reading and writing one texture in a draw is undefined; copy the source first.
    auto copy = RenderTexture::Create(target->width(), target->height(), 0, target->format(),
                                      target->name() + " copy");
    // This inner call has a different target and no material, so it takes the plain copy path and
    // cannot recurse again.
    if (!Blit(input, copy)) return false;
    input = copy;
  }
  std::shared_ptr<Material> use = material ? material : CopyMaterial();
  if (input) use->SetTexture(Material::kMainTexture, input);
  ActiveTargetScope scope(target);
  RenderTexture* bound = target ? target.get() : device->screen().get();
  if (!device->BindTarget(bound)) return false;
  if (!use->SetPass(pass < 0 ? 0 : pass)) return false;
  // With identity matrices the corners are already clip coordinates, so -1 to 1 covers the
  // viewport. Their order is clockwise, matching the device's front face.
  device->SetMatrices(Matrix4x4::identity, Matrix4x4::identity, Matrix4x4::identity);
  const DrawVertex quad[4] = {
      {{-1, -1, 0}, {0, 0}}, {{-1, 1, 0}, {0, 1}}, {{1, 1, 0}, {1, 1}}, {{1, -1, 0}, {1, 0}}};
  device->DrawDynamic(PrimitiveMode::Quads, quad);
  return true;
}

bool Graphics::DrawTexture(const Rect& rect, const std::shared_ptr<Texture>& texture,
                           const std::shared_ptr<Material>& material) {
  std::shared_ptr<Material> use = material ? material : CopyMaterial();
  if (texture) use->SetTexture(Material::kMainTexture, texture);
  if (!use->SetPass(0)) return false;
  float x0 = rect.x, x1 = rect.x + rect.width, y0 = rect.y, y1 = rect.y + rect.height;
  GL::Begin(PrimitiveMode::Quads);
  // With y = 10 and height 20, the edge at 10 gets v = 1 and the edge at 30 gets v = 0.
  GL::TexCoord2(0, 1);
  GL::Vertex3(x0, y0, 0);
  GL::TexCoord2(1, 1);
  GL::Vertex3(x1, y0, 0);
  GL::TexCoord2(1, 0);
  GL::Vertex3(x1, y1, 0);
  GL::TexCoord2(0, 0);
  GL::Vertex3(x0, y1, 0);
  GL::End();
  return true;
}

}  // namespace engine
