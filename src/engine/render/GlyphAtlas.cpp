#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/render/Font.h"

namespace engine {
namespace {

// Empty texels around each glyph keep bilinear sampling from picking up a neighbour.
constexpr int kPadding = 1;

}  // namespace

GlyphAtlas::GlyphAtlas(Font& font)
    : font_(font),
      texture_(Texture2D::Create(kStartSize, kStartSize, TextureFormat::RGBA32, font.name() + " glyphs")) {
  texture_->wrapMode = TextureWrapMode::Clamp;
  texture_->filterMode = FilterMode::Bilinear;
  texture_->hideFlags = HideFlags::HideAndDontSave;
}

const AtlasGlyph& GlyphAtlas::Get(uint32_t glyph, int pixelSize) {
  uint64_t key = Key(glyph, pixelSize);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  GlyphBitmap bitmap;
  AtlasGlyph placed;
  if (font_.RenderGlyph(glyph, pixelSize, bitmap) && bitmap.width > 0 && bitmap.height > 0) {
    int x = 0, y = 0;
    if (!Place(bitmap.width, bitmap.height, x, y)) {
      // Even the largest atlas is full: start over, this glyph first.
      Reset();
      if (!Place(bitmap.width, bitmap.height, x, y)) return glyphs_[key] = placed;
    }
    placed = {x, y, bitmap.width, bitmap.height, bitmap.left, bitmap.top};
    std::vector<Color32> block(bitmap.coverage.size());
    // Bitmaps come top row first; the texture's row 0 is its bottom.
    for (int row = 0; row < bitmap.height; ++row)
      for (int col = 0; col < bitmap.width; ++col) {
        uint8_t a = bitmap.coverage[static_cast<std::size_t>(row * bitmap.width + col)];
        block[static_cast<std::size_t>((bitmap.height - 1 - row) * bitmap.width + col)] = {255, 255, 255, a};
      }
    texture_->SetPixels32(x, y, bitmap.width, bitmap.height, block);
  }
  return glyphs_[key] = placed;
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
  int pw = w + kPadding, ph = h + kPadding;
  if (pw > kMaxSize || ph > kMaxSize) return false;
  while (true) {
    int size = texture_->width();
    if (shelfX_ + pw > size) {
      shelfY_ += shelfHeight_;
      shelfX_ = 0;
      shelfHeight_ = 0;
    }
    if (shelfY_ + ph <= size && pw <= size) {
      x = shelfX_;
      y = shelfY_;
      shelfX_ += pw;
      shelfHeight_ = std::max(shelfHeight_, ph);
      return true;
    }
    if (!Grow()) return false;
  }
}

bool GlyphAtlas::Grow() {
  int size = texture_->width();
  if (size >= kMaxSize) return false;
  std::vector<Color32> old = texture_->GetPixels32();
  texture_->Resize(size * 2, size * 2);
  texture_->SetPixels32(0, 0, size, size, old);
  // Rows continue above the old contents; the new right half is left for later rows to reach.
  ++generation_;
  return true;
}

void GlyphAtlas::Reset() {
  glyphs_.clear();
  texture_->Fill(Color{1, 1, 1, 0});
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  ++generation_;
}

}  // namespace engine
