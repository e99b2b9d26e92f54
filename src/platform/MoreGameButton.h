// The more-games button: a background, the SDK's button picture and an icon button that cycles the
// maker's other apps' icons (random order on a device, list order in editor mode) every 5 seconds
// with a short cross-fade. It tells the SDK which icon shows and which was clicked, and turns the
// SDK's messages to "[MoreGameButton]" into its scene events. Placed by scenes and templates.
#pragma once

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/TextAsset.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/FrameTask.h"
#include "engine/ui/SceneEvent.h"

namespace engine {
class AudioClip;
class Image;
class Material;
}  // namespace engine

namespace sprout {

class MoreGameManagerScript;

// A cached icon picture.
struct IconSprite {
  std::string path;
  std::shared_ptr<engine::Sprite> sprite;
};

// The editor-mode configuration ("apps" hold the icons' resource paths).
struct AppIcon {
  std::string url;
  std::string icon;
  std::string icon_localpath;
};
struct AppClass {
  std::string btn_img;
  std::string secondary_btn_img;
  std::string default_app_icon;
  std::vector<AppIcon> apps;
};

class MoreGameButton : public engine::Component {
 public:
  static constexpr const char* kObjectName = "[MoreGameButton]";
  static constexpr float kFadeSeconds = 0.3f;
  static constexpr float kCycleSeconds = 5.0f;

  // A development run that takes the pictures from `configFile` instead of the SDK; off by default.
  static bool editorMode;

  // Scene settings.
  std::shared_ptr<engine::TextAsset> configFile;  // editor mode only
  std::shared_ptr<engine::Material> material;
  std::shared_ptr<engine::AudioClip> clickSound;  // played at the main camera on a click
  engine::SceneEvent OnMoreGameAppear;
  engine::SceneEvent OnMoreGameDisappear;
  engine::SceneEvent OnMoreGameButtonClicked;
  // With a listener it takes the click (with the icon index) instead of the SDK and the sound.
  engine::SceneEvent OnMoreGameButtonClickedWithIndex;

  void Show();
  void OnClick();
  void OnMoreGameDownloadImagesFinished();
  void OnMoreGameDidAppear();
  void OnMoreGameDidDisappear();

  int showingIconIndex() const { return m_showingIconIndex; }
  int iconIndex() const { return m_iconIndex; }
  const std::vector<IconSprite>& iconSprites() const { return _iconSprites; }
  std::shared_ptr<engine::Sprite> currentIconSprite() const { return _currentIconSprite; }
  engine::Image* iconImage() const;
  engine::Image* frontImage() const;
  engine::Image* backgroundImage() const;

  static std::optional<AppClass> ParseAppClass(const std::string& json);

 protected:
  void onCreate() override;
  void onStart() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void updateButtonPicture();
  void playClickSound();
  void stopIconTasks();
  void fadeIcon(float alpha);
  void showIcon(const std::shared_ptr<engine::Sprite>& sprite, bool fade);
  int chooseNextIndex();
  engine::FrameTask<> iconTask();
  engine::FrameTask<> editorIconTask();
  engine::FrameTask<> loadIcon(std::string path);
  void editorLoading();
  const IconSprite* cached(const std::string& path) const;

  engine::Handle<engine::Image> m_bgImage;
  engine::Handle<engine::Image> m_Image;
  engine::Handle<engine::Image> m_childImage;
  int m_iconIndex = 0;
  int m_showingIconIndex = -1;
  std::optional<std::vector<std::string>> _icons;
  std::shared_ptr<engine::Sprite> _currentIconSprite;
  std::vector<IconSprite> _iconSprites;
  std::optional<AppClass> m_AppClass;
  engine::TaskHandle iconCycle_;
  engine::TaskHandle editorIconCycle_;
  std::shared_ptr<MoreGameManagerScript> moreGame_;
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace sprout
