/*
 * Builds an SdkProfile from JSON text, starting from the defaults and overwriting only the keys
 * that are present. Load reads the file and hands the text to FromJson, which checks the outer
 * shape and runs readAll on a fresh profile. The helpers report bad input by throwing; FromJson
 * turns that into a failed Result, so a half-filled profile never reaches the caller. Keys that no
 * helper asks for are ignored.
 */
#include "platform/substitute/SdkProfile.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Files.h"
#include "engine/core/JsonInput.h"
#include "engine/reflect/Convert.h"

namespace sprout {
namespace {
using nlohmann::json;

// Copies one optional key into out, whose present value serves as the default when the key is
// missing. A container is replaced as a whole, not merged with its default.
template <class T>
void read(const json& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  // bool counts as an integral type in C++, so it is excluded here and left to the strict
  // conversion below, which refuses numbers for it.
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    // A JSON double is cast only after the range check; 1e300 must not become an int.
    if (it->is_number()) {
      // For a 32-bit int, 3000000000 gives no value, and the error names the key and the number.
      auto value = engine::IntegerFromJson<T>(*it);
      if (!value) throw std::runtime_error(fmt::format("\"{}\" is out of range ({})", key, it->dump()));
      out = *value;
      return;
    }
  }
  // The library's exception is replaced by one that names the key: a string field given 5 fails
  // with "has the wrong type (number)".
  try {
    out = it->get<T>();
  } catch (const json::exception&) {
    throw std::runtime_error(fmt::format("\"{}\" has the wrong type ({})", key, it->type_name()));
  }
}

void readRecords(const json& j, const char* key, std::vector<std::string>& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_array()) throw std::runtime_error(fmt::format("\"{}\" must be a list", key));
  // A list in the profile replaces the default records, and an empty list leaves none; a missing
  // key keeps them.
  out.clear();
  // Strings are taken as they are, because dump would add quotes. Other items become JSON text, so
  // ["x", {"volume": 5}] gives x and {"volume":5}.
  for (const auto& item : *it) out.push_back(item.is_string() ? item.get<std::string>() : item.dump());
}

// JSON object keys are strings, so each ad type code has to be converted to an int before it can
// be stored.
void readShowAd(const json& j, SdkProfile& p) {
  auto it = j.find("showAd");
  if (it == j.end()) return;
  if (!it->is_object()) throw std::runtime_error("\"showAd\" must map ad type codes to true or false");
  for (const auto& [code, accepted] : it->items()) {
    int type = 0;
    try {
      // stoi throws both for text without a number, such as "banner", and for one too large for
      // int; both end in the same message.
      type = std::stoi(code);
    } catch (const std::exception&) {
      throw std::runtime_error(fmt::format("\"showAd\": \"{}\" is not an ad type code", code));
    }
    if (!accepted.is_boolean())
      throw std::runtime_error(fmt::format("\"showAd\".\"{}\" must be true or false", code));
    // Entries are set one by one, so default entries for types the profile does not mention stay
    // in place.
    p.showAd[type] = accepted.get<bool>();
  }
}

// Follows the rules of readShowAd, with an error text as the value for each type code.
void readAdFailures(const json& j, SdkProfile& p) {
  auto it = j.find("adFailures");
  if (it == j.end()) return;
  if (!it->is_object()) throw std::runtime_error("\"adFailures\" must map ad type codes to error texts");
  for (const auto& [code, error] : it->items()) {
    int type = 0;
    try {
      type = std::stoi(code);
    } catch (const std::exception&) {
      throw std::runtime_error(fmt::format("\"adFailures\": \"{}\" is not an ad type code", code));
    }
    if (!error.is_string())
      throw std::runtime_error(fmt::format("\"adFailures\".\"{}\" must be an error text", code));
    p.adFailures[type] = error.get<std::string>();
  }
}

void readMessages(const json& j, SdkProfile& p) {
  auto it = j.find("messages");
  if (it == j.end()) return;
  if (!it->is_array()) throw std::runtime_error("\"messages\" must be a list");
  for (const auto& m : *it) {
    if (!m.is_object()) throw std::runtime_error("\"messages\": every entry must be an object");
    // A new record for each entry, so fields left out take the struct's defaults and not the
    // values of the entry before.
    ScriptedMessage s;
    read(m, "frame", s.frame);
    read(m, "object", s.object);
    read(m, "message", s.message);
    read(m, "argument", s.argument);
    // The message name is the one required field; an explicit empty string is refused just like a
    // missing one.
    if (s.message.empty()) throw std::runtime_error("\"messages\": an entry has no \"message\"");
    p.messages.push_back(std::move(s));
  }
}

