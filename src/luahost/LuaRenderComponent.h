// Forwards visibility and the cameras' rendering events to the Lua instance; the image pass hands
// Lua the source and destination render textures and Lua writes the destination.
#pragma once

#include "engine/render/RenderCallbacks.h"
#include "luahost/LuaComponent.h"

namespace sprout {

class LuaRenderComponent : public LuaComponent, public engine::RenderCallbacks {
 public:
  void onPreCull(engine::Camera& camera) override;
  void onPreRender(engine::Camera& camera) override;
  void onRenderObject(engine::Camera& camera) override;
  void onPostRender(engine::Camera& camera) override;
  bool onRenderImage(engine::Camera& camera, const std::shared_ptr<engine::RenderTexture>& source,
                     const std::shared_ptr<engine::RenderTexture>& destination) override;
  void onWillRenderObject(engine::Camera& camera) override;
  void onBecameVisible() override;
  void onBecameInvisible() override;
};

}  // namespace sprout
