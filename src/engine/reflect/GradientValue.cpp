/*
 * Reads a gradient written as a map. GradientFromMap starts from the default gradient's keys,
 * replaces each list that the map supplies, and sets both lists together at the end. The helpers
 * check one member each and throw ArgumentError with the key's position in the text, so a bad key
 * yields no half-filled gradient.
 */
#include "engine/reflect/GradientValue.h"

#include <cmath>
#include <string>

namespace engine {
namespace {

float number(const ValueMap& key, const char* member, const std::string& where) {
  auto it = key.find(member);
  // Checks for a number first and then rejects NaN and infinity, so neither becomes a key's time
  // or alpha.
  if (it == key.end() || !it->second.isNumber() || !std::isfinite(it->second.asNumber()))
    throw ArgumentError(where + ": '" + member + "' must be a finite number");
  return static_cast<float>(it->second.asNumber());
}

Color colour(const ValueMap& key, const std::string& where) {
  auto it = key.find("color");
  if (it != key.end()) {
    if (auto c = it->second.get<Color>()) return *c;
    if (it->second.kind() == ValueKind::List) {
      const ValueList& list = it->second.asList();
      // The length is settled before any element is read; [1, 0, 0] gives opaque red, with alpha
      // 1.
      bool numbers = list.size() == 4 || list.size() == 3;
      for (auto& x : list) numbers = numbers && x.isNumber();
      if (numbers) {
        auto at = [&](std::size_t i) { return static_cast<float>(list[i].asNumber()); };
        return {at(0), at(1), at(2), list.size() == 4 ? at(3) : 1.0f};
      }
    }
  }
  throw ArgumentError(where + ": 'color' must be a colour or a list of three or four numbers");
}

const ValueMap& keyAt(const ValueList& keys, std::size_t i, const std::string& where) {
  if (keys[i].kind() != ValueKind::Map) throw ArgumentError(where + " must be an object");
  return keys[i].asMap();
}

// Null means absent or nil, so the caller keeps the default keys; another kind throws. The pointer
// refers into `map` and is valid only while that lives.
const ValueList* list(const ValueMap& map, const char* member) {
  auto it = map.find(member);
  if (it == map.end() || it->second.isNil()) return nullptr;
  if (it->second.kind() != ValueKind::List)
    throw ArgumentError(std::string("gradient '") + member + "' must be a list");
  return &it->second.asList();
}

}  // namespace

Gradient GradientFromMap(const ValueMap& map) {
  Gradient g;
  std::vector<GradientColorKey> colours = g.colorKeys();
  std::vector<GradientAlphaKey> alphas = g.alphaKeys();
  if (const ValueList* keys = list(map, "colorKeys")) {
    colours.clear();
    for (std::size_t i = 0; i < keys->size(); ++i) {
      // Counts from one: a bad time in the first key reads "gradient colour key 1: 'time' must be
      // a finite number".
      std::string where = "gradient colour key " + std::to_string(i + 1);
      const ValueMap& key = keyAt(*keys, i, where);
      colours.push_back({colour(key, where), number(key, "time", where)});
    }
  }
  if (const ValueList* keys = list(map, "alphaKeys")) {
    alphas.clear();
    for (std::size_t i = 0; i < keys->size(); ++i) {
      std::string where = "gradient alpha key " + std::to_string(i + 1);
      const ValueMap& key = keyAt(*keys, i, where);
      alphas.push_back({number(key, "alpha", where), number(key, "time", where)});
    }
  }
  if (auto it = map.find("mode"); it != map.end()) g.mode = FromValue<GradientMode>(it->second);
  g.SetKeys(std::move(colours), std::move(alphas));
  return g;
}

}  // namespace engine
