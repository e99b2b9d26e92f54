// `sprout pack frames`: turns a "TextureAtlas" XML and its picture into the frame atlas data
// asset that SpriteFrame reads (docs/FRAME_ATLAS.md), so frame animations can be made from the
// atlases a studio already has.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace tools {

struct FrameAtlasSource {
  std::string xml;
  int pictureWidth = 0, pictureHeight = 0;
  // The one material every frame names (a material asset of the same bundle).
  std::string material;
};

// Every element under "TextureAtlas" is a frame: name, x, y, width, height (the texels as stored,
// y from the top), optional rotated="true" and the untrimmed frameX, frameY (minus where the
// texels sit in the frame), frameWidth, frameHeight. A frame without a name or a number, or outside
// the picture, is an error naming it.
engine::Result<nlohmann::json> FramesFromTextureAtlas(const FrameAtlasSource& source);

// Reads `xmlPath` and the picture its imagePath names (beside it), writes the frame atlas to
// `outJson` and, unless it exists, the material beside it that shows the picture with the built-in
// sprite shader. `material` defaults to "<picture stem>.mat.json".
engine::Status PackFrames(const std::filesystem::path& xmlPath, const std::filesystem::path& outJson,
                          std::string material = {});

}  // namespace tools
