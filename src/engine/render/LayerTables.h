// The layer names and the sorting-layer order a game's content defines, from the configuration it
// ships: {"layers": {"8": "Water", ...}, "sortingLayers": ["Back", "Default", "Front"]}. Both keys
// are optional. Built-in layers (0 Default, 2 Ignore Raycast, 4 Unreflected, 5 UI) keep their
// numbers and names.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

class LayerTables {
 public:
  // Checks everything first: on an error (naming the bad entry) nothing is applied.
  [[nodiscard]] static Status Apply(const nlohmann::json& tables);
  // The same from the text of the configuration; text that is not a JSON object is an error.
  [[nodiscard]] static Status ApplyConfig(std::string_view configText);
};

}  // namespace engine
