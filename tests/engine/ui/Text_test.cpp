/*
 * Checks text from the font up: shaping, line breaking, alignment, best fit, glyph atlas growth,
 * font loading and its errors, and finally pixels on the screen. The layout tests run a TextLayout
 * directly on a font, with no scene, and derive their expected values from the font's own metrics
 * and measured widths in ems, so few numbers depend on the font in use. The rendering tests need
 * an engine and a stepped frame, and go through a Text component or the resource lookup.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/BundleAssetResolver.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFixture.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using namespace engine;

using testing_support::kFontPath;

// Loaded on first use and then shared, atlas included, by the tests that call this. A failed load
// is kept too: the pointer stays null and is not tried again.
std::shared_ptr<Font> SystemFont() {
  static std::shared_ptr<Font> font = Font::LoadFile(kFontPath);
  return font;
}

// A line holds begin and end offsets in bytes into the original text, end not included, so text
// must be the same string that was laid out. Spaces swallowed at a break belong to no line and do
// not appear.
std::vector<std::string> LinesOf(std::string_view text, const TextLayoutResult& r) {
  std::vector<std::string> lines;
  for (const TextLine& l : r.lines) lines.emplace_back(text.substr(l.begin, l.end - l.begin));
  return lines;
}

class TextLayoutTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the bodies can dereference font_
  // without a check.
  void SetUp() override { ASSERT_TRUE(font_) << "no font at " << kFontPath; }
  // Width in ems of a text on one line.
  float Ems(std::string_view text) { return layout_.PreferredSize(*font_, text, 100, 1).x / 100; }
  // Each call fills a new result, so nothing carries over from an earlier layout.
  TextLayoutResult Run(std::string_view text, TextSettings s) {
    TextLayoutResult r;
    layout_.Run(*font_, text, s, r);
    return r;
  }
  std::shared_ptr<Font> font_ = SystemFont();
  TextLayout layout_;
};

TEST_F(TextLayoutTest, IdeographsAreOneEmAndShapingScalesWithTheSize) {
  EXPECT_NEAR(Ems("一二三四五"), 5.0f, 1e-3f);
  for (int size : {10, 17, 48}) {
    SCOPED_TRACE(size);
    // Widths must grow in proportion to the size, with no rounding to whole pixels; otherwise the
    // em widths used in the other tests would not carry over to their sizes.
    EXPECT_NEAR(layout_.PreferredSize(*font_, "hello world", size, 1).x, Ems("hello world") * size, 1e-3f);
  }
  // Holds only if no kerning is applied across the space.
  EXPECT_NEAR(Ems("hello world"), Ems("hello") + Ems(" ") + Ems("world"), 1e-3f);
  EXPECT_GT(font_->ascender(), 0);
  EXPECT_LT(font_->descender(), 0);
}

TEST_F(TextLayoutTest, LinesBreakAtSpacesAndBetweenIdeographsAtTheWidth) {
  const float size = 20;
  struct Case {
    const char* text;
    float width;  // in ems
    std::vector<std::string> lines;
    bool whole;
  };
  // Measured from the font. Adding or taking 0.01 em puts the limit just past or just short of the
  // text, so a small error in the breaking shows.
  float helloWorld = Ems("hello world");
  const Case cases[] = {
      {"hello world again", helloWorld + 0.01f, {"hello world", "again"}, true},
      {"hello world again", helloWorld - 0.01f, {"hello", "world", "again"}, true},
      {"hello   world",
       std::max(Ems("hello"), Ems("world")) + 0.01f,
       {"hello", "world"},
       true},  // spaces at the break vanish
      {"hello world", 100, {"hello world"}, true},
      {"one\ntwo\n\nthree", 100, {"one", "two", "", "three"}, true},
      {"一二三四五", 3.01f, {"一二三", "四五"}, true},
      {"一二，三四", 2.01f, {"一", "二，", "三四"}, true},  // a comma never starts a line
      {"「一」二三", 3.01f, {"「一」", "二三"}, true},      // brackets stay with what they hold
      {"Go 一二三", Ems("Go 一二") + 0.01f, {"Go 一二", "三"}, true},
      {"abcdefgh", Ems("abcd") + 0.01f, {"abcd", "efgh"}, false},  // a word wider than the line splits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextSettings s;
    s.fontSize = static_cast<int>(size);
    // Ems become units here: 3.01 ems at size 20 is 60.2, room for three ideographs of 20 but not
    // four. The height of 1000 keeps the vertical limit out of these cases.
    s.rect = {0, 0, c.width * size, 1000};
    TextLayoutResult r = Run(c.text, s);
    EXPECT_EQ(LinesOf(c.text, r), c.lines);
    // A split word keeps all its letters on the lines and still counts as not fitting, which best
    // fit can use to reject a size.
    EXPECT_EQ(r.fits, c.whole);
    // Spaces dropped at a break must not count towards the width, or "hello" before three spaces
    // would exceed its limit.
    for (const TextLine& l : r.lines) EXPECT_LE(l.width, s.rect.width + 1e-3f);
  }
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheRectangle) {
  const int size = 20;
  const Rect rect{10, 20, 200, 100};
  float width = Ems("Hi") * size;
  // The descender is negative, so subtracting it adds the depth below the baseline. A single line
  // is as high as this block.
  float asc = font_->ascender() * size, block = (font_->ascender() - font_->descender()) * size;
  const float xs[3] = {rect.xMin(), rect.xMin() + (rect.width - width) / 2, rect.xMax() - width};
  const float tops[3] = {rect.yMax(), rect.center().y + block / 2, rect.yMin() + block};
  // Anchors run row by row from the upper left: the remainder by 3 picks the column and the
  // quotient the row. Anchor 5, for example, is the right column of the middle row.
  for (int anchor = 0; anchor < 9; ++anchor) {
    SCOPED_TRACE(anchor);
    TextSettings s;
    s.fontSize = size;
    s.rect = rect;
    s.alignment = static_cast<TextAnchor>(anchor);
    TextLayoutResult r = Run("Hi", s);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_NEAR(r.lines[0].x, xs[anchor % 3], 1e-3f);
    // The y axis points up, so the baseline lies one ascent below the block's top.
    EXPECT_NEAR(r.lines[0].baseline, tops[anchor / 3] - asc, 1e-3f);
    ASSERT_FALSE(r.glyphs.empty());
    EXPECT_NEAR(r.glyphs[0].x, xs[anchor % 3], 0.5f);
  }
  // Two lines: the second baseline one line height (times the spacing) below the first.
  TextSettings s;
  s.fontSize = size;
  s.rect = rect;
  s.lineSpacing = 1.5f;
  TextLayoutResult r = Run("a\nb", s);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_NEAR(r.lines[0].baseline - r.lines[1].baseline, font_->lineHeight() * size * 1.5f, 1e-3f);
}

TEST_F(TextLayoutTest, LinesPastTheBottomAreDroppedUnlessTheyMayOverflow) {
  TextSettings s;
  s.fontSize = 20;
  // The first line needs the block height and each further line one step more. Two lines need
  // block + step, and the 1 added below is only slack, far short of a third.
  float block = (font_->ascender() - font_->descender()) * 20, step = font_->lineHeight() * 20;
  s.rect = {0, 0, 1000, block + step + 1};  // room for two lines
  EXPECT_EQ(Run("a\nb\nc", s).lines.size(), 2u);
  // Dropping a line is reported through fits as well as through the shorter list.
  EXPECT_FALSE(Run("a\nb\nc", s).fits);
  s.verticalOverflow = VerticalWrapMode::Overflow;
  EXPECT_EQ(Run("a\nb\nc", s).lines.size(), 3u);
  // One unit less than a single line needs, so under Truncate even the first line goes.
  s.rect.height = block - 1;
  s.verticalOverflow = VerticalWrapMode::Truncate;
  EXPECT_TRUE(Run("a", s).lines.empty());
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
  struct Case {
    const char* text;
    Rect rect;
    HorizontalWrapMode wrap;
  };
  const Case cases[] = {
      {"hello world", {0, 0, 200, 500}, HorizontalWrapMode::Overflow},  // bounded by the width
      {"hello world", {0, 0, 1000, 40}, HorizontalWrapMode::Wrap},      // by the height
      {"the quick brown fox jumps over the lazy dog", {0, 0, 150, 120}, HorizontalWrapMode::Wrap},
      {"一二三四五六七八九十", {0, 0, 100, 100}, HorizontalWrapMode::Wrap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextSettings s;
    s.rect = c.rect;
    s.horizontalOverflow = c.wrap;
    s.bestFit = true;
    s.minSize = 4;
    s.maxSize = 80;
    TextLayoutResult best = Run(c.text, s);
    ASSERT_TRUE(best.fits);
    // The result has to lie strictly between the limits; otherwise it could come from a limit and
    // not from the search.
    ASSERT_GT(best.fontSize, 4);
    ASSERT_LT(best.fontSize, 80);
    s.bestFit = false;
    s.fontSize = best.fontSize;
    EXPECT_TRUE(Run(c.text, s).fits);
    // The chosen size fits and the next one does not, which together show that it is the largest.
    s.fontSize = best.fontSize + 1;
    EXPECT_FALSE(Run(c.text, s).fits);
  }
  // Five one-em ideographs on one 100-wide line: 20.
  TextSettings s;
  // Five ideographs at size 20 are exactly 100 wide, so a line that just fills the rectangle must
  // count as fitting.
  s.rect = {0, 0, 100, 1000};
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.bestFit = true;
  s.minSize = 1;
  s.maxSize = 200;
  EXPECT_EQ(Run("一二三四五", s).fontSize, 20);
  // Nothing fits: the smallest size.
  s.minSize = 30;
  EXPECT_EQ(Run("一二三四五", s).fontSize, 30);
}

TEST_F(TextLayoutTest, AMissingGlyphIsTheNotdefGlyphAndBadBytesAreAClearError) {
  TextSettings s;
  s.rect = {0, 0, 500, 100};
  // The literal is split because b is a hex digit: joined up, the escape before it would read on
  // into the b. The bytes EE 80 80 encode U+E000, and FF can never occur in valid UTF-8.
  TextLayoutResult r =
      Run("a\xEE\x80\x80"
          "b\xFF",
          s);  // a private-use character and a broken byte
  // One glyph each for a, the private-use character, b and the broken byte, so nothing is dropped.
  // Glyph 0 is the font's notdef.
  ASSERT_EQ(r.glyphs.size(), 4u);
  EXPECT_EQ(r.glyphs[1].glyph, 0u);
  font_->atlas().Get(0, 20);  // renders without trouble

  auto bad = Font::FromBytes("broken.ttf", {1, 2, 3, 4});
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().find("broken.ttf"), std::string::npos);
  EXPECT_NE(bad.error().find("not a font file"), std::string::npos);
  EXPECT_FALSE(Font::FromBytes("empty.ttf", {}));
}

// A font file is read where it lies (FreeType's stream, HarfBuzz's tables through FreeType), not
// copied into memory whole; it must shape exactly as its bytes do.
TEST_F(TextLayoutTest, AFontReadFromItsFileShapesAsItsBytesDoAndABadFileNamesItself) {
  auto bytes = ReadFileBytes(kFontPath);
  ASSERT_TRUE(bytes);
  // The same file is opened in two ways, so any difference below comes from how the font reads its
  // data.
  auto fromBytes = Font::FromBytes("bytes", std::vector<uint8_t>(bytes->begin(), bytes->end()));
  auto fromFile = Font::FromFile(kFontPath);
  ASSERT_TRUE(fromBytes);
  ASSERT_TRUE(fromFile) << fromFile.error();
  EXPECT_EQ((*fromFile)->glyphCount(), (*fromBytes)->glyphCount());
  EXPECT_EQ((*fromFile)->ascender(), (*fromBytes)->ascender());
  EXPECT_EQ((*fromFile)->lineHeight(), (*fromBytes)->lineHeight());
  // A plain word, a run with likely kerning pairs and a possible ligature, and Chinese characters
  // written as UTF-8 bytes mixed with ASCII.
  for (const char* run : {"Sprout", "AVATAR fi", "\xE4\xBD\xA0\xE5\xA5\xBD, garden!"}) {
    SCOPED_TRACE(run);
    const std::vector<ShapedGlyph> fileGlyphs = (*fromFile)->Shape(run);
    const std::vector<ShapedGlyph>& byteGlyphs = (*fromBytes)->Shape(run);
    ASSERT_EQ(fileGlyphs.size(), byteGlyphs.size());
    for (std::size_t i = 0; i < fileGlyphs.size(); ++i) {
      EXPECT_EQ(fileGlyphs[i].glyph, byteGlyphs[i].glyph);
      // Compared exactly, without a tolerance, since both fonts go through the same shaping on the
      // same data.
      EXPECT_EQ(fileGlyphs[i].advance, byteGlyphs[i].advance);
    }
  }
  GlyphBitmap fileBitmap, byteBitmap;
  // Each font looks up its own glyph for "g", so the comparison covers the outlines as well as the
  // tables. at(0) throws on an empty shaping result where an index would read out of bounds.
  ASSERT_TRUE((*fromFile)->RenderGlyph((*fromFile)->Shape("g").at(0).glyph, 32, fileBitmap));
  ASSERT_TRUE((*fromBytes)->RenderGlyph((*fromBytes)->Shape("g").at(0).glyph, 32, byteBitmap));
  EXPECT_EQ(fileBitmap.coverage, byteBitmap.coverage);

  testing_support::TempDir dir;
  const std::filesystem::path empty = dir.path("empty.ttf"), junk = dir.path("junk.ttf");
  ASSERT_TRUE(WriteFileAtomically(empty.string(), ""));
  ASSERT_TRUE(WriteFileAtomically(junk.string(), "not a font at all"));
  struct Case {
    std::filesystem::path path;
    const char* says;
  };
  // Three ways to fail: no file, a file without bytes, and bytes that are no font. Each must come
  // back as an error that carries the file's name.
  for (const Case& c : {Case{dir.path("missing.ttf"), "cannot read"}, Case{empty, "empty"},
                        Case{junk, "not a font file"}}) {
    SCOPED_TRACE(c.path.string());
    auto font = Font::FromFile(c.path);
    ASSERT_FALSE(font);
    EXPECT_NE(font.error().find(c.path.stem().string()), std::string::npos) << font.error();
    EXPECT_NE(font.error().find(c.says), std::string::npos) << font.error();
  }
}

TEST_F(TextLayoutTest, TheAtlasGrowsKeepingItsGlyphsAndSaysSo) {
  auto font = Font::LoadFile(kFontPath);
  ASSERT_TRUE(font);
  // The atlas must still have its starting size here; if it had already grown, the loop below
  // would not run and the generation would not rise.
  GlyphAtlas& atlas = font->atlas();
  AtlasGlyph first = atlas.Get(100, 64);
  uint32_t generation = atlas.generation();
  // Glyph numbers start at 1000 and go up, so glyph 100 is not asked for again while the atlas
  // fills.
  for (uint32_t g = 1000; atlas.texture()->width() == GlyphAtlas::kStartSize; ++g) atlas.Get(g, 64);
  EXPECT_GT(atlas.generation(), generation);
  AtlasGlyph again = atlas.Get(100, 64);
  // Positions in pixels survive the growth, but uvs divided by the old texture size do not, so
  // users of the atlas have to watch the generation.
  EXPECT_EQ(again.x, first.x);
  EXPECT_EQ(again.y, first.y);
  // The first glyph's pixels survived the copy.
  float coverage = 0;
  for (int y = first.y; y < first.y + first.height; ++y)
    for (int x = first.x; x < first.x + first.width; ++x) coverage += atlas.texture()->PixelAt(x, y).a;
  // An area left blank by the copy would add up to 0.
  EXPECT_GT(coverage, 1);
}

using testing_support::TextRenderTest;

TEST_F(TextRenderTest, GlyphPixelsAreDrawnInTheTextColourInsideTheRectangleOnly) {
  SceneObject* canvas = testing_support::OverlayCanvas();
  // Left of centre: 100 x 40 at (10..110, 20..60) on the 160 x 80 screen.
  SceneObject* object = testing_support::UiObject("Label", canvas, {100, 40}, {-20, 0});
  auto* text = object->AddComponent<Text>();
  text->setFont(SystemFont());
  // At this size the 40 high rectangle has room for one line, so the wrapped rest must vanish,
  // which the line count confirms below.
  text->setFontSize(24);
  text->color = Color{1, 0, 0, 1};
  text->setAlignment(TextAnchor::MiddleCenter);
  text->setText("Hi 你好 overflowing");  // wraps; the lines past the bottom are dropped
  step();
  auto screen = device_->screen()->ToTexture2D();
  int inside = 0, strong = 0, outside = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 160; ++x) {
      Color c = screen->GetPixel(x, y);
      // The threshold lets nearly black pixels pass as background.
      bool lit = c.r > 0.05f || c.g > 0.05f || c.b > 0.05f;
      if (!lit) continue;
      bool in = x >= 10 && x < 110 && y >= 20 && y < 60;
      (in ? inside : outside)++;
      EXPECT_LT(c.g, 0.05f);  // red over black: only the red channel lights
      EXPECT_LT(c.b, 0.05f);
      // Nearly full red shows glyph interiors drawn at full strength, not just faint edges.
      if (c.r > 0.9f) ++strong;
    }
  EXPECT_GT(inside, 60);
  EXPECT_GT(strong, 10);
  // A single lit pixel beyond the rectangle fails the test, so neither overflowing words nor
  // dropped lines may leak out.
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(text->lineCount(), 1);

  // Same text again builds nothing new; a new text shows different pixels.
  const std::vector<DrawVertex>* before = &text->geometry();
  // Counts vertices, whatever the name says. It is copied now because the pointer leads to the
  // component's own list, which changes with the next text.
  std::size_t quads = before->size();
  text->setText("Hi 你好 overflowing");
  EXPECT_EQ(text->geometry().size(), quads);
  text->setText("x");
  step();
  // One letter needs fewer vertices than the first line of the longer text.
  EXPECT_LT(text->geometry().size(), quads);
}

TEST_F(TextRenderTest, FontsLoadFromThePackagesResourcesFolder) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path("package/Resources/Fonts"));
  std::filesystem::copy_file(kFontPath, dir.path("package/Resources/Fonts/Hei.ttc"));
  ASSERT_TRUE(WriteFileAtomically(dir.path("package/Resources/bad.ttf"), "not a font"));
  // The lookup works from the package path, so this has to be set before the first LoadResource.
  ASSERT_TRUE(
      engine().application().paths().Set({dir.path("package"), dir.path("data"), dir.path("cache"), ""}));
  auto font = Font::LoadResource("Fonts/Hei");
  ASSERT_TRUE(font);
  // With or without the extension the name must lead to the same Font object, not to a second load
  // with an atlas of its own.
  EXPECT_EQ(Font::LoadResource("Fonts/Hei.ttc"), font);
  LogCapture log;
  // A file that is there but unusable gives null and an error in the log, so a caller has to check
  // the pointer. A name with no file gives null as well.
  EXPECT_EQ(Font::LoadResource("bad"), nullptr);
  EXPECT_TRUE(log.containsAt(LogLevel::Error, "not a font file"));
  EXPECT_EQ(Font::LoadResource("missing"), nullptr);
}

}  // namespace
