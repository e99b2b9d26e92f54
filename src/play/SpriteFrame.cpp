/*
 * Draws one atlas frame as a four-corner quad whose vertices, UVs and colours are rewritten in
 * place as properties change. Setters ignore an unchanged value, and until CreateQuad has set
 * m_createdMesh they mostly just store the new one; CreateQuad then applies everything stored. A
 * colour change is only marked, and UpdateFrame writes it, so several changes between two calls
 * cost one write. The counters in writes add up the elements written and the sorting updates.
 */
#include "play/SpriteFrame.h"

#include <algorithm>

#include "engine/reflect/Convert.h"
#include "engine/scene/SceneObject.h"

namespace sprout {

namespace {
constexpr float kTexelsPerUnit = 100;
constexpr size_t kCorners = 4;
}  // namespace

// The name is filled in from the frame on first request, when a frame was set without one.
const std::string& SpriteFrame::frameName() {
  if (m_FrameName.empty() && m_Frame) m_FrameName = m_Frame->name;
  return m_FrameName;
}

// Before the quad exists the name is only stored, for onStart to look up. An empty name later on
// leaves the current frame in place.
void SpriteFrame::setFrameName(const std::string& name) {
  if (name == m_FrameName) return;
  m_FrameName = name;
  if (m_createdMesh && !name.empty())
    setFrame(textureFrames ? textureFrames->GetTextureFrame(name, frameIndexHint_) : nullptr);
}

void SpriteFrame::setFrame(std::shared_ptr<TextureFrame> frame) {
  if (frame == m_Frame) return;
  m_Frame = std::move(frame);
  // A null frame is stored, but the quad keeps showing the previous picture.
  if (!m_createdMesh || !m_Frame) return;
  UpdateVertex();
  UpdateUV();
  if (m_Frame->material) {
    // Read in place: a frame change should not touch reference counts.
    engine::MeshRenderer* renderer = meshRenderer();
    const auto& materials = renderer->sharedMaterials();
    // The frame's material only fills an empty slot; one that is already set stays.
    if (materials.empty() || !materials.front()) renderer->setSharedMaterial(m_Frame->material);
  }
}

void SpriteFrame::setUvOffset(engine::Vector2 offset) {
  if (offset == m_uvOffset) return;
  m_uvOffset = offset;
  if (m_createdMesh) UpdateUV();
}

void SpriteFrame::setPivot(engine::Vector2 pivot) {
  if (pivot == m_pivot) return;
  m_pivot = pivot;
  if (m_createdMesh) UpdateVertex();
}

void SpriteFrame::setColor(engine::Color color) {
  if (color == m_Color) return;
  m_Color = color;
  m_ColorIsDirty = true;
}

void SpriteFrame::setBrightness(float brightness) {
  if (brightness == m_brightness) return;
  m_brightness = brightness;
  if (m_createdMesh) UpdateVertexColor();
}

void SpriteFrame::setSortingLayerName(const std::string& name) {
  if (name == m_sortingLayerName) return;
  m_sortingLayerName = name;
  if (m_createdMesh) UpdateSorting();
}

void SpriteFrame::setSortingOrder(int order) {
  if (order == m_sortingOrder) return;
  m_sortingOrder = order;
  if (m_createdMesh) UpdateSorting();
}

// Reading or setting the material goes through meshRenderer(), which adds a renderer to the object
// if it has none.
std::shared_ptr<engine::Material> SpriteFrame::material() { return meshRenderer()->sharedMaterial(); }

void SpriteFrame::setMaterial(std::shared_ptr<engine::Material> material) {
  meshRenderer()->setSharedMaterial(std::move(material));
}

// The handle caches the component; when it is empty, the object is searched and a filter added if
// none is found, so callers use the result without a null test.
engine::MeshFilter* SpriteFrame::meshFilter() {
  if (auto* filter = m_MeshFilter.get()) return filter;
  auto* filter = sceneObject()->GetComponent<engine::MeshFilter>();
  if (!filter) filter = sceneObject()->AddComponent<engine::MeshFilter>();
  m_MeshFilter = engine::Handle<engine::MeshFilter>(filter);
  return filter;
}

engine::MeshRenderer* SpriteFrame::meshRenderer() {
  if (auto* renderer = m_MeshRenderer.get()) return renderer;
  auto* renderer = sceneObject()->GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = sceneObject()->AddComponent<engine::MeshRenderer>();
  m_MeshRenderer = engine::Handle<engine::MeshRenderer>(renderer);
  return renderer;
}

engine::Value SpriteFrame::textureFramesValue() const { return engine::ToValue(textureFrames); }

void SpriteFrame::setTextureFramesValue(engine::Value atlas) {
  if (atlas.isNil()) {
    textureFrames = nullptr;
    return;
  }
  auto ref = atlas.get<engine::AssetRef>();
  auto frames = ref ? ref->as<TextureFrames>() : nullptr;
  // Thrown before the assignment, so a wrong value leaves the previous atlas in place.
  if (!frames) throw engine::ArgumentError("expected a TextureFrames");
  textureFrames = std::move(frames);
}

void SpriteFrame::CreateQuad() {
  if (!m_mesh) {
    m_mesh = std::make_shared<engine::Mesh>("SpriteFrame");
    m_mesh->MarkDynamic();
  }
  // The arrays get their four entries first because the update methods below overwrite existing
  // elements.
  m_mesh->SetVertices(std::vector<engine::Vector3>(kCorners));
  m_mesh->SetUVs(std::vector<engine::Vector2>(kCorners));
  m_mesh->SetColors(std::vector<engine::Color>(kCorners, engine::Color{0, 0, 0, 0}));
  // Corners run bottom left, top left, top right, bottom right, and the two triangles share the
  // diagonal from 0 to 2. UpdateVertex and UpdateUV must keep this order.
  m_mesh->SetTriangles({0, 1, 2, 2, 3, 0}, 0, false);
  meshFilter()->setMesh(m_mesh);
  engine::MeshRenderer* renderer = meshRenderer();
  renderer->shadowCasting = false;
  renderer->receiveShadows = false;
  if (!renderer->sharedMaterial() && m_Frame && m_Frame->material)
    renderer->setSharedMaterial(m_Frame->material);
  UpdateVertex();
  UpdateUV();
  UpdateVertexColor();
  UpdateSorting();
  m_mesh->RecalculateBounds();
  m_createdMesh = true;
}

void SpriteFrame::UpdateVertex() {
  if (!m_Frame || !m_mesh) return;
  const TextureFrame& f = *m_Frame;
  // A rotated frame lies on its side in the atlas, so a rect 30 wide and 50 high makes a quad 50
  // wide and 30 high.
  const float w = f.isRotated ? f.rect.height : f.rect.width;
  const float h = f.isRotated ? f.rect.width : f.rect.height;
  const engine::Vector3 o = f.frameOffset();
  // The pivot is a fraction of the quad's size: with no frame offset, a width of 200 and a pivot
  // of 0.5 span -1 to 1 units.
  const float x0 = (o.x - w * m_pivot.x) / kTexelsPerUnit, x1 = (o.x + w - w * m_pivot.x) / kTexelsPerUnit;
  const float y0 = (o.y - h * m_pivot.y) / kTexelsPerUnit, y1 = (o.y + h - h * m_pivot.y) / kTexelsPerUnit;
  const engine::Vector3 corners[kCorners] = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
  if (!m_mesh->WriteVertices(0, corners)) return;
  writes.vertices += kCorners;
  // Culling reads the bounds, and a new frame may be larger.
  m_mesh->RecalculateBounds();
}

void SpriteFrame::UpdateUV() {
  if (!m_mesh || !m_Frame) return;
  const TextureFrame& f = *m_Frame;
  const engine::Vector2 size = f.atlasTextureSize;
  // Skips a texture size that is not usable, which also keeps the divisions below away from zero;
  // the old UVs remain.
  if (size.x <= 1 || size.y <= 1) return;
  const engine::Rect& r = f.rect;
  // The rect counts y down from the top of the atlas while UVs count up from the bottom. In a
  // height of 1024, y 100 with height 50 gives top 924 and bottom 874.
  const float top = size.y - r.y, bottom = size.y - r.y - r.height;
  // The offset is in hundredths of the texture, so 5 shifts the UVs by 0.05.
  const engine::Vector2 shift{m_uvOffset.x * 0.01f, m_uvOffset.y * 0.01f};
  auto uv = [&](float x, float y) { return engine::Vector2{x / size.x - shift.x, y / size.y - shift.y}; };
  const engine::Vector2 q[kCorners] = {uv(r.x, bottom), uv(r.x, top), uv(r.x + r.width, top),
                                       uv(r.x + r.width, bottom)};
  // Each corner takes the UV of the one before it, a quarter turn that stands the frame upright:
  // the quad's bottom left reads the rect's bottom right.
  const engine::Vector2 rotated[kCorners] = {q[3], q[0], q[1], q[2]};
  if (!m_mesh->WriteUVs(0, f.isRotated ? rotated : q)) return;
  writes.uvs += kCorners;
}

void SpriteFrame::UpdateVertexColor() {
  if (!m_mesh) return;
  // Brightness from 0 to 1 becomes a factor from 1 to 3, so 0.5 doubles the colour; values outside
  // are clamped.
  const float k = std::clamp(m_brightness, 0.0f, 1.0f);
  engine::Color c = m_Color * (1 + 2 * k);
  if (m_PreMultiplyAlpha) c = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
  const size_t count = m_mesh->vertices().size();
  // The buffer is kept between calls and resized only when the vertex count changes.
  if (m_Colors.size() != count) m_Colors.assign(count, c);
  std::fill(m_Colors.begin(), m_Colors.end(), c);
  if (m_mesh->colors().size() != count) {
    m_mesh->SetColors(m_Colors);
  } else if (!m_mesh->WriteColors(0, m_Colors)) {
    return;
  }
  writes.colors += count;
}

void SpriteFrame::UpdateFrame() {
  // Without a quad the dirty mark stays set, so the colour is not lost.
  if (!m_createdMesh || !m_ColorIsDirty) return;
  UpdateVertexColor();
  m_ColorIsDirty = false;
}

void SpriteFrame::UpdateSorting() {
  engine::MeshRenderer* renderer = meshRenderer();
  renderer->setSortingLayerName(m_sortingLayerName);
  renderer->sortingOrder = m_sortingOrder;
  ++writes.sortings;
}

void SpriteFrame::onEnable() {
  // While the component was off, its mesh may have been unloaded or another one put in the filter.
  // An unloaded mesh is dropped so that CreateQuad makes a new one; otherwise the same mesh is
  // refilled and handed back to the filter.
  if (m_createdMesh && (!m_mesh || m_mesh->isUnloaded() || meshFilter()->sharedMesh != m_mesh)) {
    if (m_mesh && m_mesh->isUnloaded()) m_mesh = nullptr;
    if (!m_FrameName.empty() && textureFrames) m_Frame = textureFrames->GetTextureFrame(m_FrameName);
    CreateQuad();
  }
  // Does nothing before the first start, when there is no mesh yet; later it applies a colour set
  // while disabled.
  UpdateVertexColor();
}

// A frame named in the scene (or before the start) is looked up once the atlas is there.
void SpriteFrame::onStart() {
  if (m_createdMesh) return;
  if (!m_Frame && !m_FrameName.empty() && textureFrames) m_Frame = textureFrames->GetTextureFrame(m_FrameName);
  CreateQuad();
}

}  // namespace sprout
