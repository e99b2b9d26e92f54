/*
 * Runs the manager's life cycle, its facades, its localisation table and the routing of native
 * messages. onCreate claims the singleton and registers one handler per message name; a message
 * then runs a member function, sets a flag or raises an event. Facades are made on first use, and
 * those that receive answers are given this object's name, which is how the SDK's replies find
 * their way back to the handlers. Network and user data callbacks are used once, while the other
 * callback fields stay set until replaced.
 */
#include "platform/PluginManager.h"

#include <fmt/format.h>

#include <clocale>
#include <fstream>
#include <iterator>
#include <locale>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "platform/AdsManagerScript.h"
#include "platform/AnalyticsSDKScript.h"
#include "platform/AndroidHelper.h"
#include "platform/BuiltinResources.h"
#include "platform/DevicePlatform.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/PERMISSION.h"
#include "platform/RuntimePermissionScript.h"
#include "platform/SdkRecord.h"

namespace sprout {
using engine::Log;

// kObjectName is a compile-time constant, so building this static does not depend on the
// initialisation order of other statics.
engine::PersistentSingleton<PluginManager> PluginManager::m_instance{PluginManager::kObjectName};

namespace {
// Numbers are written and read the same way whatever the user's locale; fmt and from_chars
// already are locale-independent, this covers the C and iostream paths.
void useInvariantCulture() {
  std::setlocale(LC_ALL, "C");
  std::locale::global(std::locale::classic());
}

// The match is exact and case-sensitive; every other language name, the empty one included, counts
// as not Chinese and leads to the English texts.
bool isChinese(const std::string& lang) {
  return lang == "ChineseSimplified" || lang == "ChineseTraditional" || lang == "Chinese";
}
}  // namespace

PluginManager::PluginManager() = default;
PluginManager::~PluginManager() = default;

PluginManager* PluginManager::Instance() { return m_instance.Instance(); }

// Unlike Instance(), this does not create a manager, so it suits code that just wants to know
// whether one is there.
bool PluginManager::IsInited() { return m_instance.exists(); }

void PluginManager::onCreate() {
  // A second manager stops here, before it can start another banner task or register handlers that
  // would answer the same messages twice.
  if (!m_instance.Claim(this)) return;
  if (autoShowBanner) StartTask(bannerTask());
  // Called for its side effect: on a device the SDK facade is built at once and learns this
  // object's name, instead of waiting for the first caller.
  if (IsDevicePlatform()) internalSDk();
  useInvariantCulture();
  registerMessages();
}

// Passing this lets the singleton tell the registered manager from a duplicate that onCreate
// turned away.
void PluginManager::onDestroy() { m_instance.Release(this); }

// The object's name is passed once, when the facade is made, so renaming the scene object later
// would leave the SDK with the old name. The other facades that take a name follow the same
// pattern.
std::shared_ptr<InternalSDKManagerScript> PluginManager::internalSDk() {
  if (!m_internalSDk) {
    m_internalSDk = std::make_shared<InternalSDKManagerScript>();
    m_internalSDk->setGameObjectNameForInternal(sceneObject()->name());
  }
  return m_internalSDk;
}

std::shared_ptr<AdsManagerScript> PluginManager::adsPlugin() {
  if (!m_adsPlugin) {
    m_adsPlugin = std::make_shared<AdsManagerScript>();
    m_adsPlugin->SetGameObjectName(sceneObject()->name());
  }
  return m_adsPlugin;
}

// This facade is given no object name, unlike its neighbours.
std::shared_ptr<AnalyticsSDKScript> PluginManager::analyticsPlugin() {
  if (!m_analyticsPlugin) m_analyticsPlugin = std::make_shared<AnalyticsSDKScript>();
  return m_analyticsPlugin;
}

std::shared_ptr<RuntimePermissionScript> PluginManager::permissiom() {
  if (!m_permissiom) {
    m_permissiom = std::make_shared<RuntimePermissionScript>();
    m_permissiom->setGameObjectName(sceneObject()->name());
  }
  return m_permissiom;
}

std::shared_ptr<NewsBlastScript> PluginManager::newsBlast() {
  if (!m_newsBlast) {
    m_newsBlast = std::make_shared<NewsBlastScript>();
    m_newsBlast->SetGameObjectNameForNB(sceneObject()->name());
  }
  return m_newsBlast;
}

std::shared_ptr<RateToolScript> PluginManager::rateTool() {
  if (!m_rateTool) {
    m_rateTool = std::make_shared<RateToolScript>();
    m_rateTool->SetGameObjectNameForRT(sceneObject()->name());
  }
  return m_rateTool;
}

std::shared_ptr<ShareControllerScript> PluginManager::sharePlugin() {
  if (!m_sharePlugin) {
    m_sharePlugin = std::make_shared<ShareControllerScript>();
    m_sharePlugin->SetGameObjectNameForShare(sceneObject()->name());
  }
  return m_sharePlugin;
}

std::shared_ptr<MoreGameManagerScript> PluginManager::moreGame() {
  if (!m_moreGamePage) m_moreGamePage = std::make_shared<MoreGameManagerScript>();
  return m_moreGamePage;
}

bool PluginManager::netAvailable() {
  engine::Engine* engine = engine::Engine::Current();
  return engine && engine->application().internetReachability != engine::NetworkReachability::NotReachable;
}

// False both offline and on mobile data, and also without an engine, so a false answer does not
// mean there is no network; netAvailable tells that.
bool PluginManager::isWifi() {
  engine::Engine* engine = engine::Engine::Current();
  return engine && engine->application().internetReachability ==
                       engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

void PluginManager::NotifyEngineIsReady() {
  try {
    // The returned facade is dropped on purpose: the call makes sure it exists and has its
    // receiver name before the native side hears that the engine is ready.
    adsPlugin();
    AndroidHelper::Call(AndroidHelper::getTalSdkObject(), "engineIsReady", engine::JavaType::Void);
  } catch (const std::exception& e) {
    // The error stops here because AddNetworkCheckCallBack calls this on every platform and must
    // still reach its own fallback when the Java call fails.
    Log::Info(fmt::format("Something is wrong while atempt to notify engine is ready {}", e.what()));
  }
}

void PluginManager::AddNetworkCheckCallBack(std::function<void(std::string)> onNetworkIsReady) {
  // Stored before the native side is notified, so an answer that comes quickly finds it. A
  // callback still waiting from an earlier call is replaced and will not run.
  _OnNetworkSuccess = std::move(onNetworkIsReady);
  NotifyEngineIsReady();
  if (IsDevicePlatform()) return;
  // Off a device nothing would answer: the engine's reachability does, between frames as the SDK would.
  engine::Handle<PluginManager> self(this);
  // The lambda holds a handle instead of a raw pointer, so nothing happens if the manager is
  // destroyed before the posted call runs. Reachability is read at that moment, not when the
  // callback was added.
  engine::Engine::Require().Post([self] {
    if (PluginManager* plugins = self.get()) plugins->OnNetworkIsReady(netAvailable() ? "true" : "false");
  });
}

void PluginManager::AddUserDataCallBack(std::function<void(std::string)> onUserIsReady) {
  _OnUserSuccess = std::move(onUserIsReady);
}

std::string PluginManager::GetLocalization(const std::string& key) {
  // The table is filled on the first lookup. If loading gives nothing, the table stays empty, but
  // the next lookup asks SetLanguage for the same language and returns early there, so the
  // resource is not read again on each call.
  if (_localization.empty()) {
    std::string lang = "English";
    if (supportLocalization)
      if (engine::Engine* engine = engine::Engine::Current()) lang = engine->application().systemLanguage;
    SetLanguage(lang);
  }
  auto it = _localization.find(key);
  // A missing key gives an empty string, the same as a key whose text is empty.
  return it == _localization.end() ? std::string() : it->second;
}

void PluginManager::SetLanguage(const std::string& lang) {
  // The empty name is kept out of this shortcut, so SetLanguage("") reloads the English texts each
  // time.
  if (!lang.empty() && lang == _currentLang) return;
  _currentLang = lang;
  // Loading adds to the table, so without this clear, keys that exist in the old language alone
  // would survive the switch. If the new texts cannot be found, the table stays empty.
  _localization.clear();
  bool zh = isChinese(lang);
  internalSDk()->setLanguage(zh ? "zh" : "en");
  // A text set in the scene wins over the built-in resource. For example, "ChineseTraditional"
  // with an empty chinese field sends "zh" to the SDK and loads "pluginmanager_zh".
  const std::string& text = zh ? chinese : english;
  LoadLocalization(text.empty() ? nullptr : &text, zh ? "pluginmanager_zh" : "pluginmanager_en");
}

void PluginManager::LoadLocalization(const std::string* textAsset, const std::string& fileName) {
  // Declared outside the block because textAsset may point into it for the rest of the function.
  std::optional<std::string> resource;
  if (!textAsset) {
    resource = LoadTextResource(fileName);
    if (!resource) return;
    textAsset = &*resource;
  }
  const std::string& text = *textAsset;
  std::size_t start = 0;
  // The bound includes the text's size so that a last line without a newline is read too: it sets
  // end to the size and start to one past it, which ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    // Skips blank lines, including those holding a lone carriage return.
    if (line.size() <= 1) continue;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    // The value ends at a second equals sign: "title=Hi=note" stores "Hi" under "title". Without a
    // second sign it runs to the end of the line.
    std::size_t next = line.find('=', eq + 1);
    std::string_view value =
        line.substr(eq + 1, next == std::string_view::npos ? std::string_view::npos : next - eq - 1);
    // The views point into the text, so both parts are copied. A repeated key keeps its last
    // value.
    _localization[std::string(line.substr(0, eq))] = std::string(value);
  }
}

void PluginManager::RateUs() { Instance()->internalSDk()->rateUs(); }
bool PluginManager::HasRated() { return rateTool()->HasRated(); }
void PluginManager::StartToCheckMicrophone() { Instance()->internalSDk()->startToCheckMicrophone(); }
void PluginManager::StopCheckingMicrophone() { Instance()->internalSDk()->stopCheckingMicrophone(); }
// permissiom() hands over this object's name, and the outcome reaches OnPermissionAction through
// the "onPermissionGranted" and "onPermissionDenied" handlers.
void PluginManager::RequestPermission() {
  permissiom()->requestRuntimePermissions(100, static_cast<std::int64_t>(PERMISSION::kWriteExternalStorage));
}

void PluginManager::QuitGame() {
  AndroidHelper::Call(AndroidHelper::getObj(), "quitGame", engine::JavaType::Void);
}

void PluginManager::OnNetworkIsReady(const std::string& message) {
  if (!_OnNetworkSuccess) return;
  // Taken out and cleared before the call, so each registration is answered once and a callback
  // that registers a new one does not have it wiped afterwards. The explicit null is needed
  // because a moved-from std::function has no specified state.
  auto callback = std::move(_OnNetworkSuccess);
  _OnNetworkSuccess = nullptr;
  callback(message);
}

void PluginManager::OnUserDataIsReady(const std::string& message) {
  if (!_OnUserSuccess) return;
  auto callback = std::move(_OnUserSuccess);
  _OnUserSuccess = nullptr;
  callback(message);
}

// The callback is kept after the call, unlike the network and user data ones, so it runs for each
// such message.
void PluginManager::OnRestoreUserDataSuccessfully(const std::string& message) {
  if (OnRestoreUserSuccess) OnRestoreUserSuccess(message);
}

void PluginManager::OnRestoreUserDataFailed(const std::string& message) {
  if (OnRestoreUserFail) OnRestoreUserFail(message);
}

engine::Result<MicrophoneStatus> PluginManager::ParseMicrophoneStatus(const std::string& json) {
  engine::Result<SdkRecord> record = SdkRecord::Parse(json);
  if (!record) return engine::Fail(record.error());
  MicrophoneStatus status;
  // The reads are chained and checked once through status() afterwards. A record holding just a
  // state, such as {"state":"OK"}, leaves volume at -100.
  record->Read("volume", &status.volume).Read("error", &status.error).Read("state", &status.state);
  if (!record->status()) return engine::Fail(record->status().error());
  return status;
}

engine::Result<PickImageFinished> PluginManager::ParsePickImageFinished(const std::string& json) {
  engine::Result<SdkRecord> record = SdkRecord::Parse(json);
  if (!record) return engine::Fail(record.error());
  PickImageFinished picked;
  if (!record->Read("path", &picked.path).status()) return engine::Fail(record->status().error());
  return picked;
}

void PluginManager::MicrophoneStatusInfo(const std::string& message) {
  Log::Info("PluginManager>>MicrophoneStatusInfo: " + message);
  engine::Result<MicrophoneStatus> parsed = ParseMicrophoneStatus(message);
  // A message that cannot be parsed is logged and dropped; no callback runs and the microphone
  // check is not stopped.
  if (!parsed) {
    Log::Exception(fmt::format("PluginManager>>MicrophoneStatusInfo: {}", parsed.error()));
    return;
  }
  const MicrophoneStatus& info = *parsed;
  Log::Info(fmt::format("PluginManager>>info.volume: {}", info.volume));
  // An empty state carries no verdict, so no callback runs and checking goes on.
  if (info.state.empty()) return;
  Log::Info("PluginManager>>info.state: " + info.state);
  if (info.state == "OK") {
    if (OnBlowing) OnBlowing(info.volume);
  } else if (info.state == "BLOWED") {
    if (OnBlowSuccessfully) OnBlowSuccessfully();
  } else {
    Log::Info("PluginManager>>info.error: " + info.error);
    // Checking is stopped before the callback, so a handler that starts it again is not undone.
    // The other two states do not stop it here.
    StopCheckingMicrophone();
    if (OnBlowFailed) OnBlowFailed(info.error);
  }
}

namespace {
// Null stands for both a file that cannot be read and bytes that LoadImage rejects. The file
// arrives as a string and is copied into the byte vector the decoder takes.
std::shared_ptr<engine::Texture2D> loadPicture(const std::string& path) {
  engine::Result<std::string> file = engine::ReadFileBytes(path);
  if (!file) return nullptr;
  std::vector<std::uint8_t> bytes(file->begin(), file->end());
  auto texture = engine::Texture2D::Create(2, 2, engine::TextureFormat::RGBA8);
  if (!texture->LoadImage(bytes)) return nullptr;
  return texture;
}
}  // namespace

void PluginManager::OnPickImageFinished(const std::string& message) {
  // An empty message means no picture: the texture callback hears null, while the path callback is
  // not called at all. A malformed record further down calls neither.
  if (message.empty()) {
    if (OnPickTextureFromAlbum) OnPickTextureFromAlbum(nullptr);
    return;
  }
  engine::Result<PickImageFinished> record = ParsePickImageFinished(message);
  if (!record) {
    Log::Exception(fmt::format("PluginManager>>OnPickImageFinished: {}", record.error()));
    return;
  }
  std::string path = record->path;
  // The search resumes at the same position after each replacement, so longer runs shrink fully:
  // "a///b" becomes "a//b" and then "a/b".
  for (std::size_t at = path.find("//"); at != std::string::npos; at = path.find("//", at))
    path.replace(at, 2, "/");
  if (OnPickImageFromAlbum) OnPickImageFromAlbum(path);
  // The picture is loaded after the path callback has run, and not at all when nobody listens for
  // the texture.
  if (OnPickTextureFromAlbum) OnPickTextureFromAlbum(loadPicture(path));
}

void PluginManager::OnNeedUpgradeVersion(const std::string& message) {
  // The comparison is exact: "True" or "1" is passed on as false.
  if (OnUpgradeAction) OnUpgradeAction(message == "true");
}

// The strings are the SDK's message names and must match what it sends; some differ from the
// member they drive, as "OnShareSuccessed" raises OnShareDidSuccessed. The three local helpers
// cover handlers that need the text, messages that set a flag and messages that raise an event.
void PluginManager::registerMessages() {
  auto text = [](const engine::Value& v) { return v.asString(); };
  auto on = [this, text](const char* name, void (PluginManager::*handler)(const std::string&)) {
    // The helper values are captured by copy because the handler runs long after this function has
    // returned; a reference to a local would dangle.
    HandleMessage(name, [this, handler, text](const engine::Value& v) { (this->*handler)(text(v)); });
  };
  on("OnNetworkIsReady", &PluginManager::OnNetworkIsReady);
  on("OnUserDataIsReady", &PluginManager::OnUserDataIsReady);
  on("OnRestoreUserDataSuccessfully", &PluginManager::OnRestoreUserDataSuccessfully);
  on("OnRestoreUserDataFailed", &PluginManager::OnRestoreUserDataFailed);
  on("MicrophoneStatusInfo", &PluginManager::MicrophoneStatusInfo);
  on("OnPickImageFinished", &PluginManager::OnPickImageFinished);
  on("OnNeedUpgradeVersion", &PluginManager::OnNeedUpgradeVersion);

  auto flag = [this](const char* name, bool PluginManager::*field, bool value) {
    HandleMessage(name, [this, field, value](const engine::Value&) { this->*field = value; });
  };
  flag("NBViewDidShow", &PluginManager::m_newsblastIsShow, true);
  // Three different messages end in the same state, so each of them marks the news view as gone.
  for (const char* name : {"NBViewDidNotShow", "NBViewDidClickCancel", "viewDidClickOK"})
    flag(name, &PluginManager::m_newsblastIsShow, false);
  flag("willShowStoreProductViewController", &PluginManager::m_isShowRate, true);
  flag("dismissedStoreProductViewController", &PluginManager::m_isShowRate, false);

  auto raise = [this](const char* name, engine::Event<> PluginManager::*event) {
    HandleMessage(name, [this, event](const engine::Value&) { (this->*event).Raise(); });
  };
  raise("OnShareSuccessed", &PluginManager::OnShareDidSuccessed);
  raise("OnShareFailed", &PluginManager::OnShareDidFailed);
  raise("OnSaveImageSuccessed", &PluginManager::OnImageSaveSuccessed);
  raise("OnSaveImageFailed", &PluginManager::OnImageSaveFailed);

  // Both permission messages share one callback, and the bool tells them apart; the text is passed
  // through unchanged.
  HandleMessage("onPermissionGranted", [this, text](const engine::Value& v) {
    if (OnPermissionAction) OnPermissionAction(true, text(v));
  });
  HandleMessage("onPermissionDenied", [this, text](const engine::Value& v) {
    if (OnPermissionAction) OnPermissionAction(false, text(v));
  });
  // Ad reports carry their data in the message, so they are bound with the text helper and not
  // with the one that raises plain events.
  on("OnAdsLoaded", &PluginManager::OnAdsLoaded);
  on("OnAdsFailed", &PluginManager::OnAdsFailed);
  on("OnAdsWillCollapse", &PluginManager::OnAdsWillCollapse);
  on("OnAdsCollapsed", &PluginManager::OnAdsCollapsed);
  on("OnAdsExpanded", &PluginManager::OnAdsExpanded);
  on("OnAdsClicked", &PluginManager::OnAdsClicked);
  on("OnRewarded", &PluginManager::OnRewarded);
}

}  // namespace sprout
