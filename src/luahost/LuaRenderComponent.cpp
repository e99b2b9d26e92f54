/*
 * Passes rendering and visibility events to the Lua instance's method of the matching name through
 * Forward. The camera is not handed on, so a script is not told which one is rendering.
 */
#include "luahost/LuaRenderComponent.h"

#include "engine/render/RenderTexture.h"

namespace sprout {

void LuaRenderComponent::onPreCull(engine::Camera&) { Forward("OnPreCull"); }
void LuaRenderComponent::onPreRender(engine::Camera&) { Forward("OnPreRender"); }
void LuaRenderComponent::onRenderObject(engine::Camera&) { Forward("OnRenderObject"); }
void LuaRenderComponent::onPostRender(engine::Camera&) { Forward("OnPostRender"); }
void LuaRenderComponent::onWillRenderObject(engine::Camera&) { Forward("OnWillRenderObject"); }
void LuaRenderComponent::onBecameVisible() { Forward("OnBecameVisible"); }
void LuaRenderComponent::onBecameInvisible() { Forward("OnBecameInvisible"); }

// The result tells the camera whether Lua took over the image: true once OnRenderImage has been
// forwarded, false when the component is inactive or has no such method.
bool LuaRenderComponent::onRenderImage(engine::Camera&, const std::shared_ptr<engine::RenderTexture>& source,
                                       const std::shared_ptr<engine::RenderTexture>& destination) {
  // Without a Lua image pass the camera must not wait for a destination nobody writes.
  if (!isActiveAndEnabled() || !HasMethod("OnRenderImage")) return false;
  Forward("OnRenderImage", {engine::AssetRef::Of(source), engine::AssetRef::Of(destination)});
  return true;
}

}  // namespace sprout
