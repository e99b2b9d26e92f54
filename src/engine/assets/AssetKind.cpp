#include "engine/assets/AssetKind.h"

#include <array>
#include <utility>

namespace engine {

namespace {

constexpr std::array<std::pair<AssetKind, const char*>, 10> kNames{{
    {AssetKind::Text, "text"},
    {AssetKind::Texture, "texture"},
    {AssetKind::Audio, "audio"},
    {AssetKind::Material, "material"},
    {AssetKind::Template, "template"},
    {AssetKind::Scene, "scene"},
    {AssetKind::Atlas, "atlas"},
    {AssetKind::Data, "data"},
    {AssetKind::Shader, "shader"},
    {AssetKind::Font, "font"},
}};

}  // namespace

const char* AssetKindName(AssetKind kind) {
  for (const auto& [k, name] : kNames)
    if (k == kind) return name;
  return "?";
}

// The match is exact and case-sensitive: "text" parses, "Text" gives nullopt.
std::optional<AssetKind> ParseAssetKind(std::string_view name) {
  for (const auto& [k, n] : kNames)
    if (name == n) return k;
  return std::nullopt;
}

bool IsJsonKind(AssetKind kind) {
  return kind == AssetKind::Material || kind == AssetKind::Template || kind == AssetKind::Scene ||
         kind == AssetKind::Data;
}

}  // namespace engine
