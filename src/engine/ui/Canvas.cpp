/*
 * Turns a tree of UI graphics into quads and draws them. BuildBatches walks the hierarchy depth
 * first, carrying alpha, input flags and the clip rectangle down from canvas groups and masks;
 * Emit tints and clips each graphic in canvas space, and AppendQuad stores the result in world
 * space. The stored quads leave in one of two ways: CollectDraws hands them to a camera's draw
 * list, and DrawOverlays paints overlay canvases directly. The same walk records the hit entries,
 * so drawing and hit order agree. Nested canvases take render mode and scale factor from their
 * root.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathCommon.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawItem.h"
#include "engine/render/GlApi.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiScreen.h"

namespace engine {
namespace {

const std::vector<Canvas*>& Canvases() { return EnabledSet<Canvas>::All(); }
// Grows with each enable, so canvases equal in layer and order draw in the order they were
// enabled, and enabling one again puts it on top of its equals.
int g_nextOrder = 0;

bool Enabled(const Component* c) { return c && c->isActiveAndEnabled(); }

void ApplyGroups(const UiNode& node, UiElementState& state) {
  for (CanvasGroup* group : node.groups) {
    if (!group->enabled()) continue;
    if (group->ignoreParentGroups) {
      state.alpha = group->alpha;
      state.interactable = group->interactable;
      state.blocksRaycasts = group->blocksRaycasts;
    } else {
      state.alpha *= group->alpha;
      state.interactable = state.interactable && group->interactable;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
    }
  }
}

// The bounding box of the rectangle in canvas space. All four corners count because the element
// may be rotated: a square 2 wide turned by 45 degrees gives a box about 2.83 wide, so the clip
// can be larger than the element's outline.
Rect ClipRectOf(RectTransform* rt, const Matrix4x4& toCanvas) {
  Vector3 corners[4];
  rt->GetLocalCorners(corners);
  Matrix4x4 m = toCanvas * rt->localToWorldMatrix();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vector3& c : corners) {
    Vector3 p = m.MultiplyPoint3x4(c);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  // The upper edges are held at or above the lower ones, so rectangles that do not meet give an
  // empty result instead of an inverted one: 0..2 and 5..8 become 5..5.
  float x1 = std::max(x0, std::min(a.xMax(), b.xMax())), y1 = std::max(y0, std::min(a.yMax(), b.yMax()));
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

void ApplyMasks(RectTransform* rt, const UiNode& node, UiElementState& state, const Matrix4x4& toCanvas) {
  if (!rt) return;
  // A rect mask works alone, while a mask needs an enabled graphic on the same node. Both clip to
  // the node's rectangle.
  bool masks = Enabled(node.rectMask) || (Enabled(node.mask) && Enabled(node.graphic));
  if (!masks) return;
  Rect r = ClipRectOf(rt, toCanvas);
  state.clip = state.clipped ? Intersect(state.clip, r) : r;
  state.clipped = true;
}

DrawVertex Lerp(const DrawVertex& a, const DrawVertex& b, float t) {
  DrawVertex v;
  v.position = a.position + (b.position - a.position) * t;
  v.uv = Vector2::LerpUnclamped(a.uv, b.uv, t);
  v.color = Color{a.color.r + (b.color.r - a.color.r) * t, a.color.g + (b.color.g - a.color.g) * t,
                  a.color.b + (b.color.b - a.color.b) * t, a.color.a + (b.color.a - a.color.a) * t};
  v.normal = a.normal;
  return v;
}

// Clips a convex polygon to one side of an axis-aligned line (Sutherland-Hodgman).
void ClipEdge(std::vector<DrawVertex>& poly, int axis, float bound, bool keepBelow) {
  std::vector<DrawVertex> out;
  out.reserve(poly.size() + 2);
  auto inside = [&](const DrawVertex& v) {
    float c = axis == 0 ? v.position.x : v.position.y;
    return keepBelow ? c <= bound : c >= bound;
  };
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const DrawVertex& a = poly[i];
    const DrawVertex& b = poly[(i + 1) % poly.size()];
    bool ia = inside(a), ib = inside(b);
    if (ia) out.push_back(a);
    if (ia != ib) {
      float ca = axis == 0 ? a.position.x : a.position.y, cb = axis == 0 ? b.position.x : b.position.y;
      // The two ends lie on different sides of the line, so the divisor is not zero. An edge from
      // 2 to 6 with the bound at 3 is cut at 0.25.
      out.push_back(Lerp(a, b, (bound - ca) / (cb - ca)));
    }
  }
  poly.swap(out);
}

}  // namespace

Canvas::Canvas() { sharedMaterials_.clear(); }

Canvas::~Canvas() {
  listed_.Leave(this);
  // Cached nodes hold a plain pointer to the canvas, so they are dropped before it goes.
  UiNode::Invalidate();
}

const std::vector<Canvas*>& Canvas::all() { return Canvases(); }

Camera* Canvas::worldCamera() const { return worldCamera_.get(); }

void Canvas::setWorldCamera(Camera* camera) { worldCamera_ = camera; }

void Canvas::onEnable() {
  Renderer::onEnable();
  listed_.Join(this);
  order_ = g_nextOrder++;
  // Comes before UpdatePlacement, which looks through the nodes for a canvas above this one.
  UiNode::Invalidate();
  CanvasUpdateRegistry::CanvasEnabled();
  UpdatePlacement();
}

void Canvas::onDisable() {
  Renderer::onDisable();
  listed_.Leave(this);
  vertices_.clear();
  batches_.clear();
  hits_.clear();
  // Makes hitEntries build again on the first query after the canvas is enabled.
  built_ = false;
  UiNode::Invalidate();
  CanvasUpdateRegistry::CanvasDisabled();
}

// The nearest enabled canvas at or above the transform. Disabled ones are passed over, so their
// content belongs to the next canvas up; null when there is none.
Canvas* Canvas::Of(Transform* t) {
  for (; t; t = t->parent())
    if (Canvas* c = UiNode::Of(t->sceneObject()).canvas; c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

// The search starts at the parent, since starting here would find this canvas itself.
bool Canvas::isRootCanvas() const { return !transform()->parent() || !Of(transform()->parent()); }

Canvas* Canvas::rootCanvas() const {
  // Of finds a canvas at each step, because isRootCanvas is false only when there is an enabled
  // one above.
  const Canvas* c = this;
  while (!c->isRootCanvas()) c = Of(c->transform()->parent());
  return const_cast<Canvas*>(c);
}

float Canvas::scaleFactor() const { return isRootCanvas() ? scaleFactor_ : rootCanvas()->scaleFactor(); }

// Zero, negative and non-finite factors become 1, as UpdatePlacement divides the screen size by
// this value.
void Canvas::setScaleFactor(float factor) { scaleFactor_ = factor > 0 && std::isfinite(factor) ? factor : 1; }

// A canvas that is not a draw unit takes the order of the nearest canvas above it, and so on up to
// the first draw unit.
int Canvas::effectiveSortingOrder() const {
  if (isDrawUnit()) return sortingOrder;
  return Of(transform()->parent())->effectiveSortingOrder();
}

int Canvas::effectiveSortingLayerID() const {
  if (isDrawUnit()) return sortingLayerID;
  return Of(transform()->parent())->effectiveSortingLayerID();
}

// A camera canvas without a camera counts as an overlay. Callers that get ScreenSpaceCamera from
// here can therefore use the root's camera unchecked, as UpdatePlacement does.
RenderMode Canvas::effectiveRenderMode() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceCamera && !root->worldCamera())
    return RenderMode::ScreenSpaceOverlay;
  return root->renderMode;
}

// Null for overlays, which are laid out in screen pixels. A world-space canvas without a camera of
// its own falls back to the main one.
Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  switch (effectiveRenderMode()) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      return root->worldCamera();
    case RenderMode::WorldSpace:
      return root->worldCamera() ? root->worldCamera() : Camera::main();
  }
  return nullptr;
}

void Canvas::ForceUpdateCanvases() { CanvasUpdateRegistry::PerformUpdate(); }

// Fits a root canvas to the screen. Its rectangle gets the screen size divided by the scale
// factor, and the scale brings it back: 1920x1080 at factor 2 is 960x540 units of 2 pixels each.
void Canvas::UpdatePlacement() {
  if (!isActiveAndEnabled() || !isRootCanvas()) return;
  RenderMode mode = effectiveRenderMode();
  if (mode == RenderMode::WorldSpace) return;
  auto* rt = transform()->asRect();
  Vector2 screen = UiScreenSize(this);
  float factor = scaleFactor_;
  if (rt) {
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = {screen.x / factor, screen.y / factor};
  }
  if (mode == RenderMode::ScreenSpaceOverlay) {
    transform()->localRotation = Quaternion::identity;
    transform()->localScale = {factor, factor, factor};
    transform()->setPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
  } else {
    Camera* camera = worldCamera();
    Transform* ct = camera->transform();
    float distance = planeDistance;
    // The height the camera sees at the plane's distance. With a 60 degree field of view and
    // distance 100 that is 2 * 100 * tan(30), about 115.5.
    float worldHeight = camera->orthographic ? camera->orthographicSize * 2
                                             : 2 * distance * std::tan(camera->fieldOfView * 0.5f * kDeg2Rad);
    // World size of one canvas unit. A view 10 high on a 1000 pixel screen at factor 2 gives 0.02,
    // and the canvas, 500 units tall, then spans exactly 10.
    float scale = screen.y > 0 ? worldHeight * factor / screen.y : 1;
    transform()->localScale = {scale, scale, scale};
    transform()->setRotation(ct->rotation());
    transform()->setPosition(ct->position() + ct->rotation() * Vector3{0, 0, distance});
  }
  if (rt) {
    // The placement is the truth for a root canvas; keep anchoredPosition in step with it.
    rt->anchoredPosition = {transform()->localPosition.x, transform()->localPosition.y};
    rt->SyncLayout();
  }
}

// The state the ancestors leave for this canvas. They are gathered going up but applied from the
// root down, because a lower group may replace what came from above it.
UiElementState Canvas::InheritedState(const Matrix4x4& toCanvas) const {
  UiElementState state;
  std::vector<Transform*> above;
  for (Transform* t = transform()->parent(); t; t = t->parent()) above.push_back(t);
  for (auto it = above.rbegin(); it != above.rend(); ++it) {
    UiNode node = UiNode::Of((*it)->sceneObject());
    ApplyGroups(node, state);
    ApplyMasks((*it)->asRect(), node, state, toCanvas);
  }
  return state;
}

void Canvas::Walk(Transform* t, UiElementState state, bool self, const Matrix4x4& toCanvas,
                  const Visitor& visit) {
  SceneObject* object = t->sceneObject();
  if (!object->activeInHierarchy()) return;
  // A copy: a visitor may add a component (a canvas renderer), which drops the cached nodes.
  UiNode node = UiNode::Of(object);
  // An enabled nested canvas with its own sorting stays out of these batches with its whole
  // subtree. The self flag exempts the canvas the walk starts from, which may override sorting
  // too.
  if (!self && Enabled(node.canvas) && node.canvas->overrideSorting) return;
  RectTransform* rt = t->asRect();
  if (rt) rt->SyncLayout();
  // Groups affect the node's own graphic, so they come before the visit; masks come after it, so
  // they clip the children only. The state is passed by value, which keeps siblings from seeing
  // each other's changes.
  ApplyGroups(node, state);
  if (Enabled(node.graphic)) {
    // Hiding is set on a copy, so the children of the mask still draw. The hidden graphic is
    // visited all the same and keeps its hit entry.
    UiElementState own = state;
    if (Enabled(node.mask) && !node.mask->showMaskGraphic) own.hidden = true;
    visit(*node.graphic, own);
  }
  ApplyMasks(rt, node, state, toCanvas);
  for (Transform* child : t->children()) Walk(child, state, false, toCanvas, visit);
}

void Canvas::ForEachGraphic(const Visitor& visit) {
  if (!isActiveAndEnabled()) return;
  Matrix4x4 toCanvas = transform()->worldToLocalMatrix();
  if (RectTransform* rt = transform()->asRect()) rt->SyncLayoutUpwards();
  Walk(transform(), InheritedState(toCanvas), true, toCanvas, visit);
}

// Builds on demand. On an inactive canvas BuildBatches returns before it sets built_, so the list
// is empty and the next call tries again.
const std::vector<Canvas::HitEntry>& Canvas::hitEntries() {
  if (!built_) BuildBatches();
  return hits_;
}

void Canvas::BuildBatches() {
  vertices_.clear();
  batches_.clear();
  hits_.clear();
  if (!isActiveAndEnabled()) return;
  built_ = true;
  Matrix4x4 toCanvas = transform()->worldToLocalMatrix();
  Matrix4x4 toWorld = transform()->localToWorldMatrix();
  int order = 0;
  ForEachGraphic([&](Graphic& g, const UiElementState& state) {
    // Graphic and hit entry share one running number. Parents are visited before children, so a
    // higher number is drawn later and lies on top.
    g.depth_ = order;
    HitEntry hit;
    hit.graphic = g.id();
    hit.depth = order++;
    hit.blocksRaycasts = state.blocksRaycasts;
    hit.clipped = state.clipped;
    hit.clip = state.clip;
    if (RectTransform* rt = g.rectTransform()) {
      Vector3 corners[4];
      rt->GetLocalCorners(corners);
      Matrix4x4 m = toCanvas * rt->localToWorldMatrix();
      for (int i = 0; i < 4; ++i) {
        Vector3 p = m.MultiplyPoint3x4(corners[i]);
        // Corners stay in canvas space to match hit.clip, unlike the stored vertices, which are in
        // world space.
        hit.corners[i] = {p.x, p.y};
      }
      hits_.push_back(hit);
    }
    Emit(g, state, toCanvas, toWorld);
  });
  if (vertices_.empty()) {
    bounds_ = Bounds{transform()->position(), {0, 0, 0}};
    return;
  }
  // Starting from a real vertex keeps the world origin from stretching the bounds.
  Vector3 lo = vertices_[0].position, hi = lo;
  for (const DrawVertex& v : vertices_) {
    lo = Vector3::Min(lo, v.position);
    hi = Vector3::Max(hi, v.position);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

void Canvas::Emit(Graphic& g, const UiElementState& state, const Matrix4x4& toCanvas,
                  const Matrix4x4& toWorld) {
  UiNode node = UiNode::Of(g.sceneObject());
  CanvasRenderer* cr = node.renderer ? node.renderer : g.canvasRenderer();
  MaskableGraphic* maskable = node.maskable;
  // Only a maskable graphic can opt out of clipping, by its flag; the others are clipped whenever
  // a mask lies above them.
  bool clip = state.clipped && (!maskable || maskable->maskable);
  // Outside meshes are read every frame; the graphic's own quads only when it changed.
  const std::vector<DrawVertex>* source = &g.geometry();
  if (cr->mesh_) {
    scratch_.clear();
    const Mesh& mesh = *cr->mesh_;
    const auto& positions = mesh.vertices();
    const auto& uvs = mesh.uv();
    const auto& colors = mesh.colors();
    auto vertex = [&](int i) {
      DrawVertex v;
      v.position = positions[static_cast<std::size_t>(i)];
      // Meshes may have fewer uvs or colors than positions; the rest keep the vertex defaults.
      if (static_cast<std::size_t>(i) < uvs.size()) v.uv = uvs[static_cast<std::size_t>(i)];
      if (static_cast<std::size_t>(i) < colors.size()) v.color = colors[static_cast<std::size_t>(i)];
      return v;
    };
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
      const auto& tris = mesh.GetTriangles(s);
      for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        int a = tris[i], b = tris[i + 1], c = tris[i + 2];
        int n = static_cast<int>(positions.size());
        // One bad index drops the whole triangle, since the vertex helper reads positions
        // unchecked.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        DrawVertex vc = vertex(c);
        // The later steps work on groups of four, so a triangle becomes a quad with its last
        // corner repeated.
        scratch_.insert(scratch_.end(), {vertex(a), vertex(b), vc, vc});
      }
    }
    source = &scratch_;
  }
  std::shared_ptr<Material> material = cr->material_ ? cr->material_ : g.material();
  // With a material or mesh set on the canvas renderer, its texture is used even when null, and
  // the graphic's own is not mixed in.
  std::shared_ptr<Texture> texture = cr->material_ || cr->mesh_ ? cr->texture_ : g.mainTexture();
  if (texture && texture->isUnloaded()) texture = nullptr;

  Color tint = g.color;
  tint = Color{tint.r * cr->color_.r, tint.g * cr->color_.g, tint.b * cr->color_.b,
               tint.a * cr->color_.a * state.alpha};
  Matrix4x4 m = toCanvas * g.transform()->localToWorldMatrix();
  bool drew = false;
  bool skip = state.hidden || cr->cull;
  std::vector<DrawVertex> poly;
  // Fewer than four vertices left at the end are ignored.
  for (std::size_t q = 0; !skip && q + 3 < source->size(); q += 4) {
    DrawVertex quad[4];
    for (int i = 0; i < 4; ++i) {
      quad[i] = (*source)[q + static_cast<std::size_t>(i)];
      quad[i].position = m.MultiplyPoint3x4(quad[i].position);
      quad[i].color = Color{quad[i].color.r * tint.r, quad[i].color.g * tint.g, quad[i].color.b * tint.b,
                            quad[i].color.a * tint.a};
    }
    if (clip) {
      // Quads wholly inside the clip rectangle skip the polygon work and are stored as they are.
      int inside = 0;
      for (const DrawVertex& v : quad)
        if (v.position.x >= state.clip.xMin() && v.position.x <= state.clip.xMax() &&
            v.position.y >= state.clip.yMin() && v.position.y <= state.clip.yMax())
          ++inside;
      if (inside < 4) {
        poly.assign(std::begin(quad), std::end(quad));
        ClipEdge(poly, 0, state.clip.xMin(), false);
        if (!poly.empty()) ClipEdge(poly, 0, state.clip.xMax(), true);
        if (!poly.empty()) ClipEdge(poly, 1, state.clip.yMin(), false);
        if (!poly.empty()) ClipEdge(poly, 1, state.clip.yMax(), true);
        // A convex polygon as a fan of quads (a last lone triangle repeats its corner).
        for (std::size_t i = 1; i + 1 < poly.size(); i += 2) {
          // Corners 0..4 of a pentagon give the quads 0,1,2,3 and 0,3,4,4; a hexagon gives 0,1,2,3
          // and 0,3,4,5.
          std::size_t j = std::min(i + 2, poly.size() - 1);
          DrawVertex piece[4] = {poly[0], poly[i], poly[i + 1], poly[j]};
          AppendQuad(piece, toWorld, material, texture);
          drew = true;
        }
        continue;
      }
    }
    AppendQuad(quad, toWorld, material, texture);
    drew = true;
  }
  // Set only when clipping removed everything. A graphic that is empty, hidden or culled by its
  // renderer does not count as culled by a mask.
  cr->culledByMask_ = clip && !drew && !source->empty() && !skip;
  if (maskable) maskable->culled_ = cr->cull || cr->culledByMask_;
}

void Canvas::AppendQuad(const DrawVertex (&quad)[4], const Matrix4x4& toWorld,
                        const std::shared_ptr<Material>& material, const std::shared_ptr<Texture>& texture) {
  for (const DrawVertex& v : quad) {
    DrawVertex w = v;
    w.position = toWorld.MultiplyPoint3x4(v.position);
    vertices_.push_back(w);
  }
  // Only the last batch is extended, since joining an earlier one would change the draw order.
  // Quads with textures A, A, B, A and one material make three batches.
  if (!batches_.empty() && batches_.back().material == material && batches_.back().texture == texture) {
    ++batches_.back().count;
    return;
  }
  // The four vertices are already stored, so the index of this quad is one less than the number of
  // quads: 12 vertices give 12 / 4 - 1 = 2.
  batches_.push_back({material, texture, vertices_.size() / 4 - 1, 1});
}

void Canvas::CollectDraws(const Camera& camera, const Matrix4x4& view, const Matrix4x4& /*localToWorld*/,
                          DrawList& out) {
  if (!isDrawUnit() || vertices_.empty()) return;
  RenderMode mode = effectiveRenderMode();
  if (mode == RenderMode::ScreenSpaceOverlay) return;
  // A camera canvas shows only in its root's camera, while a world-space one passes on to every
  // camera that collects.
  if (mode == RenderMode::ScreenSpaceCamera && rootCanvas()->worldCamera() != &camera) return;
  int layer = SortingLayer::GetLayerValueFromID(effectiveSortingLayerID());
  int order = effectiveSortingOrder();
  // One distance for the whole canvas keeps its quads in hierarchy order after the camera's sort.
  float distance = view.MultiplyPoint(transform()->position()).z;
  for (const Batch& batch : batches_) {
    const Material* material = batch.material.get();
    if (!material) continue;
    // Each quad becomes an item of its own, all with the same layer, order and distance.
    for (std::size_t q = batch.first; q < batch.first + batch.count; ++q) {
      DrawItem item;
      item.renderer = this;
      item.material = material;
      item.queue = material->renderQueue();
      item.sortingLayer = layer;
      item.sortingOrder = order;
      item.distance = distance;
      item.sprite = true;
      item.texture = batch.texture.get();
      // Taken before the insert, so it points at this quad's first vertex in the shared list.
      item.firstVertex = static_cast<uint32_t>(out.vertices.size());
      out.vertices.insert(out.vertices.end(), vertices_.begin() + static_cast<std::ptrdiff_t>(q * 4),
                          vertices_.begin() + static_cast<std::ptrdiff_t>(q * 4 + 4));
      out.items.push_back(item);
    }
  }
}

