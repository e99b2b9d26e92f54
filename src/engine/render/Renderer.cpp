#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/render/DrawItem.h"
#include "engine/render/RenderCallbacks.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

std::vector<Renderer*>& List() {
  static std::vector<Renderer*> renderers;
  return renderers;
}

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
  if (listed_) std::erase(List(), this);
}

const std::vector<Renderer*>& Renderer::all() { return List(); }

void Renderer::onEnable() {
  if (!listed_) List().push_back(this);
  listed_ = true;
}

void Renderer::onDisable() {
  if (listed_) std::erase(List(), this);
  listed_ = false;
  SetVisible(false);
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  sharedMaterials_ = std::move(materials);
  ownsFirstMaterial_ = false;
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return sharedMaterials_.empty() ? nullptr : sharedMaterials_.front();
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
  if (sharedMaterials_.empty()) sharedMaterials_.resize(1);
  sharedMaterials_.front() = std::move(material);
  ownsFirstMaterial_ = false;
}

std::shared_ptr<Material> Renderer::material() {
  if (sharedMaterials_.empty() || !sharedMaterials_.front()) return nullptr;
  if (!ownsFirstMaterial_) {
    auto copy = std::make_shared<Material>(*sharedMaterials_.front());
    copy->setName(sharedMaterials_.front()->name() + " (Instance)");
    sharedMaterials_.front() = std::move(copy);
    ownsFirstMaterial_ = true;
  }
  return sharedMaterials_.front();
}

void Renderer::setMaterial(std::shared_ptr<Material> material) {
  setSharedMaterial(std::move(material));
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
    if (!out.values().count(name) && value.type == ShaderPropertyType::Texture) out.SetTexture(name, value.texture);
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
  // What equals the renderer's own properties is not an override.
  MaterialPropertyBlock own, kept;
  AddOwnProperties(own);
  for (const auto& [name, value] : block.values()) {
    auto mine = own.values().find(name);
    if (mine != own.values().end() && mine->second.type == value.type && mine->second.texture == value.texture &&
        value.type == ShaderPropertyType::Texture)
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
  userBlock_ = std::move(kept);
}

Matrix4x4 Renderer::localToWorldMatrix() const {
  return transform() ? transform()->localToWorldMatrix() : Matrix4x4::identity;
}

void Renderer::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  if (!sceneObject()) return;
  for (auto& component : sceneObject()->components())
    if (auto* callbacks = dynamic_cast<RenderCallbacks*>(component.get())) {
      if (visible) callbacks->onBecameVisible();
      else callbacks->onBecameInvisible();
    }
}

void Renderer::BeginVisibilityFrame() {
  for (Renderer* r : List()) r->seenThisFrame_ = false;
}

void Renderer::EndVisibilityFrame() {
  std::vector<Renderer*> renderers = List();
  for (Renderer* r : renderers) r->SetVisible(r->seenThisFrame_);
}

}  // namespace engine
