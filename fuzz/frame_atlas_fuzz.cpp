// Frame atlases: the data asset SpriteFrame reads (JSON) and the TextureAtlas XML the pack tool
// turns into one. Whatever either accepts must hold frames inside their atlas, and what the tool
// writes must read back.
#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/core/JsonInput.h"
#include "engine/render/BuiltinShaders.h"
#include "play/TextureFrames.h"
#include "tools/FrameAtlasPacker.h"

namespace {

std::shared_ptr<engine::Material> AnyMaterial(const std::string& name) {
  static auto material = engine::Material::Create(engine::Shader::Find(engine::BuiltinShaders::kSprite), "fuzz");
  return name.ends_with(".mat.json") ? material : nullptr;
}

void CheckFrames(const sprout::TextureFrames& atlas) {
  for (const auto& f : atlas.frames) {
    if (!f || f->rect.width < 0 || f->rect.height < 0 || f->rect.x + f->rect.width > f->atlasTextureSize.x ||
        f->rect.y + f->rect.height > f->atlasTextureSize.y)
      std::abort();
    if (atlas.GetTextureFrame(f->name) == nullptr) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const std::string text = fuzz::Text(data, size);
  if (auto json = engine::ParseJsonInput(text)) {
    if (auto atlas = sprout::TextureFrames::FromJson("fuzz", *json, &AnyMaterial)) CheckFrames(**atlas);
  }
  auto written = tools::FramesFromTextureAtlas({text, 64, 32, "atlas.mat.json"});
  if (written) {
    auto atlas = sprout::TextureFrames::FromJson("fuzz", *written, &AnyMaterial);
    if (!atlas) std::abort();
    CheckFrames(**atlas);
  }
  return 0;
}
