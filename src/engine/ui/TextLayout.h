// Lays a UTF-8 string out in a rectangle with a font: lines broken at spaces and between CJK
// characters (never before closing punctuation, never after opening punctuation), a word wider
// than the line broken between its characters, lines aligned in the rectangle, and the largest
// size that fits when asked for. Positions are in the rectangle's space, y up; the pen positions
// sit on each line's baseline.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Font.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextSettings {
  Rect rect;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1;
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 40;
};

struct PlacedGlyph {
  uint32_t glyph = 0;
  float x = 0;  // pen position with the glyph's own offset
  float y = 0;
};

struct TextLine {
  uint32_t begin = 0;  // bytes of the text on the line, trailing spaces left out
  uint32_t end = 0;
  float width = 0;
  float x = 0;  // where the line starts
  float baseline = 0;
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;
  std::vector<TextLine> lines;  // the lines shown (a truncated text shows fewer than it has)
  int fontSize = 0;             // the size laid out at (best fit's pick)
  bool fits = true;             // every line shown, none wider than the rectangle, no word split
  Vector2 size;                 // the widest line and the height of the lines shown
};

class TextLayout {
 public:
  void Run(Font& font, std::string_view text, const TextSettings& settings, TextLayoutResult& out);
  // The unwrapped size of the text at a font size (the width of its widest line).
  Vector2 PreferredSize(Font& font, std::string_view text, int fontSize, float lineSpacing);

 private:
  enum class PieceKind { Word, Space, Newline };
  struct Piece {
    PieceKind kind = PieceKind::Word;
    uint32_t byteBegin = 0;
    uint32_t byteEnd = 0;
    uint32_t glyphBegin = 0;
    uint32_t glyphEnd = 0;
    float width = 0;  // ems
  };
  struct Line {
    uint32_t glyphBegin = 0;
    uint32_t glyphEnd = 0;
    uint32_t byteBegin = 0;
    uint32_t byteEnd = 0;
    float width = 0;  // ems
  };

  void Split(Font& font, std::string_view text);
  // Breaks the pieces into lines `maxWidth` ems wide; true when no word had to be split.
  bool Break(float maxWidth);
  bool Fits(const Font& font, const TextSettings& s, int size, bool whole) const;
  void Place(const Font& font, const TextSettings& s, int size, TextLayoutResult& out) const;
  int VisibleLines(const Font& font, const TextSettings& s, int size) const;

  std::vector<Piece> pieces_;
  std::vector<ShapedGlyph> glyphs_;
  std::vector<Line> lines_;
};

}  // namespace engine
