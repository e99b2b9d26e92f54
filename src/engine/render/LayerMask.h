// Named object layers (0..31) and their masks. Layers 0, 2, 4 and 5 are built in with fixed
// numbers; content names the others.
#pragma once

#include <string>
#include <vector>

namespace engine {

class LayerMask {
 public:
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kUnreflected = 4;  // mirror cameras never draw it
  static constexpr int kUI = 5;
  static constexpr unsigned kEverything = 0xFFFFFFFFu;
  static constexpr unsigned kDefaultRaycastLayers = ~(1u << kIgnoreRaycast);

  // -1 for an unknown name.
  static int NameToLayer(const std::string& name);
  static std::string LayerToName(int layer);
  // Mask of the named layers; unknown names are skipped.
  static unsigned GetMask(const std::vector<std::string>& names);
  // Names a free layer (not a built-in one); false when the number is built in or out of range.
  static bool Define(int layer, const std::string& name);
};

}  // namespace engine
