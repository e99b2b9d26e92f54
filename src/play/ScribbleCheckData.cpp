/*
 * Turns JSON, raw text or a script value into a check-point record. Every successful read ends in
 * FromJson, which leaves the points and grid size to PainterCheckData::ReadPoints, except when the
 * value already holds a record.
 */
#include "play/ScribbleCheckData.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonAsset.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/reflect/Convert.h"
#include "play/PainterCheckData.h"

namespace sprout {

std::shared_ptr<ScribbleCheckData> ScribbleCheckData::FromJson(const std::string& name,
                                                               const nlohmann::json& json) {
  auto data = std::make_shared<ScribbleCheckData>();
  data->setName(name);
  PainterCheckData::ReadPoints("ScribbleCheckData", name, json, data->gridSize, data->checkPoints);
  return data;
}

std::shared_ptr<ScribbleCheckData> ScribbleCheckData::FromText(const std::string& name,
                                                               std::string_view text) {
  auto json = engine::ParseJsonInput(text);
  if (json) return FromJson(name, *json);
  engine::Log::Error(fmt::format("ScribbleCheckData '{}': {}", name, json.error()));
  // A parse failure still yields a named record, with no points and a gridSize of (0, 0), so
  // callers get an object and not null.
  auto data = std::make_shared<ScribbleCheckData>();
  data->setName(name);
  return data;
}

std::shared_ptr<ScribbleCheckData> ScribbleCheckData::FromValue(const engine::Value& value) {
  if (value.isNil()) return nullptr;
  // An asset that already is a record is shared as it stands, while a JSON asset is read afresh on
  // each call and gives a separate record.
  if (auto a = value.get<engine::AssetRef>()) {
    if (auto record = a->as<ScribbleCheckData>()) return record;
    if (auto json = a->as<engine::JsonAsset>()) return FromJson(json->name(), json->value());
  }
  throw engine::ArgumentError("expected a ScribbleCheckData or a data asset");
}

}  // namespace sprout
