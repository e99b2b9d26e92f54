/*
 * Keeps a graphic's quads cached and refills them only when something they depend on has changed.
 * Marking vertices dirty sets a flag and queues the graphic, and the pre-render stage then calls
 * geometry(), which does the work. Subclasses shape the result through OnPopulateMesh and can
 * report a stale mesh through meshOutdated.
 */
#include "engine/ui/Graphic.h"

#include "engine/render/BuiltinShaders.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UiNode.h"

namespace engine {

// Built on first use and shared by every graphic without its own material, so a change to it shows
// on all of them.
std::shared_ptr<Material> Graphic::DefaultMaterial() {
  static std::shared_ptr<Material> material =
      Material::Create(Shader::Find(BuiltinShaders::kUI), "UI default");
  return material;
}

std::shared_ptr<Material> Graphic::material() const { return material_ ? material_ : DefaultMaterial(); }

void Graphic::setMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

RectTransform* Graphic::rectTransform() const { return transform() ? transform()->asRect() : nullptr; }

Canvas* Graphic::canvas() const { return Canvas::Of(transform()); }

CanvasRenderer* Graphic::canvasRenderer() {
  SceneObject* object = sceneObject();
  if (!object) return nullptr;
  if (auto* r = object->GetComponent<CanvasRenderer>()) return r;
  return object->AddComponent<CanvasRenderer>();
}

Graphic::~Graphic() { UiNode::Invalidate(); }

void Graphic::onEnable() {
  UiNode::Invalidate();
  // Called for its side effect: it adds a CanvasRenderer when the object has none.
  canvasRenderer();
  SetAllDirty();
}

void Graphic::onDisable() {
  UiNode::Invalidate();
  depth_ = -1;
  // Leaves both queues, so a disabled graphic is not rebuilt.
  CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
}

void Graphic::SetVerticesDirty() {
  // The flag is set even while inactive, so the next geometry() call refills the quads although
  // nothing was queued.
  dirty_ = true;
  if (isActiveAndEnabled()) CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

void Graphic::Rebuild(CanvasUpdate stage) {
  if (stage == CanvasUpdate::PreRender) geometry();
}

Rect Graphic::pixelAdjustedRect() const {
  RectTransform* rt = rectTransform();
  return rt ? rt->rect() : Rect{};
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  Rect r = pixelAdjustedRect();
  vh.AddRect(r.xMin(), r.yMin(), r.xMax(), r.yMax(), {0, 0}, {1, 1});
}

const std::vector<DrawVertex>& Graphic::geometry() {
  Rect r = pixelAdjustedRect();
  // Comparing the rectangle catches a resize that nobody marked dirty.
  if (dirty_ || !(r == builtRect_) || meshOutdated()) {
    scratch_.Clear();
    OnPopulateMesh(scratch_);
    geometry_.clear();
    scratch_.FillQuads(geometry_);
    builtRect_ = r;
    dirty_ = false;
  }
  // The reference points at the cache, so its contents change with the next refill.
  return geometry_;
}

bool Graphic::Raycast(Vector2 screenPoint, Camera* eventCamera) {
  RectTransform* rt = rectTransform();
  if (!rt) return false;
  return RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, eventCamera);
}

}  // namespace engine
