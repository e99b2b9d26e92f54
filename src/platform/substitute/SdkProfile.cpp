/*
 * Builds an SdkProfile from JSON text or a file. Load reads the file and hands its text to
 * FromJson, which runs readAll over the parsed object with one Reader. The Reader carries the
 * first error through all the reads, so a single check at the end decides between the profile and
 * a failure. Members missing from the JSON keep the profile's defaults.
 */
#include "platform/substitute/SdkProfile.h"

#include <fmt/format.h>

#include <fstream>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Files.h"
#include "engine/core/JsonInput.h"
#include "engine/reflect/Convert.h"

namespace sprout {
namespace {
using nlohmann::json;

// Reads members into a profile until one fails; later reads then do nothing, and `status` says
// which failed.
struct Reader {
  explicit Reader(const json& object) : j(object) {}

  // Held by reference, so the parsed JSON must outlive the Reader.
  const json& j;
  engine::Status status;

  bool failed() const { return !status; }
  void fail(std::string message) {
    // Keeps the first message, since later failures would hide the cause.
    if (!failed()) status = engine::Fail(std::move(message));
  }

  template <class T>
  void read(const char* key, T& out) {
    if (failed()) return;
    auto it = j.find(key);
    // Only a missing key keeps the default. Unlike SdkRecord::Read, a null is not skipped here but
    // goes on to the conversion.
    if (it == j.end()) return;
    // bool is an integral type in C++, so it is excluded by name. Otherwise a number would be
    // taken for a flag instead of being refused as the wrong type.
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
      // A JSON double is cast only after the range check; 1e300 must not become an int.
      if (it->is_number()) {
        auto value = engine::IntegerFromJson<T>(*it);
        if (!value) return fail(fmt::format("\"{}\" is out of range ({})", key, it->dump()));
        out = *value;
        return;
      }
    }
    try {
      out = it->get<T>();
    } catch (const json::exception&) {
      fail(fmt::format("\"{}\" has the wrong type ({})", key, it->type_name()));
    }
  }

  void readRecords(const char* key, std::vector<std::string>& out) {
    if (failed()) return;
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array()) return fail(fmt::format("\"{}\" must be a list", key));
    // A given list replaces the default records instead of adding to them.
    out.clear();
    // Strings are taken as they are and other items as their JSON text, so a record may be written
    // as a quoted string or directly as an object.
    for (const auto& item : *it) out.push_back(item.is_string() ? item.get<std::string>() : item.dump());
  }
};

