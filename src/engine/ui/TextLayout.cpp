/*
 * Turns text into positioned glyphs in steps that Run calls in order: Split cuts the text into
 * words, spaces and newlines and shapes them, Break gathers these pieces into lines, Fits judges
 * the result and Place writes it out. Widths stay in ems until then, so best fit can try many
 * sizes by breaking again without shaping again. The steps share pieces_, glyphs_ and lines_,
 * which the next Run overwrites.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float kUnlimited = std::numeric_limits<float>::infinity();
// Absorbs rounding in the sums, so a line exactly as wide as its limit is not wrapped.
constexpr float kSlack = 1e-4f;

// The code point at `i` and its length in bytes; a broken sequence reads as U+FFFD, one byte long.
char32_t Decode(std::string_view s, std::size_t i, std::size_t& length) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  length = 1;
  if (b < 0x80) return b;
  std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) return 0xFFFD;
  // The mask keeps the lead byte's payload bits: E4 B8 AD gives 4, then 0x138, then 0x4E2D.
  char32_t cp = b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  length = n;
  return cp;
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == 0x3000; }

// Scripts written without spaces: a line may break between any two of their characters.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Closing punctuation stays with the character before it.
bool NoBreakBefore(char32_t c) {
  switch (c) {
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF01:
    case 0xFF1F:
    case 0xFF1B:
    case 0xFF1A:
    case 0xFF09:
    case 0x300D:
    case 0x300F:
    case 0x300B:
    case 0x3009:
    case 0x3011:
    case 0x3015:
    case 0x201D:
    case 0x2019:
    case 0x30FC:
    case 0x2026:
    case ',':
    case '.':
    case '!':
    case '?':
    case ';':
    case ':':
    case ')':
    case ']':
    case '}':
      return true;
    default:
      return false;
  }
}

// Opening punctuation stays with the character after it.
bool NoBreakAfter(char32_t c) {
  switch (c) {
    case 0xFF08:
    case 0x300C:
    case 0x300E:
    case 0x300A:
    case 0x3008:
    case 0x3010:
    case 0x3014:
    case 0x201C:
    case 0x2018:
    case '(':
    case '[':
    case '{':
      return true;
    default:
      return false;
  }
}

}  // namespace

void TextLayout::Split(Font& font, std::string_view text) {
  pieces_.clear();
  glyphs_.clear();
  bool glueNext = false;  // the last piece ends in opening punctuation
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 0;
    char32_t c = Decode(text, i, length);
    auto begin = static_cast<uint32_t>(i), end = static_cast<uint32_t>(i + length);
    i += length;
    PieceKind kind = c == '\n' ? PieceKind::Newline : IsSpace(c) ? PieceKind::Space : PieceKind::Word;
    Piece* last = pieces_.empty() ? nullptr : &pieces_.back();
    bool joins = false;
    // A newline never joins, so two in a row make two pieces and leave a blank line.
    if (last && last->byteEnd == begin) {
      if (kind == PieceKind::Space)
        joins = last->kind == PieceKind::Space;
      else if (kind == PieceKind::Word && last->kind == PieceKind::Word) {
        std::size_t lastLength = 0;
        char32_t before = 0;
        // The last piece's final code point decides whether a break may follow it.
        for (std::size_t k = last->byteBegin; k < last->byteEnd; k += lastLength)
          before = Decode(text, k, lastLength);
        // Latin letters join, so a word stays one piece, while a CJK character on either side
        // starts a new one unless punctuation glues them: an ideograph followed by 0x3002 is one
        // piece, two ideographs are two.
        joins = glueNext || NoBreakBefore(c) || (!IsCjk(c) && !IsCjk(before));
      }
    }
    if (joins)
      last->byteEnd = end;
    else
      pieces_.push_back({kind, begin, end});
    glueNext = kind == PieceKind::Word && NoBreakAfter(c);
  }
  for (Piece& p : pieces_) {
    p.glyphBegin = static_cast<uint32_t>(glyphs_.size());
    if (p.kind != PieceKind::Newline) {
      for (ShapedGlyph g : font.Shape(text.substr(p.byteBegin, p.byteEnd - p.byteBegin))) {
        // Clusters come back relative to the piece; adding its start makes them offsets into the
        // whole text, which Break uses as line ends.
        g.cluster += p.byteBegin;
        p.width += g.advance;
        glyphs_.push_back(g);
      }
    }
    p.glyphEnd = static_cast<uint32_t>(glyphs_.size());
  }
}

// Adds pieces to the open line until one does not fit. Spaces after a word wait in `pending` and
// count only once another word follows on the same line, so those at its end do not shift its
// alignment, though their glyphs stay in its range.
bool TextLayout::Break(float maxWidth) {
  lines_.clear();
  bool whole = true;
  Line line;
  bool content = false, wrapped = false;
  float pending = 0;  // spaces after the line's last word
  auto finish = [&](uint32_t glyphEnd) {
    line.glyphEnd = glyphEnd;
    lines_.push_back(line);
    line = Line{};
    line.glyphBegin = glyphEnd;
    content = false;
    pending = 0;
  };
  for (const Piece& p : pieces_) {
    if (!content) {
      line.byteBegin = line.byteEnd = p.byteBegin;
      if (wrapped && p.kind == PieceKind::Space) {
        line.glyphBegin = p.glyphEnd;  // a wrapped line does not start with the spaces it broke at
        continue;
      }
    }
    if (p.kind == PieceKind::Newline) {
      finish(p.glyphEnd);
      wrapped = false;
      continue;
    }
    if (p.kind == PieceKind::Space && content) {
      pending += p.width;
      continue;
    }
    // At a limit of 10 ems, a line of 6 with 0.3 pending and a word of 4 makes 10.3, so the word
    // opens the next line.
    if (content && line.width + pending + p.width > maxWidth + kSlack) {
      finish(p.glyphBegin);
      wrapped = true;
      line.byteBegin = p.byteBegin;
    }
    if (!content && p.width > maxWidth + kSlack && p.kind == PieceKind::Word) {
      // Wider than a line on its own: break it between characters.
      whole = false;
      for (uint32_t g = p.glyphBegin; g < p.glyphEnd; ++g) {
        const ShapedGlyph& glyph = glyphs_[g];
        // A break falls only where the cluster changes, which keeps glyphs shaped together on one
        // line. An empty line takes its first glyph however wide it is, so even a zero width makes
        // progress. Five glyphs of 0.8 ems at a limit of 2 make lines of 2, 2 and 1.
        bool boundary = g == p.glyphBegin || glyph.cluster != glyphs_[g - 1].cluster;
        if (content && boundary && line.width + glyph.advance > maxWidth + kSlack) {
          line.byteEnd = glyph.cluster;
          finish(g);
          wrapped = true;
          line.byteBegin = glyph.cluster;
        }
        line.width += glyph.advance;
        content = true;
      }
      line.byteEnd = p.byteEnd;
      continue;
    }
    line.width += pending + p.width;
    pending = 0;
    line.byteEnd = p.byteEnd;
    content = true;
  }
  // Runs even with nothing on the line, so empty text and text ending in a newline both get an
  // empty last line.
  finish(static_cast<uint32_t>(glyphs_.size()));
  return whole;
}

int TextLayout::VisibleLines(const Font& font, const TextSettings& s, int size) const {
  int count = static_cast<int>(lines_.size());
  if (s.verticalOverflow == VerticalWrapMode::Overflow) return count;
  float em = static_cast<float>(size);
  float first = (font.ascender() - font.descender()) * em;
  float step = font.lineHeight() * em * s.lineSpacing;
  if (first > s.rect.height + kSlack) return 0;
  // With no downward step further lines need no more height, and the division below must not see
  // zero.
  if (step <= 0) return count;
  int fit = 1 + static_cast<int>(std::floor((s.rect.height - first + kSlack) / step));
  return std::min(count, fit);
}

bool TextLayout::Fits(const Font& font, const TextSettings& s, int size, bool whole) const {
  if (!whole || VisibleLines(font, s, size) < static_cast<int>(lines_.size())) return false;
  if (s.horizontalOverflow == HorizontalWrapMode::Overflow)
    for (const Line& l : lines_)
      if (l.width * static_cast<float>(size) > s.rect.width + kSlack) return false;
  return true;
}

void TextLayout::Run(Font& font, std::string_view text, const TextSettings& s, TextLayoutResult& out) {
  out.glyphs.clear();
  out.lines.clear();
  Split(font, text);
  bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
  auto breakAt = [&](int size) {
    return Break(wrap && size > 0 ? s.rect.width / static_cast<float>(size) : kUnlimited);
  };
  int size = std::max(s.fontSize, 1);
  if (s.bestFit) {
    // The largest size in range that fits; the smallest when none does.
    int lo = std::max(1, std::min(s.minSize, s.maxSize)), hi = std::max(lo, s.maxSize);
    size = lo;
    // A binary search, which relies on smaller sizes fitting whenever a larger one does. From 10
    // to 40, with 18 the largest that fits, it tries 25, 17, 21, 19 and 18.
    while (lo <= hi) {
      int mid = lo + (hi - lo) / 2;
      if (Fits(font, s, mid, breakAt(mid))) {
        size = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
  }
  // lines_ still holds the breaks of the last size tried, which may not be the one chosen.
  bool whole = breakAt(size);
  out.fits = Fits(font, s, size, whole);
  Place(font, s, size, out);
}

void TextLayout::Place(const Font& font, const TextSettings& s, int size, TextLayoutResult& out) const {
  out.fontSize = size;
  float em = static_cast<float>(size);
  int shown = VisibleLines(font, s, size);
  float step = font.lineHeight() * em * s.lineSpacing;
  float height =
      shown > 0 ? (font.ascender() - font.descender()) * em + static_cast<float>(shown - 1) * step : 0;
  int anchor = static_cast<int>(s.alignment);
  // Anchors count along rows of three from the top left: 5 is row 1, column 2, the middle row
  // against the right edge.
  int row = anchor / 3, column = anchor % 3;
  float top = row == 0 ? s.rect.yMax() : row == 1 ? s.rect.center().y + height / 2 : s.rect.yMin() + height;
  float widest = 0;
  for (int i = 0; i < shown; ++i) {
    const Line& l = lines_[static_cast<std::size_t>(i)];
    float width = l.width * em;
    widest = std::max(widest, width);
    float x = column == 0   ? s.rect.xMin()
              : column == 1 ? s.rect.xMin() + (s.rect.width - width) / 2
                            : s.rect.xMax() - width;
    float baseline = top - font.ascender() * em - static_cast<float>(i) * step;
    out.lines.push_back({l.byteBegin, l.byteEnd, width, x, baseline});
    float pen = x;
    for (uint32_t g = l.glyphBegin; g < l.glyphEnd; ++g) {
      const ShapedGlyph& glyph = glyphs_[g];
      out.glyphs.push_back({glyph.glyph, pen + glyph.xOffset * em, baseline + glyph.yOffset * em});
      pen += glyph.advance * em;
    }
  }
  out.size = {widest, height};
}

Vector2 TextLayout::PreferredSize(Font& font, std::string_view text, int fontSize, float lineSpacing) {
  TextSettings s;
  s.fontSize = fontSize;
  s.lineSpacing = lineSpacing;
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  TextLayoutResult out;
  // With both modes on overflow the default rectangle neither wraps nor drops lines, so the size
  // covers the whole text. This replaces the working lists of an earlier Run.
  Run(font, text, s, out);
  return out.size;
}

}  // namespace engine
