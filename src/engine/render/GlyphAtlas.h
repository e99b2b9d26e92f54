// The glyphs a font has drawn, packed in rows (shelves) into one texture: white with the glyph's
// coverage as alpha, so the UI shader tints them by the vertex colour. When the texture is full it
// doubles up to kMaxSize, keeping what it holds; full at that size it starts over. Either way its
// generation changes, and meshes built from an older generation must be built again.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/Texture2D.h"

namespace engine {

class Font;

struct AtlasGlyph {
  // Texels of the glyph in the atlas (x, y of the bottom left corner).
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // From the pen position on the baseline to the bitmap's top left corner, in pixels.
  int left = 0;
  int top = 0;
};

class GlyphAtlas {
 public:
  static constexpr int kStartSize = 512;
  static constexpr int kMaxSize = 4096;

  explicit GlyphAtlas(Font& font);

  // The glyph at a pixel size, rendered and packed on first use. A glyph FreeType cannot render
  // is an empty one.
  const AtlasGlyph& Get(uint32_t glyph, int pixelSize);
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  uint32_t generation() const { return generation_; }
  std::size_t glyphCount() const { return glyphs_.size(); }

 private:
  static uint64_t Key(uint32_t glyph, int pixelSize) {
    return (static_cast<uint64_t>(pixelSize) << 32) | glyph;
  }
  // Room for a w x h block; false when even the largest texture has none left.
  bool Place(int w, int h, int& x, int& y);
  bool Grow();
  void Reset();

  Font& font_;
  std::shared_ptr<Texture2D> texture_;
  std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
  int shelfX_ = 0;
  int shelfY_ = 0;
  int shelfHeight_ = 0;
  uint32_t generation_ = 1;
};

}  // namespace engine