void readAll(const json& j, SdkProfile& p) {
  read(j, "isCN", p.isCN);
  read(j, "isDebug", p.isDebug);
  read(j, "isTablet", p.isTablet);
  read(j, "networkAvailable", p.networkAvailable);
  read(j, "answersNetworkCheck", p.answersNetworkCheck);
  read(j, "mainAppDynamicUrls", p.mainAppDynamicUrls);
  read(j, "networkReadyArgument", p.networkReadyArgument);
  // User data may be written as a string or as plain JSON; anything but a string is stored as its
  // JSON text, so {"a": 1} becomes {"a":1}.
  if (auto it = j.find("userData"); it != j.end())
    p.userData = it->is_string() ? it->get<std::string>() : it->dump();
  read(j, "userId", p.userId);
  read(j, "accountLoggedIn", p.accountLoggedIn);
  read(j, "restoreSucceeds", p.restoreSucceeds);
  read(j, "needUpgrade", p.needUpgrade);
  // A null path is a setting of its own, different from a missing key: it raises the flag and
  // leaves sdCardPath at its default.
  if (auto it = j.find("sdCardPath"); it != j.end() && it->is_null())
    p.sdCardPathIsNull = true;
  else
    read(j, "sdCardPath", p.sdCardPath);
  read(j, "pickedImage", p.pickedImage);
  readRecords(j, "microphone", p.microphone);
  read(j, "grantedPermissions", p.grantedPermissions);
  read(j, "appName", p.appName);
  read(j, "appIconPath", p.appIconPath);
  read(j, "countryCode", p.countryCode);
  read(j, "commonValue", p.commonValue);
  read(j, "commonValues", p.commonValues);
  read(j, "appStoreName", p.appStoreName);
  read(j, "appStoreCode", p.appStoreCode);
  read(j, "privacyUrl", p.privacyUrl);
  read(j, "termOfUseUrl", p.termOfUseUrl);
  read(j, "contactUsUrl", p.contactUsUrl);
  read(j, "densityScale", p.densityScale);
  read(j, "freeSpace", p.freeSpace);
  read(j, "listAssetFiles", p.listAssetFiles);
  read(j, "isRate", p.isRate);
  read(j, "userNotificationEnabled", p.userNotificationEnabled);
  read(j, "systemNotificationAvailable", p.systemNotificationAvailable);
  readShowAd(j, p);
  read(j, "bannerWidth", p.bannerWidth);
  read(j, "bannerHeight", p.bannerHeight);
  read(j, "adFrames", p.adFrames);
  read(j, "rewardItem", p.rewardItem);
  read(j, "rewardAmount", p.rewardAmount);
  read(j, "rewardSkipped", p.rewardSkipped);
  readAdFailures(j, p);
  read(j, "foregroundFrames", p.foregroundFrames);
  read(j, "analyticsDebugMode", p.analyticsDebugMode);
  read(j, "moreGameIcons", p.moreGameIcons);
  read(j, "buttonImagePath", p.buttonImagePath);
  read(j, "defaultAppIconPath", p.defaultAppIconPath);
  read(j, "firstAppIconPath", p.firstAppIconPath);
  read(j, "smallButtonImagePath", p.smallButtonImagePath);
  readMessages(j, p);
}
}  // namespace

// Fails on the first problem found; errors are not collected.
engine::Result<SdkProfile> SdkProfile::FromJson(const std::string& text) {
  auto parsed = engine::ParseJsonInput(text);
  if (!parsed) return engine::Fail("the SDK profile: " + parsed.error());
  // Needed because find on an array or a number simply finds nothing, so such a document would
  // otherwise pass as a profile made of defaults.
  if (!parsed->is_object()) return engine::Fail("the SDK profile is not a JSON object");
  const json& j = *parsed;
  SdkProfile profile;
  try {
    readAll(j, profile);
  } catch (const std::exception& e) {
    return engine::Fail(fmt::format("SDK profile: {}", e.what()));
  }
  return profile;
}

engine::Result<SdkProfile> SdkProfile::Load(const std::string& path) {
  engine::Result<std::string> text = engine::ReadFileBytes(path);
  if (!text) return engine::Fail(fmt::format("cannot read the SDK profile {}", path));
  auto profile = FromJson(*text);
  // The path goes in front of FromJson's own text, so a message reads like "sdk.json: SDK profile:
  // ..." and shows both the file and the key.
  if (!profile) return engine::Fail(fmt::format("{}: {}", path, profile.error()));
  return profile;
}

}  // namespace sprout
