/*
 * Runs a particle emitter as a scene component: start-up builds it from material, settings and
 * texture, and each late update steps it by the frame time. Init creates the emitter only once
 * both a material and a texture are found; playing, stopping and stepping do nothing until then.
 * The emitter holds the particles and the mesh, while the component pushes colour, material and
 * simulation space into it before each step and looks after the start delay, the renderer and the
 * object's removal.
 */
#include "play/Particle2DSystem.h"

#include "engine/Engine.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneObject.h"

namespace sprout {

namespace {

template <class T>
T* Ensure(engine::SceneObject* object) {
  if (T* existing = object->GetComponent<T>()) return existing;
  return object->AddComponent<T>();
}

float FrameTime() {
  engine::Engine* e = engine::Engine::Current();
  return e ? static_cast<float>(e->time().deltaTime) : 0.0f;
}

}  // namespace

engine::MeshFilter* Particle2DSystem::meshFilter() { return Ensure<engine::MeshFilter>(sceneObject()); }
engine::MeshRenderer* Particle2DSystem::meshRenderer() { return Ensure<engine::MeshRenderer>(sceneObject()); }

std::shared_ptr<engine::Texture> Particle2DSystem::mainTexture() const {
  if (configValues && configValues->sprite && configValues->sprite->texture())
    return configValues->sprite->texture();
  if (configValues && configValues->texture) return configValues->texture;
  return m_Material ? m_Material->mainTexture() : nullptr;
}

engine::Value Particle2DSystem::mainTextureValue() const { return engine::TextureValue(mainTexture()); }

void Particle2DSystem::setMaterial(std::shared_ptr<engine::Material> material) {
  m_Material = std::move(material);
  meshRenderer()->setSharedMaterial(m_Material);
}

void Particle2DSystem::setSortingLayerName(std::string name) {
  m_SortingLayerName = std::move(name);
  meshRenderer()->setSortingLayerName(m_SortingLayerName);
}

void Particle2DSystem::setSortingOrder(int order) {
  m_SortingOrder = order;
  meshRenderer()->sortingOrder = order;
}

void Particle2DSystem::onStart() {
  if (!configValues) configValues = std::make_shared<Particle2DConfig>();
  if (!configValues->texture && m_Material && m_Material->mainTexture())
    configValues->texture = std::dynamic_pointer_cast<engine::Texture2D>(m_Material->mainTexture());
  Init();
  // Init has left the emitter idle in this case, and onLateUpdate counts the delay down in frame
  // time, not scaled by speedScale. With delayPlay 0.5 and frames of 0.2 s, the third late update
  // takes delayLeft_ below 0 and plays.
  if (playOnAwake && delayPlay > 0) delayLeft_ = delayPlay;
}

void Particle2DSystem::Init() {
  engine::MeshRenderer* renderer = meshRenderer();
  renderer->setSortingLayerName(m_SortingLayerName);
  renderer->sortingOrder = m_SortingOrder;
  if (!m_Material && renderer->sharedMaterial()) setMaterial(renderer->sharedMaterial());
  std::shared_ptr<engine::Texture> texture = mainTexture();
  // Leaving here keeps emitter_ null on a first start; setting a material later does not create
  // it, but ResetParticle runs Init again.
  if (!m_Material || !texture) return;
  if (!emitter_) emitter_ = std::make_shared<Particle2D>();
  emitter_->simulationSpace = simulationSpace;
  emitter_->material = m_Material;
  emitter_->Init(transform(), playOnAwake && delayPlay <= 0);
  emitter_->SetParticle2DConfigVO(configValues, prewarm);
  renderer->setSharedMaterial(m_Material);
  // Taken after SetParticle2DConfigVO, because that call builds the mesh.
  meshFilter()->sharedMesh = emitter_->mesh();
  engine::MaterialPropertyBlock block;
  // The block is read before it is written back, so that other properties already set on the
  // renderer survive.
  renderer->GetPropertyBlock(block);
  block.SetTexture(engine::Material::kMainTexture, texture);
  renderer->SetPropertyBlock(block);
}

void Particle2DSystem::onLateUpdate() {
  if (delayLeft_ > 0) {
    delayLeft_ -= FrameTime();
    if (delayLeft_ <= 0) Play();
  }
  if (!engine::Engine::Current() || !emitter_ || !emitter_->isPlaying()) return;
  UpdateParticles();
  if (autoRemove && configValues && !configValues->isLooop && emitter_ && emitter_->isOver())
    engine::Destroy(sceneObject());
}

void Particle2DSystem::UpdateParticles() {
  std::shared_ptr<engine::Texture> texture = mainTexture();
  if (!m_Material || !texture || !emitter_ || !emitter_->mesh()) return;
  // Reflects the previous step, since AdvanceTime runs further down.
  meshRenderer()->setEnabled(!emitter_->isOver());
  emitter_->simulationSpace = simulationSpace;
  emitter_->material = m_Material;
  emitter_->color = color;
  // The resolved texture is written into the settings object itself, so a sprite's texture
  // replaces whatever configValues->texture held, also for anyone else sharing that object.
  if (auto picture = std::dynamic_pointer_cast<engine::Texture2D>(texture); picture && configValues)
    configValues->texture = picture;
  emitter_->AdvanceTime(FrameTime() * speedScale);
}

void Particle2DSystem::Play() {
  if (emitter_) emitter_->Play();
}

void Particle2DSystem::Stop(bool clear) {
  if (emitter_) emitter_->Stop(clear);
}

void Particle2DSystem::ResetParticle() {
  if (emitter_) {
    emitter_->Stop(false);
    emitter_->Clear();
  }
  Init();
}

void Particle2DSystem::onEnable() {
  if (auto* renderer = sceneObject()->GetComponent<engine::MeshRenderer>()) renderer->setEnabled(true);
}

void Particle2DSystem::onDisable() {
  if (auto* renderer = sceneObject()->GetComponent<engine::MeshRenderer>()) renderer->setEnabled(false);
}

void Particle2DSystem::onDestroy() {
  if (emitter_) emitter_->Destroy();
  m_Material.reset();
  effectConfig = engine::Value();
  configValues.reset();
}

}  // namespace sprout
