/*
 * Reads a check-point record from JSON, field by field, logging what does not fit and carrying on
 * with the rest, so the caller gets a record in every case, possibly an empty one.
 */
#include "play/PainterCheckData.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace sprout {
namespace {

// Accepts exactly two numbers, so [1, 2, 3] is refused. On failure out is left untouched, which is
// how gridSize keeps its default.
bool ReadPoint(const nlohmann::json& j, engine::Vector2& out) {
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
  }
  if (j.is_object() && j.contains("x") && j.contains("y") && j["x"].is_number() && j["y"].is_number()) {
    out = {j["x"].get<float>(), j["y"].get<float>()};
    return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<PainterCheckData> PainterCheckData::FromJson(const std::string& name,
                                                             const nlohmann::json& json) {
  auto data = std::make_shared<PainterCheckData>();
  data->setName(name);
  if (!json.is_object()) {
    engine::Log::Error(fmt::format("PainterCheckData '{}': expected an object", name));
    return data;
  }
  if (auto it = json.find("twoDOrThreeD"); it != json.end() && it->is_boolean())
    data->twoDOrThreeD = it->get<bool>();
  if (auto it = json.find("gridSize"); it != json.end() && !ReadPoint(*it, data->gridSize))
    engine::Log::Error(fmt::format("PainterCheckData '{}': gridSize is not a 2D vector", name));
  if (auto it = json.find("checkPoints"); it != json.end()) {
    if (!it->is_array()) {
      engine::Log::Error(fmt::format("PainterCheckData '{}': checkPoints is not a list", name));
      // The fields read so far are kept; only the point list stays empty.
      return data;
    }
    data->checkPoints.reserve(it->size());
    for (const auto& p : *it) {
      engine::Vector2 v;
      // A bad point is dropped without a placeholder, so the record may hold fewer points than the
      // JSON list.
      if (ReadPoint(p, v))
        data->checkPoints.push_back(v);
      else
        engine::Log::Error(
            fmt::format("PainterCheckData '{}': skipped a point that is not a 2D vector", name));
    }
  }
  return data;
}

}  // namespace sprout
