// What a canvas draws for one UI element: the quads its graphic filled, or an outside mesh with
// its own material and texture; an alpha and colour multiplier; and a cull flag that hides it.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/DrawVertex.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiNode.h"

namespace engine {

class CanvasRenderer : public Component {
 public:
  // True: nothing is drawn for this element.
  bool cull = false;

  float GetAlpha() const { return color_.a; }
  void SetAlpha(float alpha) { color_.a = alpha; }
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }

  // An outside mesh replaces the graphic's own quads until Clear.
  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void SetMaterial(std::shared_ptr<Material> material, std::shared_ptr<Texture> texture) {
    material_ = std::move(material);
    texture_ = std::move(texture);
  }
  const std::shared_ptr<Material>& material() const { return material_; }
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void Clear();

  // Set by the canvas each frame: the element lay wholly outside its mask.
  bool culledByMask() const { return culledByMask_; }

  std::string typeName() const override { return "CanvasRenderer"; }

  ~CanvasRenderer() override { UiNode::Invalidate(); }

 protected:
  void onEnable() override { UiNode::Invalidate(); }
  void onDisable() override { UiNode::Invalidate(); }
  bool wantsFrameHooks() const override { return false; }

 private:
  friend class Canvas;
  Color color_ = Color::white;
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> material_;
  std::shared_ptr<Texture> texture_;
  bool culledByMask_ = false;
};

}  // namespace engine
