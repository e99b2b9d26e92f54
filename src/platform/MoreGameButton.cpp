/*
 * Drives a promotional button whose pictures come from the SDK facade or, in editor mode, from a
 * JSON config. onStart finds the child images, wires the click and calls Show, which sets the
 * button picture and restarts an icon task. That task picks an index, fades the old icon out,
 * loads the next one, shows it and waits. The two index members carry the current icon from the
 * tasks to OnClick. Since tasks suspend between frames, images are held as handles and looked up
 * again after a wait.
 */
#include "platform/MoreGameButton.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/audio/AudioSource.h"
#include "engine/net/WebRequest.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "platform/BuiltinResources.h"
#include "platform/MoreGameManagerScript.h"
#include "platform/PluginManager.h"

namespace sprout {
using engine::Log;

bool MoreGameButton::editorMode = false;

namespace {
constexpr engine::Vector2 kButtonPivot{0.285f, 0.285f};
constexpr engine::Vector2 kCentre{0.5f, 0.5f};
constexpr engine::Vector2 kResourceIconPivot{1, 1};

// A null texture gives a null sprite, so callers can pass a load result straight in and test only
// the sprite. The rectangle covers the whole picture: a 64 by 32 texture gives {0, 0, 64, 32}.
std::shared_ptr<engine::Sprite> spriteOf(const std::shared_ptr<engine::Texture2D>& texture, engine::Vector2 pivot) {
  if (!texture) return nullptr;
  return engine::Sprite::Create(
      texture, engine::Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
      pivot);
}

// The 2 by 2 texture is only something to decode into; bytes that are not a picture give null
// instead of that blank texture.
std::shared_ptr<engine::Texture2D> decode(const std::string& bytes) {
  auto texture = engine::Texture2D::Create(2, 2);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (!texture->LoadImage({data, bytes.size()})) return nullptr;
  return texture;
}

// The error_code overload makes a failed lookup return false instead of throwing. Callers treat a
// path that fails this test as a resource name.
bool isFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// Null when the child is missing or has no Image, which lets a scene leave out parts of the
// button.
engine::Image* imageOf(engine::SceneObject* root, const char* child) {
  engine::Transform* t = root->transform()->Find(child);
  return t ? t->sceneObject()->GetComponent<engine::Image>() : nullptr;
}

// Assigning the colour field does not redraw by itself, so the vertices are marked dirty here;
// change colours through this helper.
void setColour(engine::Image* image, engine::Color colour) {
  if (!image) return;
  image->color = colour;
  image->SetVerticesDirty();
}
}  // namespace

engine::Image* MoreGameButton::iconImage() const { return m_childImage.get(); }
engine::Image* MoreGameButton::frontImage() const { return m_Image.get(); }
engine::Image* MoreGameButton::backgroundImage() const { return m_bgImage.get(); }

// The rename comes before onStart, which reads the name back and gives it to the SDK as the target
// for the messages handled here.
void MoreGameButton::onCreate() {
  sceneObject()->setName(kObjectName);
  _iconSprites.clear();
  HandleMessage("OnMoreGameDownloadImagesFinished", [this](const engine::Value&) { OnMoreGameDownloadImagesFinished(); });
  HandleMessage("OnMoreGameDidAppear", [this](const engine::Value&) { OnMoreGameDidAppear(); });
  HandleMessage("OnMoreGameDidDisappear", [this](const engine::Value&) { OnMoreGameDidDisappear(); });
}

void MoreGameButton::onStart() {
  Log::Info(">>>>>>Start");
  PluginManager* plugins = PluginManager::Instance();
  plugins->analyticsPlugin()->SendEvent("moregame_show", std::map<std::string, std::string>{{"show", "yes"}});
  engine::SceneObject* root = sceneObject();
  if (engine::Image* bg = imageOf(root, "BgImage")) {
    m_bgImage = engine::Handle<engine::Image>(bg);
    if (material) bg->setMaterial(material);
    // Alpha 0 hides the background until updateButtonPicture has a picture to go with it.
    setColour(bg, {1, 1, 1, 0});
  }
  if (engine::Image* front = imageOf(root, "FrontImage")) {
    m_Image = engine::Handle<engine::Image>(front);
    // The front picture must not catch pointer hits meant for the icon button.
    front->raycastTarget = false;
    setColour(front, {1, 1, 1, 0});
    front->sceneObject()->SetActive(false);
  }
  moreGame_ = plugins->moreGame();
  moreGame_->setGameObjectNameForMGM(root->name());
  if (engine::Image* icon = imageOf(root, "IconButton")) {
    m_childImage = engine::Handle<engine::Image>(icon);
    if (auto* button = icon->sceneObject()->GetComponent<engine::Button>())
      button->clicked.Subscribe([this] { OnClick(); });
    // The icon takes no clicks until showIcon has given it a sprite.
    icon->raycastTarget = false;
    if (material) icon->setMaterial(material);
    icon->transform()->localScale = {1, 1, 1};
    icon->transform()->localPosition = {0, 0, 0};
    if (auto* rect = icon->rectTransform()) rect->anchoredPosition = {0, 0};
  }
  // Comes last because the picture and icon helpers do nothing while the image handles are unset.
  Show();
}

void MoreGameButton::onEnable() {
  Log::Info("===MoreGameButton: OnEnable===");
  // Both handles are unset until onStart has run, so an earlier enable does nothing and onStart
  // calls Show itself. Later enables restart the cycle that onDisable stopped.
  if (m_bgImage.get() || m_Image.get()) Show();
}

void MoreGameButton::onDisable() {
  Log::Info("===MoreGameButton: OnDisable===");
  stopIconTasks();
  m_iconIndex = 0;
  m_showingIconIndex = -1;
}

void MoreGameButton::onDestroy() {
  // Tasks stop before the configuration is dropped because editorIconTask reads m_AppClass between
  // its waits.
  StopAllTasks();
  m_AppClass.reset();
}

// editorMode is a static that can change at run time, so both cycles are stopped whatever the
// current mode.
void MoreGameButton::stopIconTasks() {
  iconCycle_.Stop();
  editorIconCycle_.Stop();
}

void MoreGameButton::Show() {
  Log::Info(">>>>>>Show More Games");
  updateButtonPicture();
  if (editorMode) {
    editorLoading();
    return;
  }
  // Show runs again on each enable and after a download, so the old cycle is stopped first;
  // otherwise two tasks would drive the same icon.
  iconCycle_.Stop();
  m_iconIndex = 0;
  m_showingIconIndex = -1;
  if (!moreGame_) moreGame_ = PluginManager::Instance()->moreGame();
  // The task works from this copy of the list. Without a list it ends at its first check.
  _icons = moreGame_->getIconsPath();
  iconCycle_ = StartTask(iconTask());
}

// The SDK's path may name a file on disk or a built-in resource, and each has its own loader. If
// loading fails, the method returns early and the images stay as they were.
void MoreGameButton::updateButtonPicture() {
  if (!moreGame_) moreGame_ = PluginManager::Instance()->moreGame();
  std::string path = moreGame_->getButtonImagePath();
  std::shared_ptr<engine::Sprite> sprite;
  if (isFile(path)) {
    Log::Info(">>>>>>File.Exists:" + path);
    engine::Result<std::string> bytes = engine::ReadFileBytes(path);
    std::shared_ptr<engine::Texture2D> texture = bytes ? decode(*bytes) : nullptr;
    if (!texture) return;
    Log::Info(">>>>>>File.isLoaded:" + path);
    sprite = spriteOf(texture, kButtonPivot);
    Log::Info(">>>>>>File.sprite:" + path);
  } else {
    Log::Info(">>>>>>LoadFromLocal----: " + path);
    std::shared_ptr<engine::Texture2D> texture = LoadTextureResource(path);
    if (!texture) return;
    sprite = spriteOf(texture, editorMode ? kButtonPivot : kCentre);
    Log::Info(">>>>>>LoadFromLocal----3");
  }
  engine::Image* front = m_Image.get();
  if (!front || !sprite) return;
  front->setSprite(sprite);
  // Undoes the hiding done in onStart; front and background become visible together, once there is
  // a sprite.
  front->sceneObject()->SetActive(true);
  setColour(front, engine::Color::white);
  setColour(m_bgImage.get(), engine::Color::white);
}

// The tween starts from the icon's current alpha and leaves red, green and blue alone. Its
// callbacks hold a handle, not a pointer, so an image destroyed during the fade is simply skipped.
// Ignoring the time scale keeps the fade running while the game is paused.
void MoreGameButton::fadeIcon(float alpha) {
  engine::Image* icon = m_childImage.get();
  if (!icon) return;
  engine::Handle<engine::Image> handle(icon);
  engine::Tweens::To<float>(
      engine::TweenTarget::Of(icon), [handle] { return handle.get() ? handle.get()->color.a : 0.0f; },
      [handle](const float& a) {
        if (engine::Image* image = handle.get()) setColour(image, {image->color.r, image->color.g, image->color.b, a});
      },
      alpha, kFadeSeconds)
      ->SetIgnoreTimeScale(true);
}

void MoreGameButton::showIcon(const std::shared_ptr<engine::Sprite>& sprite, bool fade) {
  engine::Image* icon = m_childImage.get();
  if (!icon || !sprite) return;
  icon->setSprite(sprite);
  // White also restores full alpha, which an earlier fade may have taken to 0.
  setColour(icon, engine::Color::white);
  if (fade) fadeIcon(1);
  icon->raycastTarget = true;
}

// Picks a random icon other than the one showing and remembers it for OnClick. With no list the
// old index is returned, which is -1 if nothing has been chosen since the last reset.
int MoreGameButton::chooseNextIndex() {
  std::optional<std::vector<std::string>> list = moreGame_->getIconsPath();
  if (list && !list->empty()) {
    int count = static_cast<int>(list->size());
    // A single icon is handled apart because the redraw loop below could never find a different
    // index.
    if (count == 1) {
      m_showingIconIndex = 0;
    } else {
      std::uniform_int_distribution<int> pick(0, count - 1);
      // With three icons and index 1 showing, a draw of 1 is thrown away and 0 or 2 is kept. At -1
      // the first draw stands.
      int index = pick(random_);
      while (index == m_showingIconIndex) index = pick(random_);
      m_showingIconIndex = index;
    }
  }
  Log::Info(fmt::format(">>>>>>The random index is: {}", m_showingIconIndex));
  return m_showingIconIndex;
}

// The pointer goes into the vector and is valid only until the next push_back, so the caller
// copies the sprite at once.
const IconSprite* MoreGameButton::cached(const std::string& path) const {
  for (const IconSprite& icon : _iconSprites)
    if (icon.path == path) return &icon;
  return nullptr;
}

engine::FrameTask<> MoreGameButton::iconTask() {
  for (;;) {
    if (!_icons || _icons->empty()) co_return;
    int index = chooseNextIndex();
    moreGame_->moreGameIconChanged(index);
    // The index was drawn from a freshly fetched list, while the path comes from the copy made in
    // Show. If the fresh list has five entries and the copy three, index 4 ends the cycle here
    // instead of reading past the end.
    if (index < 0 || index >= static_cast<int>(_icons->size())) co_return;
    const std::string path = (*_icons)[static_cast<std::size_t>(index)];
    const bool several = _icons->size() > 1;
    engine::Image* front = m_Image.get();
    // A lone icon has no successor, so it is shown without fading.
    if (front && front->sprite() && several) {
      fadeIcon(0);
      co_await engine::WaitSeconds(kFadeSeconds);
    }
    std::shared_ptr<engine::Sprite> sprite;
    if (isFile(path)) {
      if (const IconSprite* hit = cached(path))
        _currentIconSprite = hit->sprite;
      else
        co_await loadIcon(path);
      // After a failed load this is an earlier cycle's sprite, shown again, or none.
      sprite = _currentIconSprite;
    } else {
      sprite = spriteOf(LoadTextureResource(path), kResourceIconPivot);
    }
    if (sprite) showIcon(sprite, several);
    co_await engine::WaitSeconds(kCycleSeconds);
    // A single icon needs no further rounds; the task ends and the picture stays.
    if (!_icons || _icons->size() < 2) co_return;
  }
}

// The path is taken by value because a reference could dangle while the coroutine is suspended.
engine::FrameTask<> MoreGameButton::loadIcon(std::string path) {
  const std::string url = "file://" + path;
  Log::Info("####LoadIconByWWW:" + url);
  engine::WebRequest request(url);
  co_await request.Send();
  // A failed load leaves the cache untouched, so the same path is requested again the next time it
  // is drawn.
  if (request.isNetworkError() || request.isHttpError()) {
    Log::Info("####LoadIconByWWW, error:" + request.error());
    co_return;
  }
  const auto& body = request.bytes();
  std::shared_ptr<engine::Texture2D> texture = engine::Texture2D::Create(2, 2);
  if (!texture->LoadImage({body.data(), body.size()})) {
    Log::Info("####LoadIconByWWW, error:" + url + " is not a picture");
    co_return;
  }
  std::shared_ptr<engine::Sprite> sprite = spriteOf(texture, kCentre);
  co_await engine::NextFrame();
  Log::Info("####LoadIconByWWW: 成功加载Icon精灵");
  // iconTask reads this member when it resumes, so it is set before the coroutine ends, and only
  // after a successful decode.
  _currentIconSprite = sprite;
  _iconSprites.push_back({path, sprite});
}

void MoreGameButton::OnClick() {
  int index = 0;
  if (editorMode) {
    // editorIconTask advances the index after showing an icon, so the visible one is one behind: 3
    // here means icon 2. The lower bound covers a click before the first advance.
    index = std::max(m_iconIndex - 1, 0);
    Log::Info(fmt::format(">>>>>>>>>>>>>>Clicked More Game Button, index:{}", index));
  } else {
    index = std::max(m_showingIconIndex, 0);
    Log::Info(fmt::format(">>>>>>>>>>>>>>Clicked More Game Button, index2:{}", index));
    // Counts listeners set in the scene as well as those added by code. When there is one,
    // OnMoreGameButtonClicked is not raised either.
    if (OnMoreGameButtonClickedWithIndex.persistent.size() + OnMoreGameButtonClickedWithIndex.listenerCount() > 0) {
      OnMoreGameButtonClickedWithIndex.Invoke(engine::Value(index));
      return;
    }
    OnMoreGameButtonClicked.Invoke();
    moreGame_->clickedMoreGameButton(index);
  }
  playClickSound();
}

void MoreGameButton::playClickSound() {
  engine::Camera* camera = engine::Camera::main();
  if (!clickSound || !camera) return;
  engine::AudioSource::PlayClipAtPoint(clickSound, camera->transform()->position());
}

void MoreGameButton::OnMoreGameDownloadImagesFinished() {
  Log::Info(">>>>>>OnMoreGameDownloadImagesFinished");
  // Show fetches the paths again, which brings the newly downloaded pictures into the cycle.
  Show();
}

void MoreGameButton::OnMoreGameDidAppear() {
  Log::Info(">>>>>>OnMoreGameDidAppear");
  OnMoreGameAppear.Invoke();
}

void MoreGameButton::OnMoreGameDidDisappear() {
  Log::Info(">>>>>>OnMoreGameDidDisappear");
  OnMoreGameDisappear.Invoke();
}

// Only text that is not a JSON object is rejected. A missing or non-string field becomes empty,
// and app entries that are not objects are dropped: {"btn_img": 5, "apps": [{"icon": "a"}, 7]}
// gives an empty btn_img and one app with icon "a".
std::optional<AppClass> MoreGameButton::ParseAppClass(const std::string& json) {
  auto parsed = engine::ParseJsonInput(json);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const nlohmann::json& j = *parsed;
  auto text = [](const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  AppClass config;
  config.btn_img = text(j, "btn_img");
  config.secondary_btn_img = text(j, "secondary_btn_img");
  config.default_app_icon = text(j, "default_app_icon");
  if (auto apps = j.find("apps"); apps != j.end() && apps->is_array())
    for (const auto& app : *apps)
      if (app.is_object()) config.apps.push_back({text(app, "url"), text(app, "icon"), text(app, "icon_localpath")});
  return config;
}

void MoreGameButton::editorLoading() {
  Log::Info(">>>>>>LoadFromLocal----0");
  if (!configFile) return;
  Log::Info(">>>>>>LoadFromLocal----1");
  if (configFile->text().empty()) return;
  // A failed parse clears the old configuration, and a cycle still running then ends at its next
  // check.
  m_AppClass = ParseAppClass(configFile->text());
  if (!m_AppClass) return;
  Log::Info(">>>>>>LoadFromLocal----2");
  if (!m_AppClass->btn_img.empty()) {
    if (auto sprite = spriteOf(LoadTextureResource(m_AppClass->btn_img), kButtonPivot)) {
      Log::Info(">>>>>>LoadFromLocal----3");
      if (engine::Image* front = m_Image.get()) {
        front->setSprite(sprite);
        front->sceneObject()->SetActive(true);
        setColour(front, engine::Color::white);
      }
    }
  }
  editorIconCycle_.Stop();
  m_iconIndex = 0;
  m_showingIconIndex = -1;
  editorIconCycle_ = StartTask(editorIconTask());
}

engine::FrameTask<> MoreGameButton::editorIconTask() {
  for (;;) {
    Log::Info(">>>>>>UpdateAppLocalIcons----1");
    if (!m_AppClass || m_AppClass->apps.empty()) co_return;
    const int count = static_cast<int>(m_AppClass->apps.size());
    // The index is one past the end after the last app: with three apps it runs 0, 1, 2, then 3
    // wraps to 0.
    if (m_iconIndex >= count) m_iconIndex = 0;
    Log::Info(fmt::format(">>>>>>icons.Count2: {} m_iconIndex: {}", count, m_iconIndex));
    const std::string path = m_AppClass->apps[static_cast<std::size_t>(m_iconIndex)].icon;
    engine::Image* icon = m_childImage.get();
    if (icon && icon->sprite() && count >= 2) {
      fadeIcon(0);
      co_await engine::WaitSeconds(kFadeSeconds);
    }
    if (auto sprite = spriteOf(LoadTextureResource(path), kResourceIconPivot)) {
      co_await engine::WaitSeconds(0.1);
      Log::Info(">>>>>>UpdateAppLocalIcons----2");
      showIcon(sprite, count > 1);
    }
    // Advances even when the picture could not be loaded, so a missing resource costs one round
    // and does not block the list.
    ++m_iconIndex;
    Log::Info(">>>>>>UpdateAppLocalIcons----3");
    co_await engine::WaitSeconds(kCycleSeconds);
    if (count < 2) co_return;
  }
}

}  // namespace sprout
