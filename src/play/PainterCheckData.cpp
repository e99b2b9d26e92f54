/*
 * Reads a check-point record from JSON into a PainterCheckData. FromJson creates the record and
 * hands its fields to ReadPoints, which works on plain references and so can fill other holders as
 * well; ReadPoint decodes each pair. Bad input costs just the part it is in, and FromJson returns
 * a record in every case.
 */
#include "play/PainterCheckData.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace sprout {
namespace {

// Writes out only when both numbers are present, so a refused value such as [3] or ["1", 2] leaves
// the caller's default in place.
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
  if (!ReadPoints("PainterCheckData", name, json, data->gridSize, data->checkPoints)) return data;
  if (auto it = json.find("twoDOrThreeD"); it != json.end() && it->is_boolean())
    data->twoDOrThreeD = it->get<bool>();
  return data;
}

bool PainterCheckData::ReadPoints(const char* kind, const std::string& name, const nlohmann::json& json,
                                  engine::Vector2& gridSize, std::vector<engine::Vector2>& checkPoints) {
  if (!json.is_object()) {
    engine::Log::Error(fmt::format("{} '{}': expected an object", kind, name));
    return false;
  }
  // A missing key is silent; just a present but unreadable one is logged.
  if (auto it = json.find("gridSize"); it != json.end() && !ReadPoint(*it, gridSize))
    engine::Log::Error(fmt::format("{} '{}': gridSize is not a 2D vector", kind, name));
  if (auto it = json.find("checkPoints"); it != json.end()) {
    if (!it->is_array()) {
      engine::Log::Error(fmt::format("{} '{}': checkPoints is not a list", kind, name));
      // Still true, because the JSON is an object and FromJson can go on to read the flag.
      return true;
    }
    // Points are appended; whatever the caller's vector already holds stays in front.
    checkPoints.reserve(it->size());
    for (const auto& p : *it) {
      engine::Vector2 v;
      if (ReadPoint(p, v))
        checkPoints.push_back(v);
      else
        engine::Log::Error(fmt::format("{} '{}': skipped a point that is not a 2D vector", kind, name));
    }
  }
  return true;
}

}  // namespace sprout
