// The frames of one or more packed atlases and the materials that show them: a bundle data asset
// (`<name>.data.json`; docs/FRAME_ATLAS.md has the form), written by `sprout pack frames` from a
// "TextureAtlas" XML and its picture.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Result.h"
#include "engine/render/Material.h"
#include "play/TextureFrame.h"

namespace engine {
class AssetBundle;
}

namespace sprout {

class TextureFrames : public engine::Asset {
 public:
  static constexpr int kFormat = 1;
  // No coordinate or size of a frame lies further out than this many texels.
  static constexpr double kMaxCoordinate = 1e7;

  std::vector<std::shared_ptr<TextureFrame>> frames;
  std::vector<std::shared_ptr<engine::Material>> materials;

  // The first frame named exactly `name`, else null.
  std::shared_ptr<TextureFrame> GetTextureFrame(std::string_view name) const;
  // The same, trying the frame at `at` and the one after it first (animations step through
  // consecutive frames); `at` becomes the found frame's index.
  std::shared_ptr<TextureFrame> GetTextureFrame(std::string_view name, size_t& at) const;

  // {"format": 1, "materials": [material asset names], "frames": [{"name", "rect": [x, y, w, h],
  // "frameSize": [x, y, w, h], "material": index into materials, "atlasTextureSize": [w, h],
  // "isRotated": bool}]}. Anything malformed (a missing or mistyped field, a size that is not a
  // finite number >= 0, a rectangle outside its atlas, an index past the list) is an error naming
  // the frame; a material that does not resolve is an error too.
  using MaterialResolver = std::function<std::shared_ptr<engine::Material>(const std::string& name)>;
  static engine::Result<std::shared_ptr<TextureFrames>> FromJson(const std::string& name,
                                                                  const nlohmann::json& json,
                                                                  const MaterialResolver& materials);
  nlohmann::json ToJson(const std::vector<std::string>& materialNames) const;

  // `<name>` of `bundle`, its materials loaded from the same bundle; null (logged) on any error.
  static std::shared_ptr<TextureFrames> Load(engine::AssetBundle& bundle, const std::string& name);

  // After the frames change by hand, so that lookups are fast again (they stay right without).
  void Reindex();

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // First index of each name: a frame change is one hash lookup, not a walk of the list.
  std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> index_;
  // Whether each frame is the first of its name, so a guessed index may answer.
  std::vector<bool> firstOfName_;
};

}  // namespace sprout
