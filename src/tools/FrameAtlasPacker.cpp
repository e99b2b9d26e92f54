/*
 * Converts sprite-sheet XML into frame atlas JSON in two layers: a conversion that works on memory
 * alone, and a wrapper that does the file work around it. PackFrames parses the XML once just to
 * find the picture, loads the picture for its size, then hands the XML text, size and material
 * name to FramesFromTextureAtlas, which parses it again and checks each frame against that size.
 * Nothing is written until the whole conversion has succeeded, so a bad frame leaves existing
 * output as it was.
 */
#include "tools/FrameAtlasPacker.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <pugixml.hpp>

#include "engine/core/AtomicFile.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Texture2D.h"
#include "play/TextureFrames.h"

namespace tools {
namespace {

// A finite number written out in full, within what the atlas reader takes, or nothing: the tool
// must not write an atlas the host then refuses.
std::optional<float> Number(const pugi::xml_attribute& attribute) {
  // A missing attribute reads as an empty string, so it ends up as nothing, just like a malformed
  // one.
  std::string_view text = attribute.value();
  float value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text: "12px" parses as 12 but stops at the "p". The finite
  // check is needed because from_chars also accepts "inf" and "nan".
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      std::abs(value) > sprout::TextureFrames::kMaxCoordinate)
    return std::nullopt;
  return value;
}

// A file that cannot be opened gives an empty string, the same as an empty file; PackFrames
// reports both as unreadable.
std::string ReadAll(const std::filesystem::path& path) {
  std::string out;
  if (FILE* f = std::fopen(path.string().c_str(), "rb")) {
    char buffer[1 << 16];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
    std::fclose(f);
  }
  return out;
}

}  // namespace

engine::Result<nlohmann::json> FramesFromTextureAtlas(const FrameAtlasSource& source) {
  pugi::xml_document document;
  pugi::xml_parse_result parsed = document.load_buffer(source.xml.data(), source.xml.size());
  if (!parsed) return engine::Fail(fmt::format("the atlas does not parse: {}", parsed.description()));
  pugi::xml_node atlas = document.child("TextureAtlas");
  if (!atlas) return engine::Fail("the document has no TextureAtlas element");
  if (source.pictureWidth <= 0 || source.pictureHeight <= 0) return engine::Fail("the picture has no size");
  const engine::Vector2 size{static_cast<float>(source.pictureWidth), static_cast<float>(source.pictureHeight)};
  // One material object is shared by the frame list and by every frame, matching the single name
  // passed to ToJson at the end.
  auto material = engine::Material::Create(engine::Shader::Find(engine::BuiltinShaders::kSprite), source.material);
  sprout::TextureFrames frames;
  frames.materials = {material};
  int at = 0;
  for (pugi::xml_node node : atlas.children()) {
    // Comments and stray text between elements are skipped before `at` moves, so the number in an
    // error counts elements only, from 0.
    if (node.type() != pugi::node_element) continue;
    auto frame = std::make_shared<sprout::TextureFrame>();
    frame->name = node.attribute("name").value();
    // Built before the name is checked, so that a nameless frame can still be pointed out by its
    // position.
    const std::string which = frame->name.empty() ? fmt::format("frame {}", at) : "frame '" + frame->name + "'";
    ++at;
    if (frame->name.empty()) return engine::Fail(which + " has no name");
    auto x = Number(node.attribute("x")), y = Number(node.attribute("y"));
    auto w = Number(node.attribute("width")), h = Number(node.attribute("height"));
    if (!x || !y || !w || !h) return engine::Fail(which + " lacks a number in x, y, width or height");
    // Touching the far edge is allowed: in a picture 256 wide, x 200 with width 56 ends at 256 and
    // passes, while width 57 is refused.
    if (*x < 0 || *y < 0 || *w <= 0 || *h <= 0 || *x + *w > size.x || *y + *h > size.y)
      return engine::Fail(fmt::format("{} ({}, {}, {} x {}) lies outside the {} x {} picture", which, *x, *y, *w,
                                      *h, source.pictureWidth, source.pictureHeight));
    frame->rect = {*x, *y, *w, *h};
    // The default for an untrimmed frame: no offset, and a full size equal to the stored
    // rectangle.
    frame->frameSize = {0, 0, *w, *h};
    // Either attribute marks the frame as trimmed, and from then on all four must be readable
    // numbers.
    if (node.attribute("frameWidth") || node.attribute("frameX")) {
      auto fx = Number(node.attribute("frameX")), fy = Number(node.attribute("frameY"));
      auto fw = Number(node.attribute("frameWidth")), fh = Number(node.attribute("frameHeight"));
      if (!fx || !fy || !fw || !fh || *fw < 0 || *fh < 0)
        return engine::Fail(which + " lacks a number in frameX, frameY, frameWidth or frameHeight");
      // The XML gives the offset negated, so frameX -4 and frameY -2 become an offset of 4, 2
      // inside the full frame.
      frame->frameSize = {-*fx, -*fy, *fw, *fh};
    }
    frame->isRotated = std::string_view(node.attribute("rotated").value()) == "true";
    frame->atlasTextureSize = size;
    frame->material = material;
    frames.frames.push_back(std::move(frame));
  }
  if (frames.frames.empty()) return engine::Fail("the atlas has no frames");
  return frames.ToJson({source.material});
}

