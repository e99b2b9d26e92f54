// Render events a component can receive: derive from RenderCallbacks beside Component and override
// what it needs. Camera events go to the components on the camera's object; renderer events to
// the components on the renderer's object.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

class Camera;
class RenderTexture;

class RenderCallbacks {
 public:
  RenderCallbacks() { Live().push_back(this); }
  RenderCallbacks(const RenderCallbacks&) : RenderCallbacks() {}
  RenderCallbacks& operator=(const RenderCallbacks&) { return *this; }
  virtual ~RenderCallbacks() { std::erase(Live(), this); }

  // Every existing receiver, so that cameras find the few objects that listen without asking each
  // renderer's components.
  static std::vector<RenderCallbacks*>& Live() {
    static std::vector<RenderCallbacks*> live;
    return live;
  }

  // Camera events, in this order within one camera's render.
  virtual void onPreCull(Camera& /*camera*/) {}
  virtual void onPreRender(Camera& /*camera*/) {}
  // After the camera's renderers, with the camera's matrices loaded in GL.
  virtual void onRenderObject(Camera& /*camera*/) {}
  virtual void onPostRender(Camera& /*camera*/) {}
  // The full-screen image pass: read `source`, write `destination`. Return false when the component
  // has no image pass; passes of several components chain in component order.
  virtual bool onRenderImage(Camera& /*camera*/, const std::shared_ptr<RenderTexture>& /*source*/,
                             const std::shared_ptr<RenderTexture>& /*destination*/) {
    return false;
  }

  // Renderer events: once per camera that will draw the renderer, after culling and before the
  // camera draws; visibility when the renderer enters or leaves every camera's view.
  virtual void onWillRenderObject(Camera& /*camera*/) {}
  virtual void onBecameVisible() {}
  virtual void onBecameInvisible() {}
};

}  // namespace engine
