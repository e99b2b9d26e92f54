// The check points of a picture or a mesh's texture for the PimoPaint checkers: local units of
// the flat painter's quad, or texture coordinates for the 3D checker. Prepared with the game's
// assets (a bundle's .data.json), built from a texture's alpha, or made by a script.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Value.h"
#include "engine/math/Vector2.h"

namespace sprout {

class ScribbleCheckData : public engine::Asset {
 public:
  // The sampling steps with which the points were made.
  engine::Vector2 gridSize{0, 0};
  std::vector<engine::Vector2> checkPoints;

  // {"gridSize": [x, y], "checkPoints": [[x, y], ...]} (points may also be {"x": .., "y": ..});
  // malformed parts are logged and left at their default.
  static std::shared_ptr<ScribbleCheckData> FromJson(const std::string& name, const nlohmann::json& json);
  // The same from JSON text (a bundle entry read as text); text that is not JSON gives an empty
  // record and the parser's reason in the log.
  static std::shared_ptr<ScribbleCheckData> FromText(const std::string& name, std::string_view text);
  // A record, or a bundle data entry read as one; nil gives null. Anything else raises.
  static std::shared_ptr<ScribbleCheckData> FromValue(const engine::Value& value);
};

}  // namespace sprout