void Canvas::DrawOverlays() {
  std::vector<Canvas*> units;
  for (Canvas* c : Canvases())
    if (c->isDrawUnit() && !c->vertices_.empty() &&
        c->effectiveRenderMode() == RenderMode::ScreenSpaceOverlay)
      units.push_back(c);
  // Checked before the device is asked for, so a frame without overlay content needs none.
  if (units.empty()) return;
  GraphicsDevice* device = GraphicsDevice::Usable("Canvas");
  if (!device || !device->CheckContext()) return;
  // Sorts by layer, then order, then time of enabling; later units paint over earlier ones.
  std::stable_sort(units.begin(), units.end(), [](Canvas* a, Canvas* b) {
    int la = SortingLayer::GetLayerValueFromID(a->effectiveSortingLayerID());
    int lb = SortingLayer::GetLayerValueFromID(b->effectiveSortingLayerID());
    if (la != lb) return la < lb;
    if (a->effectiveSortingOrder() != b->effectiveSortingOrder())
      return a->effectiveSortingOrder() < b->effectiveSortingOrder();
    return a->order_ < b->order_;
  });
  if (!device->BindTarget(nullptr)) return;
  // A scissor box left on by earlier drawing would cut the overlays.
  glDisable(GL_SCISSOR_TEST);
  for (Canvas* c : units) c->DrawOverlay();
}

void Canvas::DrawOverlay() {
  GraphicsDevice& device = *GraphicsDevice::Current();
  float w = static_cast<float>(device.screenWidth()), h = static_cast<float>(device.screenHeight());
  // UpdatePlacement centres overlays at half the screen size in pixels, so one world unit is one
  // pixel from the bottom left corner, and the other two matrices can be identity.
  Matrix4x4 projection = Matrix4x4::Ortho(0, w, 0, h, -100000, 100000);
  for (const Batch& batch : batches_) {
    if (!batch.material) continue;
    // The texture goes in through a property block, so a material shared by several batches need
    // not be changed for each.
    MaterialPropertyBlock block;
    if (batch.texture) block.SetTexture(Material::kMainTexture, batch.texture);
    if (!batch.material->SetPass(0, batch.texture ? &block : nullptr)) continue;
    device.SetMatrices(Matrix4x4::identity, Matrix4x4::identity, projection);
    device.DrawDynamic(PrimitiveMode::Quads,
                       std::span<const DrawVertex>(vertices_.data() + batch.first * 4, batch.count * 4));
  }
}

}  // namespace engine
