// Base of everything a canvas draws. A graphic fills its mesh in its rectangle's local space
// (OnPopulateMesh) when it is marked dirty or its rectangle changes; the canvas tints it by
// `color` and the canvas groups above it, clips it by the masks above it and draws it with its
// material (the renderer's UI shader by default) and main texture.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/DrawVertex.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Camera;
class Canvas;
class CanvasRenderer;
class RectTransform;

class Graphic : public Component, public CanvasElement {
 public:
  ~Graphic() override;
  Color color = Color::white;
  bool raycastTarget = true;

  // The material set on it, or the default UI material.
  std::shared_ptr<Material> material() const;
  void setMaterial(std::shared_ptr<Material> material);
  static std::shared_ptr<Material> DefaultMaterial();
  // What _MainTex is for this graphic; null draws white.
  virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }

  RectTransform* rectTransform() const;
  // The nearest enabled canvas at or above this object.
  Canvas* canvas() const;
  // Added on first use.
  CanvasRenderer* canvasRenderer();
  // Position in its canvas's drawing order in the last rebuild, or -1 when it was not drawn.
  int depth() const { return depth_; }

  void SetVerticesDirty();
  void SetMaterialDirty() {}
  void SetAllDirty() { SetVerticesDirty(); }
  virtual void SetNativeSize() {}
  // The size a layout group gives it when the group controls its children's size.
  virtual Vector2 preferredSize() const { return {0, 0}; }

  // The screen point falls on this graphic's rectangle, seen through `eventCamera`.
  bool Raycast(Vector2 screenPoint, Camera* eventCamera);

  // Local-space quads, rebuilt when dirty or when the rectangle changed.
  const std::vector<DrawVertex>& geometry();

  void Rebuild(CanvasUpdate stage) override;
  Object* elementObject() override { return this; }
  Transform* elementTransform() override { return transform(); }

  std::string typeName() const override { return "Graphic"; }

 protected:
  void onEnable() override;
  void onDisable() override;
  bool wantsFrameHooks() const override { return false; }

  // Fills the mesh in local space; the default is the rectangle in white.
  virtual void OnPopulateMesh(VertexHelper& vh);
  // True when what the mesh was built from changed outside the graphic (a glyph atlas grew).
  virtual bool meshOutdated() const { return false; }
  // The drawing rectangle (local space).
  Rect pixelAdjustedRect() const;

 private:
  friend class Canvas;
  std::shared_ptr<Material> material_;
  std::vector<DrawVertex> geometry_;
  VertexHelper scratch_;
  Rect builtRect_{0, 0, -1, -1};
  bool dirty_ = true;
  int depth_ = -1;
};

}  // namespace engine
