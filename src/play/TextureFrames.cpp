/*
 * Reads an atlas from JSON, writes it back and finds its frames by name. FromJson resolves the
 * materials before the frames, since ReadFrame checks each material index against the finished
 * list, and calls Reindex last to build the lookup tables. Those tables are hints: a frame found
 * through them is returned after its current name has been compared. Errors travel up as text,
 * each level adding its context, until Load logs them and returns null.
 */
#include "play/TextureFrames.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"

namespace sprout {
namespace {

using nlohmann::json;

// A list of `n` finite numbers, each >= 0 when `nonNegative`.
bool ReadNumbers(const json& j, size_t n, float* out, bool nonNegative) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    double v = j[i].get<double>();
    // Tested as a double, before the cast: up to 1e7 a float still holds whole texel counts
    // exactly.
    if (!std::isfinite(v) || std::abs(v) > TextureFrames::kMaxCoordinate || (nonNegative && v < 0)) return false;
    out[i] = static_cast<float>(v);
  }
  return true;
}

// `materials` must already be complete. `at` serves error messages alone, for a frame without a
// readable name.
engine::Result<TextureFrame> ReadFrame(const json& j, size_t at,
                                       const std::vector<std::shared_ptr<engine::Material>>& materials) {
  auto fail = [&](std::string_view what) {
    std::string frame = j.is_object() && j.contains("name") && j["name"].is_string()
                            ? fmt::format("frame '{}'", j["name"].get<std::string>())
                            : fmt::format("frame {}", at);
    return engine::Fail(fmt::format("{}: {}", frame, what));
  };
  if (!j.is_object()) return fail("is not an object");
  TextureFrame f;
  if (!j.contains("name") || !j["name"].is_string()) return fail("\"name\" is not a string");
  f.name = j["name"].get<std::string>();
  float r[4], s[4], size[2];
  if (!j.contains("rect") || !ReadNumbers(j["rect"], 4, r, true))
    return fail("\"rect\" is not [x, y, width, height] of numbers >= 0");
  if (!j.contains("frameSize") || !ReadNumbers(j["frameSize"], 4, s, false) || s[2] < 0 || s[3] < 0)
    return fail("\"frameSize\" is not [x, y, width, height] with sizes >= 0");
  if (!j.contains("atlasTextureSize") || !ReadNumbers(j["atlasTextureSize"], 2, size, true))
    return fail("\"atlasTextureSize\" is not [width, height] of numbers >= 0");
  f.rect = {r[0], r[1], r[2], r[3]};
  f.frameSize = {s[0], s[1], s[2], s[3]};
  f.atlasTextureSize = {size[0], size[1]};
  // Touching the edge is allowed: in an atlas 512 wide, x 448 with width 64 ends at 512 and
  // passes, while x 449 fails.
  if (f.rect.x + f.rect.width > f.atlasTextureSize.x || f.rect.y + f.rect.height > f.atlasTextureSize.y)
    return fail("\"rect\" lies outside the atlas");
  // Both remaining fields may be absent, which leaves the frame unrotated and without a material.
  if (j.contains("isRotated")) {
    if (!j["isRotated"].is_boolean()) return fail("\"isRotated\" is not a boolean");
    f.isRotated = j["isRotated"].get<bool>();
  }
  if (j.contains("material")) {
    const json& m = j["material"];
    // The unsigned test rejects negative and fractional numbers, and the comparison is made in 64
    // bits before the value is used as an index.
    if (!m.is_number_unsigned() || m.get<std::uint64_t>() >= materials.size())
      return fail(fmt::format("\"material\" is not an index below {}", materials.size()));
    f.material = materials[m.get<size_t>()];
  }
  return f;
}

}  // namespace

std::shared_ptr<TextureFrame> TextureFrames::GetTextureFrame(std::string_view name) const {
  // The entry may be out of date, so both its range and the frame's present name are checked. A
  // failed check, or a name the index lacks, falls through to the walk, so looking up an unknown
  // name costs a pass over the list.
  if (auto it = index_.find(name); it != index_.end() && it->second < frames.size()) {
    const auto& frame = frames[it->second];
    if (frame && frame->name == name) return frame;
  }
  for (const auto& frame : frames)  // the index is stale: frames were changed by hand
    if (frame && frame->name == name) return frame;
  return nullptr;
}

