// Draws a string in its rectangle with a font: sized, coloured by `color`, aligned, wrapped at the
// rectangle's width or let run over, lines past the bottom dropped or kept, and at best fit the
// largest size in a range that fits. Glyphs come from the font's atlas at the canvas's pixel
// size; the mesh is laid out again only when the text, a setting, the rectangle, the canvas
// scale or the atlas changed.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Text : public MaskableGraphic {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::shared_ptr<Font>& font() const { return font_; }
  void setFont(std::shared_ptr<Font> font);
  int fontSize() const { return settings_.fontSize; }
  void setFontSize(int size);
  TextAnchor alignment() const { return settings_.alignment; }
  void setAlignment(TextAnchor alignment);
  HorizontalWrapMode horizontalOverflow() const { return settings_.horizontalOverflow; }
  void setHorizontalOverflow(HorizontalWrapMode mode);
  VerticalWrapMode verticalOverflow() const { return settings_.verticalOverflow; }
  void setVerticalOverflow(VerticalWrapMode mode);
  float lineSpacing() const { return settings_.lineSpacing; }
  void setLineSpacing(float spacing);
  bool resizeTextForBestFit() const { return settings_.bestFit; }
  void setResizeTextForBestFit(bool bestFit);
  int resizeTextMinSize() const { return settings_.minSize; }
  void setResizeTextMinSize(int size);
  int resizeTextMaxSize() const { return settings_.maxSize; }
  void setResizeTextMaxSize(int size);

  // What the last layout produced (best fit's size, the lines shown).
  const TextLayoutResult& layout();
  int bestFitSize() { return layout().fontSize; }
  int lineCount() { return static_cast<int>(layout().lines.size()); }

  std::shared_ptr<Texture> mainTexture() const override;
  // The unwrapped text's size at fontSize.
  Vector2 preferredSize() const override;
  void SetNativeSize() override;

  std::string typeName() const override { return "Text"; }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  bool meshOutdated() const override;

 private:
  float PixelScale() const;
  void Changed();
  void LayOut();

  std::string text_;
  std::shared_ptr<Font> font_;
  TextSettings settings_;
  TextLayoutResult result_;
  mutable TextLayout layout_;
  bool laidOut_ = false;
  uint32_t builtGeneration_ = 0;
  float builtScale_ = 0;
};

}  // namespace engine
