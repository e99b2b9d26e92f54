// Base of the components that draw: shared materials (one per submesh), a per-renderer copy made
// on first use of `material()`, sorting (sorting layer, order in layer) and a property block of
// overrides on top of the shared materials.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera;
struct DrawList;

class Renderer : public Component {
 public:
  Renderer();
  ~Renderer() override;

  // Enabled renderers on active objects, in enabling order.
  static const std::vector<Renderer*>& all();

  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return sharedMaterials_; }
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  std::shared_ptr<Material> sharedMaterial() const;
  void setSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy of the first material, made on first use (later uses give the same).
  std::shared_ptr<Material> material();
  void setMaterial(std::shared_ptr<Material> material);
  std::vector<std::shared_ptr<Material>> materials();

  int sortingLayerID = 0;
  int sortingOrder = 0;
  std::string sortingLayerName() const;
  void setSortingLayerName(const std::string& name);

  // Read-modify-write of the overrides. GetPropertyBlock fills `out` with the overrides, which
  // include what the renderer itself sets (a sprite's texture).
  void GetPropertyBlock(MaterialPropertyBlock& out) const;
  void SetPropertyBlock(const MaterialPropertyBlock& block);
  bool HasPropertyBlock() const { return !userBlock_.isEmpty(); }
  const MaterialPropertyBlock& userPropertyBlock() const { return userBlock_; }

  // Accepted and kept; the renderer has no shadows.
  bool shadowCasting = false;
  bool receiveShadows = false;

  bool isVisible() const;
  virtual Bounds bounds() const = 0;  // world space
  // The same with the object's local-to-world matrix already at hand (cameras work it out once).
  virtual Bounds WorldBounds(const Matrix4x4& /*localToWorld*/) const { return bounds(); }
  Matrix4x4 localToWorldMatrix() const;

  // The renderer's draws for `camera` (called after culling), with the object's local-to-world
  // matrix at hand.
  virtual void CollectDraws(const Camera& camera, const Matrix4x4& view, const Matrix4x4& localToWorld,
                            DrawList& out) = 0;

  // Visibility bookkeeping of a frame: cameras mark what they drew, the frame's end sends events.
  void MarkSeen();
  static void BeginVisibilityFrame();
  static void EndVisibilityFrame();

  std::string typeName() const override { return "Renderer"; }

 protected:
  void onEnable() override;
  void onDisable() override;
  bool wantsFrameHooks() const override { return false; }
  // What the renderer adds to its overrides (a sprite's texture).
  virtual void AddOwnProperties(MaterialPropertyBlock& /*block*/) const {}
  // The first shared material without a trip to the list (drawing asks every frame).
  const Material* firstMaterial() const { return firstMaterial_; }

  // Changed only through the setters above, which keep firstMaterial_.
  std::vector<std::shared_ptr<Material>> sharedMaterials_;
  MaterialPropertyBlock userBlock_;

 private:
  void SetVisible(bool visible);
  void Unlist();
  void MaterialsChanged() {
    firstMaterial_ = sharedMaterials_.empty() ? nullptr : sharedMaterials_.front().get();
  }

  const Material* firstMaterial_ = nullptr;
  bool ownsFirstMaterial_ = false;
  bool listed_ = false;
  size_t slot_ = 0;
};

}  // namespace engine
