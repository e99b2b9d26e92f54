// The root of a UI tree and what draws it. A root canvas, or a nested one with override sorting,
// is a drawing unit: each frame it walks its tree in hierarchy order (stopping at nested drawing
// units), applies canvas groups and masks, and batches its graphics' quads by material and
// texture. Overlay canvases draw on the screen after the cameras, in sorting order; camera canvases
// sit planeDistance in front of their camera and only it draws them; world canvases draw with every
// camera like any renderer (sorting layer and order). A camera canvas without a camera is an
// overlay.
//
// A root screen-space canvas carries the scale factor in its transform's local scale and sizes its
// rectangle to the screen divided by it, so UI elements and 2D play objects share one world space:
// an overlay canvas's world units are screen pixels.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/render/DrawVertex.h"
#include "engine/render/Renderer.h"
#include "engine/scene/EnabledSet.h"
#include "engine/scene/Handle.h"

namespace engine {

class Camera;
class Graphic;
class Transform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// What the canvas groups and masks above an element leave it.
struct UiElementState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool clipped = false;
  Rect clip;            // in the drawing unit's local space, when clipped
  bool hidden = false;  // a mask that does not show its own graphic
};

class Canvas : public Renderer {
 public:
  Canvas();
  ~Canvas() override;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  float planeDistance = 100;
  bool overrideSorting = false;
  float referencePixelsPerUnit = 100;

  Camera* worldCamera() const;
  void setWorldCamera(Camera* camera);
  // A root canvas's own; a nested canvas reads its root's.
  float scaleFactor() const;
  void setScaleFactor(float factor);

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // Root canvases and nested ones with override sorting draw on their own.
  bool isDrawUnit() const { return isRootCanvas() || overrideSorting; }
  // The sorting that applies: its own when it is a drawing unit, else its unit's.
  int effectiveSortingOrder() const;
  int effectiveSortingLayerID() const;
  // Camera mode without a camera behaves as an overlay.
  RenderMode effectiveRenderMode() const;
  // The camera pointer events are cast from: none for overlays, the world camera (or the main
  // camera for a world canvas without one).
  Camera* eventCamera() const;

  // The nearest enabled canvas at or above `t`.
  static Canvas* Of(Transform* t);
  // Enabled canvases, in enabling order.
  static const std::vector<Canvas*>& all();
  // Runs the UI's rebuild stages now, as the frame would before drawing.
  static void ForceUpdateCanvases();

  // Root screen-space canvases follow the screen (or camera) and the scale factor.
  void UpdatePlacement();
  void BuildBatches();
  static void DrawOverlays();

  using Visitor = std::function<void(Graphic& graphic, const UiElementState& state)>;
  // The graphics this drawing unit draws, in drawing order, with what applies to each.
  void ForEachGraphic(const Visitor& visit);

  // Where the last rebuild put each graphic, for hit tests: its rectangle's corners in this
  // unit's local space, its drawing order and what its groups and masks left it. Raycasts read
  // this instead of walking the tree for every pointer event; a unit never rebuilt builds first.
  struct HitEntry {
    ObjectId graphic;
    int depth = 0;
    Vector2 corners[4];
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;
  };
  const std::vector<HitEntry>& hitEntries();

  // What the last rebuild produced (world space).
  std::size_t quadCount() const { return vertices_.size() / 4; }
  std::size_t batchCount() const { return batches_.size(); }

  Bounds bounds() const override { return bounds_; }
  void CollectDraws(const Camera& camera, const Matrix4x4& view, const Matrix4x4& localToWorld,
                    DrawList& out) override;
  std::string typeName() const override { return "Canvas"; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  struct Batch {
    std::shared_ptr<Material> material;
    std::shared_ptr<Texture> texture;
    std::size_t first = 0;  // quads
    std::size_t count = 0;
  };

  UiElementState InheritedState(const Matrix4x4& toCanvas) const;
  void Walk(Transform* t, UiElementState state, bool self, const Matrix4x4& toCanvas, const Visitor& visit);
  void Emit(Graphic& graphic, const UiElementState& state, const Matrix4x4& toCanvas,
            const Matrix4x4& toWorld);
  void AppendQuad(const DrawVertex (&quad)[4], const Matrix4x4& toWorld,
                  const std::shared_ptr<Material>& material, const std::shared_ptr<Texture>& texture);
  void DrawOverlay();

  Handle<Camera> worldCamera_;
  float scaleFactor_ = 1;
  std::vector<DrawVertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<DrawVertex> scratch_;
  std::vector<HitEntry> hits_;
  bool built_ = false;
  Bounds bounds_;
  EnabledSet<Canvas>::Entry listed_;
  int order_ = 0;
};

}  // namespace engine
