/*
 * Forwards calls with their arguments unchanged to one shared SDK adapter, after testing the
 * platform each time. It keeps no state of its own, so results reflect what the adapter returns at
 * that moment.
 */
#include "platform/MoreGameManagerScript.h"

#include "platform/DevicePlatform.h"
#include "platform/OrbMoreGamesAdapter.h"

namespace sprout {
namespace {
// Called only behind the platform test, so the adapter instance is not requested off a device.
OrbMoreGamesAdapter& sdk() { return OrbMoreGamesAdapter::Instance(); }
}  // namespace

void MoreGameManagerScript::setGameObjectNameForMGM(const std::string& gameObjectName) {
  if (IsDevicePlatform()) sdk().setGameObjectName(gameObjectName);
}
std::optional<std::vector<std::string>> MoreGameManagerScript::getIconsPath() {
  // No list at all, rather than an empty one; MoreGameButton treats both as nothing to cycle.
  if (!IsDevicePlatform()) return std::nullopt;
  return sdk().getIconsPath();
}
std::string MoreGameManagerScript::getButtonImagePath() {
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
// The index is passed on without a range check; MoreGameButton uses positions in the getIconsPath
// list.
void MoreGameManagerScript::clickedMoreGameButton(int index) {
  if (IsDevicePlatform()) sdk().clickedMoreGameButton(index);
}
void MoreGameManagerScript::moreGameIconChanged(int index) {
  if (IsDevicePlatform()) sdk().moreGameIconChanged(index);
}

}  // namespace sprout
