/*
 * Keeps the list of enabled renderers, tracks which of them are visible, and manages each one's
 * materials and property overrides. onEnable appends a renderer to the list and onDisable takes it
 * out; slot_ ties the object to its entry. A frame runs BeginVisibilityFrame, then MarkSeen for
 * what cameras draw, then EndVisibilityFrame, which compares the marks with the stored state and
 * sends changes through SetVisible. Every material change ends in MaterialsChanged, which
 * refreshes the raw pointer used for drawing.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/render/DrawItem.h"
#include "engine/render/RenderCallbacks.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// Enabled renderers in enabling order; removal leaves a null slot that the next read compacts.
// Visibility sits beside the slots, so that a frame's bookkeeping reads two small arrays rather
// than every renderer. The slots make it a list of its own rather than an EnabledSet; like those,
// the runtime owns it.
struct RendererList {
  // The three vectors are parallel: index i in each belongs to the renderer whose slot_ is i, so
  // they must grow and shrink together.
  std::vector<Renderer*> slots;
  std::vector<uint64_t> seen;    // visibility frame a camera last drew the renderer in
  std::vector<uint8_t> visible;  // what the last events said
  size_t freed = 0;
  // Starts above the 0 that onEnable stores in seen, so a new entry counts as unseen until it is
  // marked.
  uint64_t frame = 1;
};

RendererList& List() { return Runtime::Require().Service<RendererList>(); }

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() { Unlist(); }

// Closes gaps in place and keeps the order: {A, null, C} becomes {A, C}, and C's slot_ goes from 2
// to 1. The result is the live vector, so a renderer disabled later leaves a null in it.
const std::vector<Renderer*>& Renderer::all() {
  RendererList& list = List();
  if (list.freed > 0) {
    size_t kept = 0;
    for (size_t i = 0; i < list.slots.size(); ++i) {
      if (!list.slots[i]) continue;
      list.slots[kept] = list.slots[i];
      list.seen[kept] = list.seen[i];
      list.visible[kept] = list.visible[i];
      list.slots[kept]->slot_ = kept;
      ++kept;
    }
    list.slots.resize(kept);
    list.seen.resize(kept);
    list.visible.resize(kept);
    list.freed = 0;
  }
  return list.slots;
}

// Only nulls the entry, so the indices of other renderers stay put until all() compacts. A second
// call does nothing, which lets the destructor follow onDisable.
void Renderer::Unlist() {
  if (!listed_) return;
  RendererList& list = List();
  if (slot_ < list.slots.size() && list.slots[slot_] == this) {
    list.slots[slot_] = nullptr;
    ++list.freed;
  }
  listed_ = false;
}

void Renderer::onEnable() {
  if (listed_) return;
  RendererList& list = List();
  slot_ = list.slots.size();
  list.slots.push_back(this);
  list.seen.push_back(0);
  list.visible.push_back(0);
  listed_ = true;
}

void Renderer::onDisable() {
  // Must come before Unlist: isVisible() is false for an unlisted renderer, so SetVisible would
  // return early and onBecameInvisible would not be sent.
  SetVisible(false);
  Unlist();
}

bool Renderer::isVisible() const { return listed_ && List().visible[slot_] != 0; }

void Renderer::MarkSeen() {
  RendererList& list = List();
  if (listed_) list.seen[slot_] = list.frame;
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  sharedMaterials_ = std::move(materials);
  ownsFirstMaterial_ = false;
  MaterialsChanged();
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return sharedMaterials_.empty() ? nullptr : sharedMaterials_.front();
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
  if (sharedMaterials_.empty()) sharedMaterials_.resize(1);
  sharedMaterials_.front() = std::move(material);
  ownsFirstMaterial_ = false;
  MaterialsChanged();
}

std::shared_ptr<Material> Renderer::material() {
  if (sharedMaterials_.empty() || !sharedMaterials_.front()) return nullptr;
  if (!ownsFirstMaterial_) {
    // Changes made through the copy do not reach other users of the shared material. The shared
    // setters clear the flag, so the next call after them copies again.
    auto copy = std::make_shared<Material>(*sharedMaterials_.front());
    copy->setName(sharedMaterials_.front()->name() + " (Instance)");
    sharedMaterials_.front() = std::move(copy);
    ownsFirstMaterial_ = true;
    MaterialsChanged();
  }
  return sharedMaterials_.front();
}

void Renderer::setMaterial(std::shared_ptr<Material> material) {
  setSharedMaterial(std::move(material));
  // Set after the call, which clears it; material() then returns this very object, not a copy.
  ownsFirstMaterial_ = true;
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  material();
  return sharedMaterials_;
}

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID); }

void Renderer::setSortingLayerName(const std::string& name) { sortingLayerID = SortingLayer::NameToID(name); }

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const {
  out = userBlock_;
  MaterialPropertyBlock own;
  AddOwnProperties(own);
  for (const auto& [name, value] : own.values())
    if (!out.values().count(name) && value.type == ShaderPropertyType::Texture)
      out.SetTexture(name, value.texture);
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
  // What equals the renderer's own properties is not an override.
  MaterialPropertyBlock own, kept;
  AddOwnProperties(own);
  for (const auto& [name, value] : block.values()) {
    auto mine = own.values().find(name);
    // Without this test, a get followed by a set would turn the renderer's current texture into an
    // override that hides later changes of it.
    if (mine != own.values().end() && mine->second.type == value.type &&
        mine->second.texture == value.texture && value.type == ShaderPropertyType::Texture)
      continue;
    switch (value.type) {
      case ShaderPropertyType::Texture:
        kept.SetTexture(name, value.texture);
        break;
      case ShaderPropertyType::Matrix:
        kept.SetMatrix(name, value.matrix);
        break;
      case ShaderPropertyType::Color:
        kept.SetColor(name, Color::FromVector4(value.vector));
        break;
      case ShaderPropertyType::Vector:
        kept.SetVector(name, value.vector);
        break;
      default:
        kept.SetFloat(name, value.vector.x);
    }
  }
  // Replaced last, so block may be userBlock_ itself, as userPropertyBlock() hands it out.
  userBlock_ = std::move(kept);
}

Matrix4x4 Renderer::localToWorldMatrix() const {
  return transform() ? transform()->localToWorldMatrix() : Matrix4x4::identity;
}

void Renderer::SetVisible(bool visible) {
  if (isVisible() == visible) return;
  // Stored before the callbacks run, so isVisible() already gives the new answer inside them.
  if (listed_) List().visible[slot_] = visible;
  if (!sceneObject()) return;
  for (auto& component : sceneObject()->components())
    if (auto* callbacks = dynamic_cast<RenderCallbacks*>(component.get())) {
      if (visible)
        callbacks->onBecameVisible();
      else
        callbacks->onBecameInvisible();
    }
}

// Raising the number makes earlier marks stale without clearing the array: a mark of 5 no longer
// matches frame 6.
void Renderer::BeginVisibilityFrame() { ++List().frame; }

void Renderer::EndVisibilityFrame() {
  // Callbacks may enable or disable renderers: the arrays may grow and slots may turn null.
  RendererList& list = List();
  for (size_t i = 0; i < list.slots.size(); ++i) {
    bool seen = list.seen[i] == list.frame;
    if (list.slots[i] && (list.visible[i] != 0) != seen) list.slots[i]->SetVisible(seen);
  }
}

}  // namespace engine
