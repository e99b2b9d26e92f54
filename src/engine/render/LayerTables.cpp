/*
 * Reads layer names and sorting order from JSON and hands them to LayerMask and SortingLayer.
 * ApplyConfig parses the text and passes the object on to Apply, which collects the entries in
 * local lists and touches the shared tables only after the last check.
 */
#include "engine/render/LayerTables.h"

#include <fmt/format.h>

#include <charconv>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/JsonInput.h"
#include "engine/render/LayerMask.h"
#include "engine/render/SortingLayer.h"

namespace engine {

Status LayerTables::Apply(const nlohmann::json& tables) {
  if (!tables.is_object()) return Fail("layer tables: not a JSON object");
  std::vector<std::pair<int, std::string>> layers;
  if (auto it = tables.find("layers"); it != tables.end()) {
    if (!it->is_object()) return Fail("layer tables: \"layers\" is not an object of number: name");
    for (const auto& [key, name] : it->items()) {
      // The end check rejects trailing text: "8x" parses as 8 but stops before the x. "-1" parses
      // fully and fails the range test.
      int layer = -1;
      auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), layer);
      if (error != std::errc() || end != key.data() + key.size() || layer < 0 || layer > 31)
        return Fail(fmt::format("layer tables: layer \"{}\" is not a number 0..31", key));
      if (!name.is_string() || name.get<std::string>().empty())
        return Fail(fmt::format("layer tables: layer {} needs a non-empty name", layer));
      std::string builtIn = LayerMask::LayerToName(layer);
      bool fixed = layer == LayerMask::kDefault || layer == LayerMask::kIgnoreRaycast ||
                   layer == LayerMask::kUnreflected || layer == LayerMask::kUI;
      // Content may list a built-in layer under its own name; it is accepted but not queued,
      // because LayerMask::Define would return false for it.
      if (fixed && name.get<std::string>() != builtIn)
        return Fail(fmt::format("layer tables: layer {} is built in as \"{}\"", layer, builtIn));
      if (!fixed) layers.emplace_back(layer, name.get<std::string>());
    }
  }
  std::vector<std::string> sorting;
  // Tells a missing key from an empty array, since an empty list is still passed to
  // SortingLayer::Define.
  bool hasSorting = false;
  if (auto it = tables.find("sortingLayers"); it != tables.end()) {
    if (!it->is_array()) return Fail("layer tables: \"sortingLayers\" is not an array of names");
    for (const auto& name : *it) {
      if (!name.is_string() || name.get<std::string>().empty())
        return Fail("layer tables: \"sortingLayers\" holds something that is not a name");
      sorting.push_back(name.get<std::string>());
    }
    hasSorting = true;
  }
  // Define's result can be ignored here: the queued layers are in 0..31 and not built in.
  for (const auto& [layer, name] : layers) LayerMask::Define(layer, name);
  if (hasSorting) SortingLayer::Define(sorting);
  return Ok();
}

Status LayerTables::ApplyConfig(std::string_view configText) {
  auto parsed = ParseJsonInput(configText);
  if (!parsed) return Fail("the configuration is not valid JSON: " + parsed.error());
  if (!parsed->is_object()) return Fail("the configuration is not a JSON object");
  if (!parsed->contains("layers") && !parsed->contains("sortingLayers")) return Ok();
  return Apply(*parsed);
}

}  // namespace engine
