/*
 * Answers the host's Java calls from an SdkProfile and plays callbacks back to scene objects. The
 * constructor fills a table of handlers keyed by class, method and signature; CallMethod finds one
 * through the target's handle, records the call and runs it under the lock. Handlers never touch a
 * scene object directly: they queue through Send, and deliverDue, hooked to the Input phase, takes
 * out what is due and sends it with the lock released. Some handlers write to the profile or the
 * stored receiver names, so earlier calls shape later answers.
 */
#include "platform/substitute/SubstituteSdk.h"

#include <fmt/format.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "platform/AndroidHelper.h"

namespace sprout {
namespace {
using engine::JavaValue;
using Args = std::vector<JavaValue>;

// JNI descriptors: argument types in parentheses, then the return type, so "(I)V" takes an int and
// returns nothing. They form part of the handler key, and a descriptor that differs by one letter
// finds no handler.
constexpr const char* kVoid = "()V";
constexpr const char* kString = "()Ljava/lang/String;";
constexpr const char* kBool = "()Z";
constexpr const char* kInt = "()I";
constexpr const char* kStringArg = "(Ljava/lang/String;)V";
constexpr const char* kIntArg = "(I)V";

// adShown branches on this type and on kAdTypeRewarded; every other code runs as a plain
// full-screen ad.
constexpr int kAdTypeBanner = 2720;
constexpr const char* kGlobalManager = "[GlobalManager]";
constexpr const char* kForeground = "OnApplicationWillEnterForeground";
constexpr int kAdTypeRewarded = 2724;

JavaValue none(const Args&) { return {}; }
JavaValue str(const std::string& s) { return JavaValue::String(s); }
std::string orDefault(const std::string& name) { return name.empty() ? "[PluginManager]" : name; }

// The JSON library sorts the keys, so type 2720 with id "substitute-1" gives
// {"ad_id":"substitute-1","ad_type":2720,"error_msg":""}. A record without an error still carries
// the empty error_msg key.
std::string adRecord(int type, const std::string& id, const std::string& error = "") {
  return nlohmann::json{{"ad_type", type}, {"ad_id", id}, {"error_msg", error}}.dump();
}

std::string describeArgs(const Args& args) {
  std::string out = "[";
  for (std::size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i].describe();
  return out + "]";
}
}  // namespace

// Does not install the object as application().javaBridge; the destructor only clears that
// pointer.
SubstituteSdk::SubstituteSdk(engine::Engine& engine, SdkProfile profile, std::string logPath)
    : engine_(engine), profile_(std::move(profile)), logPath_(std::move(logPath)) {
  // Truncation starts the log afresh for each instance. A failed open does not throw here; it
  // shows through logOpen(), and writeLog then drops its lines.
  if (!logPath_.empty()) log_.open(logPath_, std::ios::out | std::ios::trunc);
  // The device's reachability is what the profile says.
  engine_.application().internetReachability = profile_.networkAvailable
                                                   ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                   : engine::NetworkReachability::NotReachable;
  const char* known[] = {AndroidHelper::kInternalClass,  AndroidHelper::kAdsClass,
                         AndroidHelper::kAnalyticsClass, AndroidHelper::kPermissionClass,
                         AndroidHelper::kMoreGamesClass, AndroidHelper::kTalSdkClass,
                         engine::kJavaPlayerClass,       engine::kJavaActivityClass};
  // One number serves both as the class handle and as the handle of that class's single object, so
  // GetStaticField can build an object from classes_ and CallMethod can map it back through
  // objects_. Numbering starts at 1, so handle 0 matches no object.
  std::uint64_t handle = 1;
  for (const char* name : known) {
    classes_[name] = handle;
    objects_[handle] = name;
    ++handle;
  }
  addInternalMethods();
  addInternalQueries();
  addAdsMethods();
  addAnalyticsMethods();
  addPermissionAndMoreGamesMethods();
  addActivityAndReadiness();
  // Send moves frames that have already passed to the next one. Scripted messages are queued
  // before the foreground ones, so they arrive first when both fall on the same frame.
  for (const auto& m : profile_.messages) Send(m.object, m.message, m.argument, m.frame);
  for (std::int64_t frame : profile_.foregroundFrames) Send(kGlobalManager, kForeground, "", frame);
  pauseToken_ = engine_.application().pauseChanged.Subscribe([this](bool paused) {
    if (!paused) Send(kGlobalManager, kForeground, "");
  });
  analyticsDebug_ = profile_.analyticsDebugMode;
  frameHook_ = engine_.AddFrameHook(engine::FramePhase::Input, [this] { deliverDue(); });
}

// The frame hook and the pause subscription both capture this, so they must be gone before the
// members are destroyed. The bridge pointer is cleared only if it still refers to this object,
// which leaves a bridge installed later in place.
SubstituteSdk::~SubstituteSdk() {
  engine_.RemoveFrameHook(frameHook_);
  engine_.application().pauseChanged.Unsubscribe(pauseToken_);
  if (engine_.application().javaBridge == this) engine_.application().javaBridge = nullptr;
}

// Messages still waiting in pending_ survive and will be delivered; the lookup and field-read
// counters keep their values too.
void SubstituteSdk::clearRecords() {
  std::lock_guard lock(mutex_);
  calls_.clear();
  sent_.clear();
}

int SubstituteSdk::classLookups(const std::string& className) const {
  auto it = classLookups_.find(className);
  return it == classLookups_.end() ? 0 : it->second;
}

int SubstituteSdk::staticFieldReads(const std::string& className) const {
  auto it = staticFieldReads_.find(className);
  return it == staticFieldReads_.end() ? 0 : it->second;
}

engine::JavaClass SubstituteSdk::FindClass(const std::string& dottedName) {
  std::lock_guard lock(mutex_);
  auto it = classes_.find(dottedName);
  if (it == classes_.end())
    throw engine::JavaLookupError(fmt::format("Java class not found: {}", dottedName));
  // Counted after the check, so failed lookups do not show in classLookups().
  ++classLookups_[dottedName];
  return {dottedName, it->second};
}

engine::JavaValue SubstituteSdk::GetStaticField(const engine::JavaClass& cls, const std::string& field,
                                                const std::string& descriptor) {
  std::lock_guard lock(mutex_);
  // Counted before the check, so refused reads are included as well.
  ++staticFieldReads_[cls.name];
  bool isPlayer = cls.name == engine::kJavaPlayerClass;
  std::string expectedField = isPlayer ? AndroidHelper::kCurrentActivityField : AndroidHelper::kInstanceField;
  std::string objectClass = isPlayer ? engine::kJavaActivityClass : cls.name;
  // The player class offers only its current-activity field, typed as the activity class; a
  // service class offers only its instance field, typed as itself. The last condition refuses the
  // activity class outright, because its object is reached through the player class.
  if (field != expectedField || descriptor != engine::JavaClassDescriptor(objectClass) ||
      cls.name == engine::kJavaActivityClass)
    throw engine::JavaLookupError(fmt::format("no static field {} {} on {}", descriptor, field, cls.name));
  return JavaValue::Object({objectClass, classes_.at(objectClass)});
}

engine::JavaValue SubstituteSdk::CallMethod(const engine::JavaObject& target, const std::string& method,
                                            const std::string& signature, const Args& args) {
  std::lock_guard lock(mutex_);
  // The handle alone picks the class; target.className serves only for the error text.
  auto object = objects_.find(target.handle);
  if (object == objects_.end())
    throw engine::JavaError(fmt::format("{} is not a live Java reference", target.className));
  const std::string& className = object->second;
  auto handler = methods_.find(className + "." + method + " " + signature);
  if (handler == methods_.end())
    throw engine::JavaLookupError(fmt::format("no method {}{} on {}", method, signature, className));
  // Recorded before the handler runs, so a call whose handler throws stays in calls() but gets no
  // log line. The handler runs with the mutex held, and its calls to Send lock it again, which the
  // recursive mutex allows.
  calls_.push_back({className, method, signature, args});
  JavaValue result = handler->second(args);
  writeLog(fmt::format("call {}.{}{} {} -> {}", className, method, signature, describeArgs(args),
                       result.describe()));
  return result;
}

engine::JavaValue SubstituteSdk::CallStaticMethod(const engine::JavaClass& cls, const std::string& method,
                                                  const std::string& signature, const Args&) {
  // The handler table holds instance methods only, so every static call fails.
  throw engine::JavaLookupError(fmt::format("no static method {}{} on {}", method, signature, cls.name));
}

void SubstituteSdk::Send(const std::string& object, const std::string& message, const std::string& argument,
                         std::int64_t frame) {
  std::lock_guard lock(mutex_);
  // Delivery is never in the current frame: at frame 10, a frame argument of 0 or 10 becomes 11,
  // while 25 stays 25. The receiver's name and the argument are copied now, so later changes to
  // the stored names or the profile do not affect a queued message.
  pending_.push_back({std::max(frame, frameNow() + 1), object, message, argument, false});
}

void SubstituteSdk::on(const std::string& className, const std::string& method, const std::string& signature,
                       Handler handler) {
  // The signature in the key lets overloads coexist, as the two sendEvent entries do. Registering
  // the same key twice replaces the earlier handler.
  methods_[className + "." + method + " " + signature] = std::move(handler);
}

std::int64_t SubstituteSdk::frameNow() const { return engine_.time().frameCount; }

std::string SubstituteSdk::callbackObject() const { return orDefault(internalObject_); }

void SubstituteSdk::writeLog(const std::string& line) {
  if (!log_.is_open()) return;
  log_ << "[frame " << frameNow() << "] " << line << '\n';
  // Flushing each line keeps what was logged so far in the file if the process ends abruptly.
  log_.flush();
}

void SubstituteSdk::deliverDue() {
  std::int64_t now = frameNow();
  std::vector<SdkMessage> due;
  {
    std::lock_guard lock(mutex_);
    // Due messages move to a local list, so the loop below can run scene code without the lock and
    // without iterating over pending_. A message that such code queues lands in pending_ for a
    // later frame.
    std::erase_if(pending_, [&](const SdkMessage& m) {
      if (m.frame > now) return false;
      due.push_back(m);
      return true;
    });
  }
  for (auto& m : due) {
    engine::SceneObject* target = engine::SceneObject::Find(m.object);
    // Replaces the requested frame with the actual one, so messages() shows when delivery took
    // place.
    m.frame = now;
    m.delivered = target != nullptr;
    {
      std::lock_guard lock(mutex_);
      // Recorded even when no receiver was found, with delivered left false; the message is not
      // queued again.
      sent_.push_back(m);
    }
    writeLog(fmt::format("send {} {} \"{}\"{}", m.object, m.message, m.argument,
                         target ? "" : " (no such scene object)"));
    if (!target) {
      engine::Log::Warning(fmt::format("SubstituteSdk: no scene object {} for {}", m.object, m.message));
      continue;
    }
    // An exception from one receiver is logged here, so the remaining due messages still go out.
    try {
      target->SendMessage(m.message, engine::Value(m.argument));
    } catch (const std::exception& e) {
      engine::Log::Exception(fmt::format("{} {}: {}", m.object, m.message, e.what()));
    }
  }
}

void SubstituteSdk::addInternalMethods() {
  const std::string c = AndroidHelper::kInternalClass;
  on(c, "setGameObjectName", kStringArg, [this](const Args& a) {
    // Null and empty both clear the name, and callbackObject() then falls back to
    // "[PluginManager]".
    internalObject_ = a[0].isNull() ? "" : a[0].asString();
    return JavaValue();
  });
  for (const char* m :
       {"popAlertDialog", "refreshDCIM", "makeToast", "openUrl", "openUrlInAPP", "inAppMsgTriggerEvent"})
    on(c, m, kStringArg, none);
  for (const char* m : {"showNetworkAlertDlg", "showMoreGame", "doNewsBlast", "rateUs", "rateUsInApp",
                        "endSession", "showLoadingView", "closeLoadingView", "goAddAccountSetting",
                        "goNetworkSetting", "goNotificationSetting", "go2MarketDetail"})
    on(c, m, kVoid, none);
  on(c, "sendMailByIntent", "(Ljava/lang/String;Ljava/lang/String;)V", none);
  on(c, "sendEmailAndFilePic", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", none);
  on(c, "recordEngineException", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", none);
  on(c, "userDataSync", kVoid, [this](const Args&) {
    Send(callbackObject(), "OnUserDataIsReady", profile_.userData);
    return JavaValue();
  });
  on(c, "updateUserData", kStringArg, [this](const Args& a) {
    // The stored text becomes the answer of later getUserData and userDataSync calls. Null keeps
    // the current data.
    if (!a[0].isNull()) profile_.userData = a[0].asString();
    return JavaValue();
  });
  on(c, "dataManualRestore", kStringArg, [this](const Args& a) {
    Send(callbackObject(),
         profile_.restoreSucceeds ? "OnRestoreUserDataSuccessfully" : "OnRestoreUserDataFailed",
         a[0].isNull() ? "" : a[0].asString());
    return JavaValue();
  });
  on(c, "enableNotification", kVoid, [this](const Args&) {
    profile_.userNotificationEnabled = true;
    return JavaValue();
  });
  on(c, "disableNotificaton", kVoid, [this](const Args&) {
    profile_.userNotificationEnabled = false;
    return JavaValue();
  });
  on(c, "checkAppVersion", kVoid, [this](const Args&) {
    Send(callbackObject(), "OnNeedUpgradeVersion", profile_.needUpgrade ? "true" : "false");
    return JavaValue();
  });
  on(c, "selectImageFromAlbum", kVoid, [this](const Args&) {
    // A picked image is answered as a JSON object with a path key; a cancelled pick is an empty
    // string, not an empty object.
    std::string answer =
        profile_.pickedImage.empty() ? "" : nlohmann::json{{"path", profile_.pickedImage}}.dump();
    Send(callbackObject(), "OnPickImageFinished", answer);
    return JavaValue();
  });
  on(c, "startToCheckMicrophone", kVoid, [this](const Args&) {
    microphoneOn_ = true;
    // Started at frame 20, three records arrive at frames 21, 22 and 23. With no records
    // configured, nothing is sent.
    std::int64_t frame = frameNow() + 1;
    for (const auto& record : profile_.microphone)
      Send(callbackObject(), "MicrophoneStatusInfo", record, frame++);
    return JavaValue();
  });
  on(c, "stopCheckingMicrophone", kVoid, [this](const Args&) {
    microphoneOn_ = false;
    // Withdraws the records not yet delivered. The filter goes by message name, so a scripted
    // message of that name is dropped too. CallMethod already holds the lock for pending_.
    std::erase_if(pending_, [](const SdkMessage& m) { return m.message == "MicrophoneStatusInfo"; });
    return JavaValue();
  });
}

void SubstituteSdk::addInternalQueries() {
  const std::string c = AndroidHelper::kInternalClass;
  const SdkProfile& p = profile_;
  // The returned handlers hold this and a member pointer and read the field on each call, so
  // changes made through profile() or by enableNotification show up in the next answer.
  auto boolean = [this](bool SdkProfile::*field) {
    return [this, field](const Args&) { return JavaValue::Boolean(profile_.*field); };
  };
  auto text = [this](std::string SdkProfile::*field) {
    return [this, field](const Args&) { return str(profile_.*field); };
  };
  on(c, "checkNetworkAvailable", kBool, boolean(&SdkProfile::networkAvailable));
  on(c, "isTablet", kBool, boolean(&SdkProfile::isTablet));
  on(c, "isRate", kBool, boolean(&SdkProfile::isRate));
  on(c, "isAccountLoggedin", kBool, boolean(&SdkProfile::accountLoggedIn));
  on(c, "isDebug", kBool, boolean(&SdkProfile::isDebug));
  on(c, "isCN", kBool, boolean(&SdkProfile::isCN));
  on(c, "getUserNotificationStatus", kBool, boolean(&SdkProfile::userNotificationEnabled));
  on(c, "isSystemNotificationAvailable", kBool, boolean(&SdkProfile::systemNotificationAvailable));
  on(c, "getSdCardPath", kString, [this](const Args&) {
    // A typed null, distinct from the empty path, which selects the default below.
    if (profile_.sdCardPathIsNull) return JavaValue::Null(engine::JavaType::String);
    std::string path = profile_.sdCardPath;
    if (path.empty()) {
      const std::string& cache = engine_.application().paths().temporaryCachePath();
      // With a cache folder of /tmp/app the answer is /tmp/app/sdcard; without one, the system's
      // temporary directory takes its place. Only the path is built: no folder is created here.
      path = (std::filesystem::path(cache.empty() ? std::filesystem::temp_directory_path().string() : cache) /
              "sdcard")
                 .string();
    }
    return str(path);
  });
  on(c, "getAppIconPath", kString, text(&SdkProfile::appIconPath));
  on(c, "getAppName", kString, text(&SdkProfile::appName));
  on(c, "getUserData", kString, text(&SdkProfile::userData));
  on(c, "getUserId", kString, text(&SdkProfile::userId));
  on(c, "getMainAppDynamicUrls", kString, text(&SdkProfile::mainAppDynamicUrls));
  on(c, "getCommonKeyValue", kString, text(&SdkProfile::commonValue));
  on(c, "getCountryCode", kString, text(&SdkProfile::countryCode));
  on(c, "getAppStoreName", kString, text(&SdkProfile::appStoreName));
  on(c, "getPrivacyUrl", kString, text(&SdkProfile::privacyUrl));
  on(c, "getTermOfUseUrl", kString, text(&SdkProfile::termOfUseUrl));
  on(c, "getContactUsUrl", kString, text(&SdkProfile::contactUsUrl));
  on(c, "getCommonKeyValueByIndex", "(I)Ljava/lang/String;", [this](const Args& a) {
    auto index = a[0].asInt();
    // With two values, indexes 0 and 1 return them, while -1 and 2 return an empty string rather
    // than fail.
    bool inside = index >= 0 && static_cast<std::size_t>(index) < profile_.commonValues.size();
    return str(inside ? profile_.commonValues[static_cast<std::size_t>(index)] : "");
  });
  on(c, "listAssetFiles", "(Ljava/lang/String;)I",
     [&p](const Args&) { return JavaValue::Int(p.listAssetFiles); });
  on(c, "getFreeSpace", kInt, [&p](const Args&) { return JavaValue::Int(p.freeSpace); });
  on(c, "getAppStoreCode", kInt, [&p](const Args&) { return JavaValue::Int(p.appStoreCode); });
  on(c, "densityScale", "()F", [&p](const Args&) { return JavaValue::Float(p.densityScale); });
}

void SubstituteSdk::addAdsMethods() {
  const std::string c = AndroidHelper::kAdsClass;
  on(c, "setGameObjName", kStringArg, [this](const Args& a) {
    adsObject_ = a[0].isNull() ? "" : a[0].asString();
    return JavaValue();
  });
  on(c, "showAd", "(I)Z", [this](const Args& a) {
    int type = a[0].asInt();
    auto it = profile_.showAd.find(type);
    // A type missing from the map is declined just like one set to false. The result says only
    // that the request was accepted: a type listed in adFailures still returns true, and its
    // failure arrives later as a message.
    bool accepted = it != profile_.showAd.end() && it->second;
    if (accepted) adShown(type);
    return JavaValue::Boolean(accepted);
  });
  on(c, "removeAd", kIntArg, [this](const Args& a) {
    int type = a[0].asInt();
    // Only banners remain in adsOnScreen_ once adShown returns, so removing another type, or a
    // banner twice, sends nothing. The record carries the id "removed", not the one the ad was
    // loaded with.
    if (adsOnScreen_.erase(type)) Send(orDefault(adsObject_), "OnAdsCollapsed", adRecord(type, "removed"));
    return JavaValue();
  });
  on(c, "setBannerPosition", "(II)V", none);
  on(c, "getAdBannerWidth", "(I)I", [this](const Args&) { return JavaValue::Int(profile_.bannerWidth); });
  on(c, "getAdBannerHeight", "(I)I", [this](const Args&) { return JavaValue::Int(profile_.bannerHeight); });
  on(c, "interruptAds", kVoid, none);
  on(c, "recoveryAds", kVoid, none);
}

// An accepted ad loads and comes on screen in the next frame; a full-screen one closes by itself
// `adFrames` later, a rewarded one granting its reward first. Banners stay until removed.
void SubstituteSdk::adShown(int adType) {
  const std::string object = orDefault(adsObject_);
  const std::string record = adRecord(adType, fmt::format("substitute-{}", nextAdId_++));
  // A second request for a visible banner sends no messages, though it has already used up an ad
  // number.
  if (adType == kAdTypeBanner && adsOnScreen_.count(adType)) return;
  if (auto failure = profile_.adFailures.find(adType); failure != profile_.adFailures.end()) {
    Send(object, "OnAdsLoaded", record);
    Send(object, "OnAdsFailed",
         adRecord(adType, fmt::format("substitute-{}", nextAdId_ - 1), failure->second));
    return;
  }
  adsOnScreen_.insert(adType);
  Send(object, "OnAdsLoaded", record);
  Send(object, "OnAdsExpanded", record);
  if (adType == kAdTypeBanner) return;
  // Accepted at frame 100 with adFrames 60, the ad expands at 101 and closes at 161. The minimum
  // of 1 keeps closing at least one frame after expanding, even for zero or negative settings.
  std::int64_t close = frameNow() + 1 + std::max(1, profile_.adFrames);
  if (adType == kAdTypeRewarded) {
    nlohmann::json reward{{"item_name", profile_.rewardItem},
                          {"amount", profile_.rewardAmount},
                          {"isskipped", profile_.rewardSkipped}};
    Send(object, "OnRewarded", reward.dump(), close);
  }
  // These share the reward's frame; deliverDue keeps queue order within a frame, so the reward
  // comes first and OnAdsCollapsed last.
  Send(object, "OnAdsWillCollapse", record, close);
  Send(object, "OnAdsCollapsed", record, close);
  adsOnScreen_.erase(adType);
}

void SubstituteSdk::addAnalyticsMethods() {
  const std::string c = AndroidHelper::kAnalyticsClass;
  // The empty handlers still matter: without an entry CallMethod would throw, and with one the
  // call is recorded and logged.
  on(c, "startSession", kIntArg, none);
  on(c, "startAllSessions", kVoid, none);
  on(c, "endSession", kVoid, none);
  on(c, "sendEvent", "(Ljava/lang/String;Ljava/lang/String;)V", none);
  on(c, "sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V", none);
  on(c, "sendScreenEvent", kStringArg, none);
  on(c, "setDebugMode", "(Z)V", [this](const Args& a) {
    analyticsDebug_ = a[0].asBoolean();
    return JavaValue();
  });
  on(c, "getDebugMode", kBool, [this](const Args&) { return JavaValue::Boolean(analyticsDebug_); });
  on(c, "sendEventByMap", "(Ljava/lang/String;Ljava/util/HashMap;)V", none);
  on(c, "setSubAppName", kStringArg, none);
  on(c, "setUserProperties", "(Ljava/lang/String;Ljava/lang/String;)V", none);
}

void SubstituteSdk::addPermissionAndMoreGamesMethods() {
  const std::string p = AndroidHelper::kPermissionClass;
  on(p, "setGameObjectName", kStringArg, [this](const Args& a) {
    permissionObject_ = a[0].isNull() ? "" : a[0].asString();
    return JavaValue();
  });
  on(p, "requestRuntimePermissionsForEngine3D", "(IJ)V", [this](const Args& a) {
    std::int64_t wanted = a[1].asLong();
    // Every requested bit must be in the granted mask. Wanted 6 with granted 2 leaves 6 & ~2 = 4,
    // so it is denied; a mask of -1 leaves nothing over and grants any request.
    bool granted = (wanted & ~profile_.grantedPermissions) == 0;
    Send(orDefault(permissionObject_), granted ? "onPermissionGranted" : "onPermissionDenied",
         std::to_string(a[0].asInt()));
    return JavaValue();
  });

  const std::string m = AndroidHelper::kMoreGamesClass;
  // Has its own fallback receiver instead of orDefault's. Handlers copy this lambda, as the local
  // one is gone when they run.
  auto moreGames = [this] {
    return moreGamesObject_.empty() ? std::string("[MoreGameButton]") : moreGamesObject_;
  };
  on(m, "setGameObjName", kStringArg, [this](const Args& a) {
    moreGamesObject_ = a[0].isNull() ? "" : a[0].asString();
    return JavaValue();
  });
  on(m, "getButtonImagePath", kString, [this](const Args&) { return str(profile_.buttonImagePath); });
  on(m, "getDefaultAppIconPath", kString, [this](const Args&) { return str(profile_.defaultAppIconPath); });
  on(m, "getFirstAppIconPath", kString, [this](const Args&) { return str(profile_.firstAppIconPath); });
  on(m, "getSmallButtonImagePath", kString,
     [this](const Args&) { return str(profile_.smallButtonImagePath); });
  on(m, "getIconsPathForEngine3D", kString, [this](const Args&) { return str(profile_.moreGameIcons); });
  on(m, "show", kIntArg, [this, moreGames](const Args&) {
    Send(moreGames(), "OnMoreGameDidAppear", "");
    return JavaValue();
  });
  on(m, "init", kVoid, [this, moreGames](const Args&) {
    Send(moreGames(), "OnMoreGameDownloadImagesFinished", "");
    return JavaValue();
  });
  on(m, "clickedMoreGameButton", kIntArg, none);
  on(m, "moreGameIconChanged", kIntArg, none);
}

void SubstituteSdk::addActivityAndReadiness() {
  on(AndroidHelper::kTalSdkClass, "engineIsReady", kVoid, [this](const Args&) {
    // The call itself succeeds either way; only the message is withheld.
    if (!profile_.answersNetworkCheck) return JavaValue();
    // The internal interface's receiver is preferred, then the ads receiver, then
    // "[PluginManager]" when neither was named.
    Send(orDefault(internalObject_.empty() ? adsObject_ : internalObject_), "OnNetworkIsReady",
         profile_.networkReadyArgument);
    return JavaValue();
  });
  on(engine::kJavaActivityClass, "quitGame", kVoid, [this](const Args&) {
    quitRequested_ = true;
    engine_.Quit();
    return JavaValue();
  });
  on(engine::kJavaActivityClass, "setCanShowAd", "(Z)V", [this](const Args& a) {
    canShowAd_ = a[0].asBoolean();
    return JavaValue();
  });
}

}  // namespace sprout
