// The runtime with every system of the engine's layers: what the application, the Lua host and the
// tests start. The systems are the runtime's services, made on first use.
#pragma once

#include <memory>

#include "engine/input/InputState.h"
#include "engine/scene/Runtime.h"

namespace engine {

class AudioSystem;
class PhysicsWorld2D;
class PhysicsWorld3D;
class TransferThread;
class TweenManager;

class Engine : public Runtime {
 public:
  // The engine takes the clock; null means the steady wall clock.
  explicit Engine(std::unique_ptr<Clock> clock = nullptr);
  ~Engine() override;

  // The current runtime is always an Engine: the runtime is made only as one.
  static Engine* Current() { return static_cast<Engine*>(Runtime::Current()); }
  static Engine& Require() { return static_cast<Engine&>(Runtime::Require()); }

  // Started on first use. Requests hold it weakly: one outliving the engine finds it gone.
  std::shared_ptr<TransferThread> transfers();
  // Started on first use: on a manual clock the stepped output (rendered with the frames), else the
  // null output until the player opens its own.
  AudioSystem& audio();
  AudioSystem* audioIfStarted() const;
  // Made on first use; runs in the after-update phase.
  TweenManager& tweens();
  // Sampled at the start of the input phase.
  InputState& input();
  // Made on first use; each steps in the fixed-step phase while it has members.
  PhysicsWorld2D& physics2d();
  PhysicsWorld3D& physics3d();

 protected:
  void sampleInput() override;
  void cancelInput() override;
  void renderCameras() override;
};

}  // namespace engine
