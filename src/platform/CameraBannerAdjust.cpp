#include "platform/CameraBannerAdjust.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "platform/AdType.h"
#include "platform/DevicePlatform.h"
#include "platform/PluginManager.h"

namespace sprout {

std::vector<engine::Handle<CameraBannerAdjust>> CameraBannerAdjust::_instances;
engine::Handle<engine::SceneObject> CameraBannerAdjust::_Bottom;

void CameraBannerAdjust::onStart() {
  // Tested once: setting debug after the start has no effect, and without a camera handle onUpdate
  // returns at once.
  if (!debug && !IsDevicePlatform()) return;
  m_Camera = sceneObject()->GetComponent<engine::Camera>();
  _instances.push_back(engine::Handle<CameraBannerAdjust>(this));
}

void CameraBannerAdjust::onUpdate() {
  engine::Camera* camera = m_Camera.get();
  if (!camera) return;
  engine::Engine& engine = engine::Engine::Require();
  PluginManager* plugins = PluginManager::Instance();
  if (!plugins->CheckAdIsShowed(AdTypeBannerAds)) {
    m_HeightScale = 1;
  } else if (m_HeightScale == 1) {
    // Read only while the target is still 1, so a banner that changes size while shown keeps its
    // first measure.
    float banner = plugins->adsPlugin()->GetBannerSize().y;
    if (plugins->internalSDk()->hasNotch()) banner += kNotchPixels;
    // A banner of 100 on a screen 2000 high gives 1 - 0.05 = 0.95.
    m_HeightScale = 1 - banner / static_cast<float>(engine.application().screenHeight);
  }
  if (m_CurrHeightScale == m_HeightScale) return;
  // A frame of 0.02 s closes 6% of the gap; the clamp stops a frame longer than a third of a
  // second from overshooting.
  float t = std::clamp(static_cast<float>(engine.time().deltaTime) * 3, 0.0f, 1.0f);
  m_CurrHeightScale += (m_HeightScale - m_CurrHeightScale) * t;
  apply(m_CurrHeightScale);
}

void CameraBannerAdjust::apply(float fraction) {
  engine::Camera* camera = m_Camera.get();
  // Start from a fresh matrix, or the scaling below would compound from frame to frame.
  camera->ResetProjectionMatrix();
  engine::Matrix4x4 projection = camera->projectionMatrix();
  projection(1, 1) *= fraction;
  projection(1, 3) += 1 - fraction;
  camera->setProjectionMatrix(projection);
  m_OffsetY = 1 - fraction;
  const engine::Application& app = engine::Engine::Require().application();
  engine::SceneObject* bar = ensureBottomBar();
  auto* image = static_cast<engine::RectTransform*>(bar->transform()->GetChild(0));
  // Both vertical anchors sit at 0, so the y of sizeDelta is the strip's height: 0.05 of 2000 is
  // 100.
  image->sizeDelta = {static_cast<float>(app.screenWidth), m_OffsetY * static_cast<float>(app.screenHeight)};
}

engine::SceneObject* CameraBannerAdjust::bottomBar() { return _Bottom.get(); }

engine::SceneObject* CameraBannerAdjust::ensureBottomBar() {
  if (engine::SceneObject* existing = _Bottom.get()) return existing;
  engine::SceneObject* bar = engine::SceneObject::Create(kBottomName, engine::TransformKind::Rect);
  bar->hideFlags = engine::HideFlags::HideInHierarchy;
  bar->transform()->localPosition = {0, 0, 0};
  bar->transform()->localScale = {1, 1, 1};
  // Above every game canvas, and a hit tester of its own so touches on the strip stop there.
  auto* canvas = bar->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = kSortingOrder;
  bar->AddComponent<engine::GraphicRaycaster>();
  engine::SceneObject* strip = engine::SceneObject::Create(kImageName, engine::TransformKind::Rect);
  strip->transform()->SetParent(bar->transform(), false);
  auto* rect = static_cast<engine::RectTransform*>(strip->transform());
  rect->localPosition = {0, 0, 0};
  rect->localScale = {1, 1, 1};
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 0};
  rect->pivot = {0.5f, 0};
  rect->anchoredPosition = {0, 0};
  rect->sizeDelta = {0, 0};  // offset min (0, 0)
  strip->AddComponent<engine::Image>()->color = engine::Color::black;
  _Bottom = engine::Handle<engine::SceneObject>(bar);
  return bar;
}

void CameraBannerAdjust::onDestroy() {
  // Handles that no longer resolve are dropped along with this one.
  std::erase_if(_instances, [this](const engine::Handle<CameraBannerAdjust>& h) {
    return h.get() == nullptr || h.get() == this;
  });
}

}  // namespace sprout
