// Shrinks its camera's view from the bottom while the SDK reports a banner on screen, so the banner
// covers a black strip instead of the game; the view grows back when the banner goes. Inert off a
// device unless `debug` is set.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace sprout {

class CameraBannerAdjust : public engine::Component {
 public:
  static constexpr float kNotchPixels = 34;
  static constexpr const char* kBottomName = "__BottomCanvas__";
  static constexpr const char* kImageName = "__Img__";
  static constexpr int kSortingOrder = 9999;

  bool debug = false;

  float heightScale() const { return m_HeightScale; }
  float currentHeightScale() const { return m_CurrHeightScale; }
  float offsetY() const { return m_OffsetY; }
  bool active() const { return m_Camera.get() != nullptr; }
  // The bar over the bottom edge, shared by every instance; null until first needed: an overlay
  // canvas on top of every other, whose black image child is the strip and takes the touches on it.
  static engine::SceneObject* bottomBar();
  static const std::vector<engine::Handle<CameraBannerAdjust>>& instances() { return _instances; }

 protected:
  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

 private:
  void apply(float fraction);
  static engine::SceneObject* ensureBottomBar();

  engine::Handle<engine::Camera> m_Camera;
  float m_HeightScale = 1;
  float m_CurrHeightScale = 1;
  float m_OffsetY = 0;

  static std::vector<engine::Handle<CameraBannerAdjust>> _instances;
  static engine::Handle<engine::SceneObject> _Bottom;
};

}  // namespace sprout
