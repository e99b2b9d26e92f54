#include "engine/Engine.h"

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputState.h"
#include "engine/net/TransferThread.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics3d/PhysicsWorld3D.h"
#include "engine/render/Camera.h"
#include "engine/templates/TemplateLoader.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Engine::Engine(std::unique_ptr<Clock> clock) : Runtime(std::move(clock)) {
  scenes().SetContentLoader([](const nlohmann::json& objects, const AssetResolver& assets) {
    // A malformed object list is logged by the loader and leaves the scene loaded, empty.
    static_cast<void>(TemplateLoader::InstantiateAll(objects, nullptr, assets));
  });
}

Engine::~Engine() {
  DestroyService<TweenManager>();
  shutdownScenes();
  DestroyService<AudioSystem>();     // after every source is gone; ends the recording
  DestroyService<TransferThread>();  // joins the thread: no delivery is posted after this
}

std::shared_ptr<TransferThread> Engine::transfers() { return SharedService<TransferThread>(); }

AudioSystem& Engine::audio() { return Service<AudioSystem>(); }

AudioSystem* Engine::audioIfStarted() const { return FindService<AudioSystem>(); }

TweenManager& Engine::tweens() { return Service<TweenManager>(); }

InputState& Engine::input() { return Service<InputState>(); }

PhysicsWorld2D& Engine::physics2d() { return Service<PhysicsWorld2D>(); }

PhysicsWorld3D& Engine::physics3d() { return Service<PhysicsWorld3D>(); }

void Engine::sampleInput() { input().Sample(time(), application().multiTouchEnabled); }

void Engine::cancelInput() { input().CancelAll(); }

void Engine::renderCameras() { Camera::RenderAll(); }

}  // namespace engine
