/*
 * Passes more-games requests to the SDK adapter on a device and answers with neutral values
 * elsewhere, so callers such as MoreGameButton need no platform check of their own. The class
 * holds no state: each call tests the platform first and then goes straight to the shared adapter.
 * The second half registers the same methods for scripts, turning the optional icon list into a
 * script value.
 */
#include "platform/MoreGameManagerScript.h"

#include "platform/DevicePlatform.h"
#include "platform/OrbMoreGamesAdapter.h"

namespace sprout {
namespace {
// Call this only after IsDevicePlatform() has returned true, as the methods below do; off a device
// the adapter is then never asked for its instance.
OrbMoreGamesAdapter& sdk() { return OrbMoreGamesAdapter::Instance(); }
}  // namespace

void MoreGameManagerScript::setGameObjectNameForMGM(const std::string& gameObjectName) {
  if (IsDevicePlatform()) sdk().setGameObjectName(gameObjectName);
}
// Off a device the result is nullopt, not an empty list. MoreGameButton treats both alike and its
// icon cycle ends at once.
std::optional<std::vector<std::string>> MoreGameManagerScript::getIconsPath() {
  if (!IsDevicePlatform()) return std::nullopt;
  return sdk().getIconsPath();
}
std::string MoreGameManagerScript::getButtonImagePath() {
  // MoreGameButton takes the empty path for "not a file" and turns to its texture resources
  // instead.
  return IsDevicePlatform() ? sdk().getButtonImagePath() : "";
}
std::string MoreGameManagerScript::getDefaultAppIconPath() {
  return IsDevicePlatform() ? sdk().getDefaultAppIconPath() : "";
}
std::string MoreGameManagerScript::getFirstAppIconPath() {
  return IsDevicePlatform() ? sdk().getFirstAppIconPath() : "";
}
std::string MoreGameManagerScript::getSmallButtonImagePath() {
  return IsDevicePlatform() ? sdk().getSmallButtonImagePath() : "";
}
void MoreGameManagerScript::refresh() {
  if (IsDevicePlatform()) sdk().refresh();
}
void MoreGameManagerScript::show(int animation) {
  if (IsDevicePlatform()) sdk().show(animation);
}
void MoreGameManagerScript::clickedMoreGameButton(int index) {
  if (IsDevicePlatform()) sdk().clickedMoreGameButton(index);
}
// MoreGameButton calls this once per round of its device cycle, before the new picture is loaded
// and shown.
void MoreGameManagerScript::moreGameIconChanged(int index) {
  if (IsDevicePlatform()) sdk().moreGameIconChanged(index);
}

}  // namespace sprout

// What scripts see of the more-games facade.
#include "engine/reflect/Registry.h"

namespace sprout {

// The strings are the names scripts use, so renaming a C++ method leaves scripts working as long
// as its string stays the same.
void RegisterMoreGameManagerScript(engine::Registry& r) {
  using M = MoreGameManagerScript;
  r.enumeration<MoreGameAnimationType>(
      "MoreGameAnimationType",
      {{"MGAT_NORMAL", MGAT_NORMAL}, {"MGAT_BOUNCE", MGAT_BOUNCE}, {"MGAT_EXPAND", MGAT_EXPAND}});
  r.cls<M>("MoreGameManagerScript")
      .doc(
          "The SDK's more-games manager (reach it through PluginManager.moreGame): its pictures and clicks; "
          "off "
          "a device no icons and empty paths.")
      .method("setGameObjectNameForMGM", &M::setGameObjectNameForMGM)
      .doc("Names the scene object that receives the more-games callbacks.")
      .method("getIconsPath", std::function<engine::Value(M&)>([](M& m) -> engine::Value {
                auto icons = m.getIconsPath();
                // A missing list becomes an empty Value, while a list without entries stays a list
                // of length zero, so scripts can tell the two apart.
                if (!icons) return {};
                engine::ValueList list;
                for (auto& path : *icons) list.emplace_back(path);
                return list;
              }))
      .doc(
          "The icon files the SDK offers, a list of paths, or nil when it has none (always nil off a "
          "device).")
      .method("getButtonImagePath", &M::getButtonImagePath)
      .doc("The button picture's file; \"\" off a device.")
      .method("getDefaultAppIconPath", &M::getDefaultAppIconPath)
      .doc("The default app icon's file; \"\" off a device.")
      .method("getFirstAppIconPath", &M::getFirstAppIconPath)
      .doc("The first app icon's file; \"\" off a device.")
      .method("getSmallButtonImagePath", &M::getSmallButtonImagePath)
      .doc("The small button picture's file; \"\" off a device.")
      .method("refresh", &M::refresh)
      .doc("Asks the SDK for fresh pictures (the button hears \"OnMoreGameDownloadImagesFinished\").")
      .method("show", &M::show)
      .doc("Opens the more-games view with a MoreGameAnimationType code.")
      .method("clickedMoreGameButton", &M::clickedMoreGameButton)
      .doc("Tells the SDK the button was clicked while this icon index showed.")
      .method("moreGameIconChanged", &M::moreGameIconChanged)
      .doc("Tells the SDK which icon index the button shows now.");
}

}  // namespace sprout