std::shared_ptr<TextureFrame> TextureFrames::GetTextureFrame(std::string_view name, size_t& at) const {
  // Guesses need a table built for the same number of frames. With `at` at 4, a name held by frame
  // 5 is found here without hashing. A later duplicate may not answer: for names a, b, a and `at`
  // at 2, looking up a skips frame 2 and the index gives 0.
  if (firstOfName_.size() == frames.size())
    for (size_t i : {at, at + 1})
      if (i < frames.size() && firstOfName_[i] && frames[i] && frames[i]->name == name) {
        at = i;
        return frames[i];
      }
  auto it = index_.find(name);
  // A name missing from the index leaves `at` as it was.
  if (it != index_.end()) at = it->second;
  return GetTextureFrame(name);
}

void TextureFrames::Reindex() {
  index_.clear();
  firstOfName_.assign(frames.size(), false);
  // try_emplace keeps an existing entry and reports whether it inserted, so names a, b, a store a
  // at 0 and b at 1 and mark true, true, false. Null frames stay false.
  for (size_t i = 0; i < frames.size(); ++i)
    if (frames[i]) firstOfName_[i] = index_.try_emplace(frames[i]->name, i).second;
}

engine::Result<std::shared_ptr<TextureFrames>> TextureFrames::FromJson(const std::string& name, const json& j,
                                                                      const MaterialResolver& resolve) {
  auto fail = [&](const std::string& what) {
    return engine::Fail(fmt::format("TextureFrames '{}': {}", name, what));
  };
  if (!j.is_object()) return fail("not a JSON object");
  if (!j.contains("format") || !j["format"].is_number_integer() || j["format"].get<std::int64_t>() != kFormat)
    return fail(fmt::format("\"format\" is not {}", kFormat));
  auto atlas = std::make_shared<TextureFrames>();
  atlas->setName(name);
  if (j.contains("materials")) {
    if (!j["materials"].is_array()) return fail("\"materials\" is not a list");
    for (const json& m : j["materials"]) {
      if (!m.is_string()) return fail("a material is not a name");
      // Without a resolver, an atlas that lists any material fails; one with an empty or absent
      // list still loads.
      auto material = resolve ? resolve(m.get<std::string>()) : nullptr;
      if (!material) return fail(fmt::format("material '{}' is not found", m.get<std::string>()));
      atlas->materials.push_back(std::move(material));
    }
  }
  if (!j.contains("frames") || !j["frames"].is_array()) return fail("\"frames\" is not a list");
  atlas->frames.reserve(j["frames"].size());
  for (size_t i = 0; i < j["frames"].size(); ++i) {
    auto frame = ReadFrame(j["frames"][i], i, atlas->materials);
    if (!frame) return fail(frame.error());
    atlas->frames.push_back(std::make_shared<TextureFrame>(std::move(*frame)));
  }
  atlas->Reindex();
  return atlas;
}

// `materialNames` must follow the order of `materials`, because frames are written with indices
// into that list.
json TextureFrames::ToJson(const std::vector<std::string>& materialNames) const {
  json out = {{"format", kFormat}, {"materials", materialNames}, {"frames", json::array()}};
  for (const auto& f : frames) {
    // Null frames are dropped, so the frames after them move down in the written list.
    if (!f) continue;
    json frame = {{"name", f->name},
                  {"rect", {f->rect.x, f->rect.y, f->rect.width, f->rect.height}},
                  {"frameSize", {f->frameSize.x, f->frameSize.y, f->frameSize.width, f->frameSize.height}},
                  {"atlasTextureSize", {f->atlasTextureSize.x, f->atlasTextureSize.y}},
                  {"isRotated", f->isRotated}};
    // A material that is not in the list is left out of the frame; if it is listed twice, the
    // later index wins.
    for (size_t m = 0; m < materials.size(); ++m)
      if (f->material && materials[m] == f->material) frame["material"] = m;
    out["frames"].push_back(std::move(frame));
  }
  return out;
}

std::shared_ptr<TextureFrames> TextureFrames::Load(engine::AssetBundle& bundle, const std::string& name) {
  auto asset = bundle.LoadJson(name);
  if (!asset) return nullptr;
  auto atlas = FromJson(name, *asset, [&bundle](const std::string& material) {
    // Null for a name the bundle does not find makes FromJson fail with an error naming the atlas
    // and the material.
    return bundle.Find(material) ? bundle.LoadMaterial(material) : nullptr;
  });
  if (!atlas) {
    engine::Log::Error(atlas.error());
    return nullptr;
  }
  return *atlas;
}

}  // namespace sprout
