/*
 * Turns a string and its settings into glyph quads in two stages, layout and mesh. Setters store a
 * changed value, drop the old layout through Changed and ask for new vertices; the layout itself
 * runs later, when layout() or OnPopulateMesh calls LayOut. The mesh step looks each placed glyph
 * up in the font's atlas at the canvas's pixel size and records the atlas generation and scale,
 * which meshOutdated compares with the current ones.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/render/GlyphAtlas.h"

namespace engine {
namespace {

constexpr int kMaxFontSize = 1024;

// Setters compare the clamped size, so 5000 after 1024 counts as no change.
int ClampSize(int size) { return std::clamp(size, 1, kMaxFontSize); }

}  // namespace

void Text::Changed() {
  laidOut_ = false;
  SetVerticesDirty();
}

void Text::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}
void Text::setFont(std::shared_ptr<Font> font) {
  if (font == font_) return;
  font_ = std::move(font);
  Changed();
}
void Text::setFontSize(int size) {
  if (ClampSize(size) == settings_.fontSize) return;
  settings_.fontSize = ClampSize(size);
  Changed();
}
void Text::setAlignment(TextAnchor alignment) {
  if (alignment == settings_.alignment) return;
  settings_.alignment = alignment;
  Changed();
}
void Text::setHorizontalOverflow(HorizontalWrapMode mode) {
  if (mode == settings_.horizontalOverflow) return;
  settings_.horizontalOverflow = mode;
  Changed();
}
void Text::setVerticalOverflow(VerticalWrapMode mode) {
  if (mode == settings_.verticalOverflow) return;
  settings_.verticalOverflow = mode;
  Changed();
}
void Text::setLineSpacing(float spacing) {
  // NaN differs even from itself, so storing it would make every later call with it look like a
  // change.
  float value = std::isfinite(spacing) ? spacing : 1.0f;
  if (value == settings_.lineSpacing) return;
  settings_.lineSpacing = value;
  Changed();
}
void Text::setResizeTextForBestFit(bool bestFit) {
  if (bestFit == settings_.bestFit) return;
  settings_.bestFit = bestFit;
  Changed();
}
void Text::setResizeTextMinSize(int size) {
  if (ClampSize(size) == settings_.minSize) return;
  settings_.minSize = ClampSize(size);
  Changed();
}
void Text::setResizeTextMaxSize(int size) {
  if (ClampSize(size) == settings_.maxSize) return;
  settings_.maxSize = ClampSize(size);
  Changed();
}

std::shared_ptr<Texture> Text::mainTexture() const { return font_ ? font_->atlas().texture() : nullptr; }

float Text::PixelScale() const {
  Canvas* c = canvas();
  float scale = c ? c->scaleFactor() : 1.0f;
  return std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

void Text::LayOut() {
  Rect r = pixelAdjustedRect();
  // The rectangle can change without a call to Changed, so it is compared here each time.
  if (laidOut_ && r == settings_.rect) return;
  settings_.rect = r;
  if (font_)
    layout_.Run(*font_, text_, settings_, result_);
  else
    result_ = TextLayoutResult{};
  laidOut_ = true;
}

const TextLayoutResult& Text::layout() {
  LayOut();
  return result_;
}

bool Text::meshOutdated() const {
  // builtScale_ starts at 0 and PixelScale is above 0, so a text with a font reads as outdated
  // until its first build.
  return font_ && (font_->atlas().generation() != builtGeneration_ || PixelScale() != builtScale_);
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  LayOut();
  if (!font_) return;
  GlyphAtlas& atlas = font_->atlas();
  float scale = PixelScale();
  // At size 14 and scale 1.5 the glyphs are fetched at 21 pixels; dividing by the scale below
  // brings the quads back to canvas units.
  int pixels = ClampSize(static_cast<int>(std::lround(static_cast<float>(result_.fontSize) * scale)));
  // A glyph added now may grow or reset the atlas under the glyphs placed before it: place again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    vh.Clear();
    uint32_t generation = atlas.generation();
    for (const PlacedGlyph& p : result_.glyphs) {
      AtlasGlyph g = atlas.Get(p.glyph, pixels);
      if (g.width == 0) continue;
      // Read after Get, which may have changed the texture's size.
      const auto& texture = *atlas.texture();
      float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
      // Pen positions snap to the canvas's pixels so glyphs stay sharp.
      float x0 = (std::round(p.x * scale) + static_cast<float>(g.left)) / scale;
      // With p.y 10.3, scale 2 and a top of 15, y1 is (21 + 15) / 2 = 18.
      float y1 = (std::round(p.y * scale) + static_cast<float>(g.top)) / scale;
      float x1 = x0 + static_cast<float>(g.width) / scale, y0 = y1 - static_cast<float>(g.height) / scale;
      vh.AddRect(x0, y0, x1, y1, {static_cast<float>(g.x) / tw, static_cast<float>(g.y) / th},
                 {static_cast<float>(g.x + g.width) / tw, static_cast<float>(g.y + g.height) / th});
    }
    if (atlas.generation() == generation) break;
  }
  builtGeneration_ = atlas.generation();
  builtScale_ = scale;
}

Vector2 Text::preferredSize() const {
  if (!font_) return {0, 0};
  // This reuses layout_'s working lists but leaves result_, the last layout made, untouched.
  return layout_.PreferredSize(*font_, text_, settings_.fontSize, settings_.lineSpacing);
}

void Text::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !font_) return;
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = preferredSize();
  SetVerticesDirty();
}

}  // namespace engine
