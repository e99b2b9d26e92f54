#pragma once

#include <optional>
#include <string_view>

namespace engine {

// What a bundle entry holds, as named in the bundle index.
enum class AssetKind { Text, Texture, Audio, Material, Template, Scene, Atlas, Data, Shader, Font };

// The index spelling: "text", "texture", "audio", "material", "template", "scene", "atlas", "data",
// "shader", "font".
const char* AssetKindName(AssetKind kind);
std::optional<AssetKind> ParseAssetKind(std::string_view name);
// Kinds whose entries are JSON documents.
bool IsJsonKind(AssetKind kind);

}  // namespace engine
