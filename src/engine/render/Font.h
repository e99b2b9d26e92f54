// A font file (TrueType, OpenType or a collection's first face) read with FreeType and shaped with
// HarfBuzz. Shaping works in ems, so one shaped run serves every size; runs are cached by their
// text. The font's glyph atlas holds the glyphs drawn so far at the sizes they were drawn at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Result.h"

namespace engine {

class GlyphAtlas;

// One glyph of a shaped run. Advances and offsets are in ems; `cluster` is the byte offset of the
// glyph's characters in the run.
struct ShapedGlyph {
  uint32_t glyph = 0;
  float advance = 0;
  float xOffset = 0;
  float yOffset = 0;
  uint32_t cluster = 0;
};

// A glyph's coverage, one byte per pixel, top row first; `left` and `top` place it from the pen
// position on the baseline (top is up).
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  std::vector<uint8_t> coverage;
};

class Font : public Asset {
 public:
  // Fails with a message naming the font when FreeType or HarfBuzz cannot read the bytes.
  static Result<std::shared_ptr<Font>> FromBytes(std::string name, std::vector<uint8_t> bytes);
  // As FromBytes, logging the failure and giving null.
  static std::shared_ptr<Font> Load(std::string name, std::vector<uint8_t> bytes);
  // A font file read where it lies, as FreeType needs it.
  static Result<std::shared_ptr<Font>> FromFile(const std::filesystem::path& path);
  // As FromFile, logging the failure and giving null.
  static std::shared_ptr<Font> LoadFile(const std::filesystem::path& path);
  // <package>/Resources/<name>, with or without a font file extension; the same font while anyone
  // holds it.
  static std::shared_ptr<Font> LoadResource(const std::string& name);

  ~Font() override;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Vertical metrics in ems: the ascender above the baseline, the descender below it (negative)
  // and the distance between baselines of single-spaced lines.
  float ascender() const { return ascender_; }
  float descender() const { return descender_; }
  float lineHeight() const { return lineHeight_; }
  int glyphCount() const;

  // The run shaped left to right; the result stays valid until the next Shape call.
  const std::vector<ShapedGlyph>& Shape(std::string_view run);
  // Renders one glyph at a pixel size; false (and an empty bitmap) when FreeType cannot.
  bool RenderGlyph(uint32_t glyph, int pixelSize, GlyphBitmap& out);

  GlyphAtlas& atlas() { return *atlas_; }

 private:
  struct Faces;
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  explicit Font(std::string name);
  // What both sources share once FreeType's and HarfBuzz's faces are open.
  Status finishFaces();

  std::vector<uint8_t> bytes_;
  std::unique_ptr<Faces> faces_;
  std::unique_ptr<GlyphAtlas> atlas_;
  float ascender_ = 0.8f;
  float descender_ = -0.2f;
  float lineHeight_ = 1.2f;
  int renderedSize_ = 0;
  std::unordered_map<std::string, std::vector<ShapedGlyph>, StringHash, std::equal_to<>> runs_;
};

}  // namespace engine
