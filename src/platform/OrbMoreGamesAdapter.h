// One Java call per operation on the SDK's more-games manager.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sprout {

class OrbMoreGamesAdapter {
 public:
  static constexpr const char* kSetGameObjName = "setGameObjName";
  static constexpr const char* kGetButtonImagePath = "getButtonImagePath";
  static constexpr const char* kGetDefaultAppIconPath = "getDefaultAppIconPath";
  static constexpr const char* kGetFirstAppIconPath = "getFirstAppIconPath";
  static constexpr const char* kGetSmallButtonImagePath = "getSmallButtonImagePath";
  static constexpr const char* kShow = "show";
  static constexpr const char* kGetIconsPath = "getIconsPathForEngine3D";
  static constexpr const char* kInit = "init";
  static constexpr const char* kClickedMoreGameButton = "clickedMoreGameButton";
  static constexpr const char* kMoreGameIconChanged = "moreGameIconChanged";

  static OrbMoreGamesAdapter& Instance();

  void setGameObjectName(const std::string& name);
  std::string getButtonImagePath();
  std::string getDefaultAppIconPath();
  std::string getFirstAppIconPath();
  std::string getSmallButtonImagePath();
  void show(int animation);
  // The icon file paths; nullopt when the SDK has none (null or empty list string).
  std::optional<std::vector<std::string>> getIconsPath();
  void refresh();
  void clickedMoreGameButton(int index);
  void moreGameIconChanged(int index);

  // The SDK's comma-separated list without empty items; nullopt for an empty string.
  static std::optional<std::vector<std::string>> SplitIconList(const std::string& list);
};

}  // namespace sprout
