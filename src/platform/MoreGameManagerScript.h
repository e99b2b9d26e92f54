// The more-games facade over the SDK's more-games manager: the button picture, the app icons (files
// on the device) and the clicks. Off a device it gives no icons and empty paths.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sprout {

// Animation codes for `show`.
enum MoreGameAnimationType { MGAT_NORMAL = 0, MGAT_BOUNCE = 1, MGAT_EXPAND = 2 };

class MoreGameManagerScript {
 public:
  void setGameObjectNameForMGM(const std::string& gameObjectName);
  // The icon file paths; none off a device or when the SDK has none.
  std::optional<std::vector<std::string>> getIconsPath();
  std::string getButtonImagePath();
  std::string getDefaultAppIconPath();
  std::string getFirstAppIconPath();
  std::string getSmallButtonImagePath();
  void refresh();
  void show(int animation);
  void clickedMoreGameButton(int index);
  void moreGameIconChanged(int index);
};

}  // namespace sprout