engine::Status PackFrames(const std::filesystem::path& xmlPath, const std::filesystem::path& outJson,
                          std::string material) {
  FrameAtlasSource source;
  source.xml = ReadAll(xmlPath);
  if (source.xml.empty()) return engine::Fail("cannot read " + xmlPath.string());
  pugi::xml_document document;
  if (!document.load_buffer(source.xml.data(), source.xml.size()))
    return engine::Fail(xmlPath.string() + " does not parse");
  // pugixml returns empty handles for missing nodes, so a document without a TextureAtlas gives an
  // empty path here and meets the same error as a missing attribute.
  std::string imagePath = document.child("TextureAtlas").attribute("imagePath").value();
  if (imagePath.empty()) return engine::Fail(xmlPath.string() + ": the TextureAtlas names no imagePath");
  const std::filesystem::path picturePath = xmlPath.parent_path() / imagePath;
  const std::string bytes = ReadAll(picturePath);
  engine::Texture2D picture(0, 0);
  if (bytes.empty() ||
      !picture.LoadImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}))
    return engine::Fail("cannot read the picture " + picturePath.string());
  source.pictureWidth = picture.width();
  source.pictureHeight = picture.height();
  const std::string pictureName = std::filesystem::path(imagePath).filename().string();
  // With no name given, "sheets/hero.png" yields "hero.mat.json". This must be set before the
  // conversion, which writes the name into the atlas.
  source.material = material.empty() ? std::filesystem::path(imagePath).stem().string() + ".mat.json" : material;
  auto frames = FramesFromTextureAtlas(source);
  if (!frames) return engine::Fail(xmlPath.string() + ": " + frames.error());
  if (engine::Status written = engine::WriteFileAtomically(outJson.string(), frames->dump(2) + "\n"); !written)
    return written;
  // Resolved against the output's folder, not the XML's, so the material lands beside the atlas
  // that names it.
  const std::filesystem::path materialPath = outJson.parent_path() / source.material;
  std::error_code ec;
  // An existing material is kept, so edits made to it survive repacking. With the error code
  // overload a failed lookup does not throw but counts as absent, and the write below then reports
  // any trouble.
  if (std::filesystem::exists(materialPath, ec)) return engine::Ok();
  const nlohmann::json shown = {{"shader", engine::BuiltinShaders::kSprite},
                                {"properties", {{"_MainTex", {{"texture", pictureName}}}}}};
  return engine::WriteFileAtomically(materialPath.string(), shown.dump(2) + "\n");
}

}  // namespace tools
