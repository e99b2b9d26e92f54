// The points of a picture's paintable area that the progress checker crosses off, in the
// painter's local units (100 texels per unit, picture centred on the origin). Either prepared with
// the game's assets or built at run time from a texture's alpha.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Vector2.h"

namespace sprout {

class PainterCheckData : public engine::Asset {
 public:
  // Kind flag of the record; nothing reads it.
  bool twoDOrThreeD = true;
  // Sampling steps in texels with which the points were made.
  engine::Vector2 gridSize{0, 0};
  std::vector<engine::Vector2> checkPoints;

  // A prepared record: {"twoDOrThreeD": bool, "gridSize": [x, y], "checkPoints": [[x, y], ...]}
  // (points may also be {"x": .., "y": ..}). Malformed parts are logged and left at their default.
  static std::shared_ptr<PainterCheckData> FromJson(const std::string& name, const nlohmann::json& json);
  // "gridSize" and "checkPoints" of a record of `kind` (for the log lines), as FromJson reads them;
  // false when the JSON is not an object.
  static bool ReadPoints(const char* kind, const std::string& name, const nlohmann::json& json,
                         engine::Vector2& gridSize, std::vector<engine::Vector2>& checkPoints);
};

}  // namespace sprout
