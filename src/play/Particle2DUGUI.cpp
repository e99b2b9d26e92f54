/*
 * Moves a 2D particle emitter by the engine's clock and gives its mesh to the canvas renderer.
 * Start completes the settings and calls Init; after that both the late update and the canvas
 * rebuild go through UpdateParticles, where a stored frame number stops a second step in the same
 * frame. Init makes no emitter without a material and a texture, and Play and Stop then do
 * nothing.
 */
#include "play/Particle2DUGUI.h"

#include "engine/Engine.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasRenderer.h"

namespace sprout {

namespace {

engine::Engine* Running() { return engine::Engine::Current(); }

}  // namespace

// The first source that has a texture wins: the settings' sprite, the settings' own texture, then
// the material. A sprite without a texture falls through to the next; the result is null when none
// has one.
std::shared_ptr<engine::Texture> Particle2DUGUI::mainTexture() const {
  if (configValues && configValues->sprite && configValues->sprite->texture())
    return configValues->sprite->texture();
  if (configValues && configValues->texture) return configValues->texture;
  auto m = material();
  return m ? m->mainTexture() : nullptr;
}

engine::Value Particle2DUGUI::mainTextureValue() const { return engine::TextureValue(mainTexture()); }

void Particle2DUGUI::onStart() {
  raycastTarget = false;
  if (!configValues) configValues = std::make_shared<Particle2DConfig>();
  auto m = material();
  if (!configValues->texture && m && m->mainTexture())
    configValues->texture = std::dynamic_pointer_cast<engine::Texture2D>(m->mainTexture());
  Init();
  // Init was told not to play because of the delay, so this countdown calls Play later.
  if (playOnAwake && delayPlay > 0) delayLeft_ = delayPlay;
}

void Particle2DUGUI::Init() {
  auto m = material();
  std::shared_ptr<engine::Texture> texture = mainTexture();
  if (!m || !texture) return;
  if (!emitter_) emitter_ = std::make_shared<Particle2D>();
  emitter_->simulationSpace = simulationSpace;
  emitter_->material = m;
  emitter_->Init(transform(), playOnAwake && delayPlay <= 0);
  emitter_->SetParticle2DConfigVO(configValues, prewarm);
  canvasRenderer()->SetMaterial(m, texture);
}

void Particle2DUGUI::onLateUpdate() {
  // Zero or less means no countdown is running, so Play is called once: 0.03 s left at 0.02 s a
  // frame goes to 0.01, then to -0.01 and plays.
  if (delayLeft_ > 0) {
    delayLeft_ -= Running() ? static_cast<float>(Running()->time().deltaTime) : 0.0f;
    if (delayLeft_ <= 0) Play();
  }
  if (!Running() || !emitter_ || !emitter_->isPlaying()) return;
  UpdateParticles();
  if (autoRemove && configValues && !configValues->isLooop && emitter_ && emitter_->isOver())
    engine::Destroy(sceneObject());
}

void Particle2DUGUI::UpdateParticles() {
  auto m = material();
  std::shared_ptr<engine::Texture> texture = mainTexture();
  if (!m || !texture || !emitter_ || !emitter_->mesh()) return;
  engine::Engine* running = Running();
  // Both the frame hook and a rebuild ask; the emitter moves once a frame.
  if (running) {
    if (advancedFrame_ == running->time().frameCount) return;
    advancedFrame_ = running->time().frameCount;
  }
  emitter_->simulationSpace = simulationSpace;
  emitter_->material = m;
  // Keeps the settings in step with the picture shown; a render texture fails the cast and leaves
  // them alone.
  if (auto picture = std::dynamic_pointer_cast<engine::Texture2D>(texture); picture && configValues)
    configValues->texture = picture;
  // The canvas already multiplies every vertex of a graphic by its colour.
  emitter_->color = engine::Color::white;
  emitter_->AdvanceTime((running ? static_cast<float>(running->time().deltaTime) : 0.0f) * speedScale);
  canvasRenderer()->SetMesh(emitter_->isOver() ? nullptr : emitter_->mesh());
}

void Particle2DUGUI::Rebuild(engine::CanvasUpdate stage) {
  MaskableGraphic::Rebuild(stage);
  // Culling skips the work here, but onLateUpdate still moves the emitter.
  if (stage != engine::CanvasUpdate::PreRender || canvasRenderer()->cull) return;
  UpdateParticles();
  if (!emitter_ || !emitter_->isPlaying()) canvasRenderer()->SetMesh(nullptr);
}

void Particle2DUGUI::Play() {
  if (emitter_) emitter_->Play();
}

void Particle2DUGUI::Stop(bool clear) {
  if (!emitter_) return;
  emitter_->Stop(false);
  if (clear) emitter_->Clear();
  canvasRenderer()->SetMesh(emitter_->mesh());
}

void Particle2DUGUI::ResetParticle() {
  if (emitter_) emitter_->Clear();
  Init();
}

void Particle2DUGUI::onDestroy() {
  // The emitter is torn down while the component is whole; the base class goes last.
  if (emitter_) emitter_->Destroy();
  emitter_.reset();
  setMaterial(nullptr);
  effectConfig = engine::Value();
  configValues.reset();
  MaskableGraphic::onDestroy();
}

}  // namespace sprout
