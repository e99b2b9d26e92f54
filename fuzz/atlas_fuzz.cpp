// Sprite atlas documents ("TextureAtlas" XML) over a fixed texture: every frame the parser keeps must
// lie inside the texture.
#include <cstdlib>

#include "FuzzSupport.h"
#include "resources/ResManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  static const auto texture = engine::Texture2D::Create(64, 32);
  const PimoUtils::Asset asset("fuzz.xml", PimoUtils::AssetType::Sprites);
  auto sprites = PimoUtils::ResManager::ReadSpritesByXML(fuzz::Text(data, size), texture, asset);
  if (!sprites) return 0;
  for (const auto& [name, sprite] : *sprites) {
    const engine::Rect& r = sprite->rect();
    if (r.x < 0 || r.y < 0 || r.x + r.width > 64 || r.y + r.height > 32) std::abort();
  }
  return 0;
}