// An ad type code written as an object key.
std::optional<int> adTypeCode(const std::string& code) {
  try {
    // std::stoi throws both for text without a leading number and for a number too large for int;
    // either becomes nullopt, which the callers report with the code.
    return std::stoi(code);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void readShowAd(Reader& r, SdkProfile& p) {
  if (r.failed()) return;
  auto it = r.j.find("showAd");
  if (it == r.j.end()) return;
  if (!it->is_object()) return r.fail("\"showAd\" must map ad type codes to true or false");
  for (const auto& [code, accepted] : it->items()) {
    std::optional<int> type = adTypeCode(code);
    if (!type) return r.fail(fmt::format("\"showAd\": \"{}\" is not an ad type code", code));
    if (!accepted.is_boolean()) return r.fail(fmt::format("\"showAd\".\"{}\" must be true or false", code));
    // Entries before a bad one are already stored by then, which does no harm because FromJson
    // drops the whole profile on failure.
    p.showAd[*type] = accepted.get<bool>();
  }
}

void readAdFailures(Reader& r, SdkProfile& p) {
  if (r.failed()) return;
  auto it = r.j.find("adFailures");
  if (it == r.j.end()) return;
  if (!it->is_object()) return r.fail("\"adFailures\" must map ad type codes to error texts");
  for (const auto& [code, error] : it->items()) {
    std::optional<int> type = adTypeCode(code);
    if (!type) return r.fail(fmt::format("\"adFailures\": \"{}\" is not an ad type code", code));
    if (!error.is_string()) return r.fail(fmt::format("\"adFailures\".\"{}\" must be an error text", code));
    p.adFailures[*type] = error.get<std::string>();
  }
}

void readMessages(Reader& r, SdkProfile& p) {
  if (r.failed()) return;
  auto it = r.j.find("messages");
  if (it == r.j.end()) return;
  if (!it->is_array()) return r.fail("\"messages\" must be a list");
  for (const auto& m : *it) {
    if (!m.is_object()) return r.fail("\"messages\": every entry must be an object");
    ScriptedMessage s;
    // Each entry gets its own Reader because keys are looked up in that entry's object. Its first
    // error is then copied to the outer Reader, which stops the remaining reads.
    Reader entry(m);
    entry.read("frame", s.frame);
    entry.read("object", s.object);
    entry.read("message", s.message);
    entry.read("argument", s.argument);
    if (entry.failed()) return r.fail(entry.status.error());
    // The message name is the one required member; the others keep their ScriptedMessage defaults.
    if (s.message.empty()) return r.fail("\"messages\": an entry has no \"message\"");
    p.messages.push_back(std::move(s));
  }
}

// The order of the reads matters only for errors: with two bad members, the one read first is
// reported.
void readAll(Reader& r, SdkProfile& p) {
  r.read("isCN", p.isCN);
  r.read("isDebug", p.isDebug);
  r.read("isTablet", p.isTablet);
  r.read("networkAvailable", p.networkAvailable);
  r.read("answersNetworkCheck", p.answersNetworkCheck);
  r.read("mainAppDynamicUrls", p.mainAppDynamicUrls);
  r.read("networkReadyArgument", p.networkReadyArgument);
  // Accepts any JSON value and stores text: a string loses its quotes, and an object such as
  // {"level":3} is kept as that JSON.
  if (auto it = r.j.find("userData"); it != r.j.end())
    p.userData = it->is_string() ? it->get<std::string>() : it->dump();
  r.read("userId", p.userId);
  r.read("accountLoggedIn", p.accountLoggedIn);
  r.read("restoreSucceeds", p.restoreSucceeds);
  r.read("needUpgrade", p.needUpgrade);
  // An explicit null differs from a missing key: null sets sdCardPathIsNull, while a missing key
  // leaves the default path.
  if (auto it = r.j.find("sdCardPath"); it != r.j.end() && it->is_null())
    p.sdCardPathIsNull = true;
  else
    r.read("sdCardPath", p.sdCardPath);
  r.read("pickedImage", p.pickedImage);
  r.readRecords("microphone", p.microphone);
  r.read("grantedPermissions", p.grantedPermissions);
  r.read("appName", p.appName);
  r.read("appIconPath", p.appIconPath);
  r.read("countryCode", p.countryCode);
  r.read("commonValue", p.commonValue);
  r.read("commonValues", p.commonValues);
  r.read("appStoreName", p.appStoreName);
  r.read("appStoreCode", p.appStoreCode);
  r.read("privacyUrl", p.privacyUrl);
  r.read("termOfUseUrl", p.termOfUseUrl);
  r.read("contactUsUrl", p.contactUsUrl);
  r.read("densityScale", p.densityScale);
  r.read("freeSpace", p.freeSpace);
  r.read("listAssetFiles", p.listAssetFiles);
  r.read("isRate", p.isRate);
  r.read("userNotificationEnabled", p.userNotificationEnabled);
  r.read("systemNotificationAvailable", p.systemNotificationAvailable);
  readShowAd(r, p);
  r.read("bannerWidth", p.bannerWidth);
  r.read("bannerHeight", p.bannerHeight);
  r.read("adFrames", p.adFrames);
  r.read("rewardItem", p.rewardItem);
  r.read("rewardAmount", p.rewardAmount);
  r.read("rewardSkipped", p.rewardSkipped);
  readAdFailures(r, p);
  r.read("foregroundFrames", p.foregroundFrames);
  r.read("analyticsDebugMode", p.analyticsDebugMode);
  r.read("moreGameIcons", p.moreGameIcons);
  r.read("buttonImagePath", p.buttonImagePath);
  r.read("defaultAppIconPath", p.defaultAppIconPath);
  r.read("firstAppIconPath", p.firstAppIconPath);
  r.read("smallButtonImagePath", p.smallButtonImagePath);
  readMessages(r, p);
}
}  // namespace

engine::Result<SdkProfile> SdkProfile::FromJson(const std::string& text) {
  auto parsed = engine::ParseJsonInput(text);
  if (!parsed) return engine::Fail("the SDK profile: " + parsed.error());
  if (!parsed->is_object()) return engine::Fail("the SDK profile is not a JSON object");
  // parsed owns the JSON that the Reader refers to, and it lives until this function returns.
  const json& j = *parsed;
  SdkProfile profile;
  Reader reader(j);
  readAll(reader, profile);
  if (reader.failed()) return engine::Fail(fmt::format("SDK profile: {}", reader.status.error()));
  return profile;
}

engine::Result<SdkProfile> SdkProfile::Load(const std::string& path) {
  engine::Result<std::string> text = engine::ReadFileBytes(path);
  if (!text) return engine::Fail(fmt::format("cannot read the SDK profile {}", path));
  auto profile = FromJson(*text);
  // Puts the path before the inner error, as in: p.json: SDK profile: "messages" must be a list.
  if (!profile) return engine::Fail(fmt::format("{}: {}", path, profile.error()));
  return profile;
}

}  // namespace sprout
