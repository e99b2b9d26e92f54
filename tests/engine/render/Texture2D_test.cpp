/*
 * Checks how textures store, read back, encode and sample pixels, first on the CPU alone and then,
 * in the RenderTest cases, by drawing into a small render texture and reading that back. Row 0 is
 * the bottom row, so the flat index y * width + x starts at the bottom left. Several tests are
 * round trips: pixels go out through a PNG, raw bytes or a blit and are compared with what was
 * written. Refusals show as an empty or false result or as an error in a LogCapture, which has to
 * exist before the call it listens to.
 */
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// 2x2: red bottom left, green bottom right, blue top left, white top right.
std::shared_ptr<Texture2D> Quad() {
  // The name is part of the error text that the non-readable test matches.
  auto t = Texture2D::Create(2, 2, TextureFormat::RGBA8, "quad");
  t->SetPixel(0, 0, Color::red);
  t->SetPixel(1, 0, Color::green);
  t->SetPixel(0, 1, Color::blue);
  t->SetPixel(1, 1, Color::white);
  return t;
}

}  // namespace

TEST(Texture2D, PngRoundTripKeepsRowZeroAtTheBottom) {
  auto source = Quad();
  std::vector<uint8_t> png = source->EncodeToPNG();
  // Must be an ASSERT, because the next line reads index 1. A PNG begins with an eight-byte
  // signature whose second byte is 'P'.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');

  // Starts at 1x1, so the 2x2 result shows that LoadImage takes the size from the image.
  Texture2D decoded(1, 1);
  ASSERT_TRUE(decoded.LoadImage(png));
  EXPECT_EQ(decoded.width(), 2);
  EXPECT_EQ(decoded.format(), TextureFormat::RGBA8);
  EXPECT_EQ(decoded.GetPixels32(), source->GetPixels32());

  // The image file stores the top row first: its first pixel is our top-left texel (blue).
  Texture2D oneRow(1, 2);
  oneRow.SetPixel(0, 0, Color::red);
  oneRow.SetPixel(0, 1, Color::blue);
  Texture2D back(1, 1);
  ASSERT_TRUE(back.LoadImage(oneRow.EncodeToPNG()));
  EXPECT_EQ(back.GetPixel(0, 1).ToColor32(), Color::blue.ToColor32());
}

TEST(Texture2D, DecodesJpegAndRejectsGarbage) {
  Texture2D solid(8, 8, TextureFormat::RGB24);
  // One flat colour, because JPEG is lossy: detail would move the values further than the 0.03
  // tolerance, about 8 steps of 255.
  solid.Fill(Color{0.2f, 0.6f, 0.8f, 1});
  std::vector<uint8_t> jpg = solid.EncodeToJPG(95);
  Texture2D decoded(1, 1);
  ASSERT_TRUE(decoded.LoadImage(jpg));
  Color c = decoded.GetPixel(3, 3);
  EXPECT_NEAR(c.g, 0.6f, 0.03f);

  LogCapture log;
  decoded.setName("target");
  // Begins like a PNG but goes wrong at the fifth byte, and is one byte shorter than the full
  // signature.
  const uint8_t garbage[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_FALSE(decoded.LoadImage(garbage));
  EXPECT_TRUE(log.containsAt(LogLevel::Error, "Texture2D 'target': LoadImage"));
  // A failed load leaves the texture as it was.
  EXPECT_EQ(decoded.width(), 8);
  EXPECT_NEAR(decoded.GetPixel(3, 3).g, 0.6f, 0.03f);
}

TEST(Texture2D, NonReadableTextureRefusesCpuAccessWithAnError) {
  auto t = Quad();
  t->Apply(false, true);
  EXPECT_FALSE(t->isReadable());
  // Capturing starts after Apply, so the count below covers just the four refused reads.
  LogCapture log;
  EXPECT_TRUE(t->GetPixels32().empty());
  EXPECT_TRUE(t->GetPixels().empty());
  EXPECT_EQ(t->GetPixel(0, 0), Color::clear);
  EXPECT_TRUE(t->EncodeToPNG().empty());
  EXPECT_TRUE(log.containsAt(LogLevel::Error, "Texture2D 'quad' is not readable: GetPixels32"));
  // One message per refused call: EncodeToPNG must not add a second one by going through another
  // checked reader.
  EXPECT_EQ(log.count("is not readable"), 4);
  // The renderer still sees the pixels.
  EXPECT_EQ(t->PixelAt(0, 0), Color::red);
}

TEST(Texture2D, BilinearSampleAndWrapModes) {
  auto t = Quad();
  // The centre of the texture is the average of all four texels.
  Color centre = t->GetPixelBilinear(0.5f, 0.5f);
  // Each channel is 1 in two of the four texels (red in red and white, for instance), so the
  // average is 2 / 4.
  EXPECT_NEAR(centre.r, 0.5f, 1e-3f);
  EXPECT_NEAR(centre.g, 0.5f, 1e-3f);
  EXPECT_NEAR(centre.b, 0.5f, 1e-3f);
  // Texel centres give the texel itself.
  EXPECT_EQ(t->GetPixelBilinear(0.25f, 0.25f), Color::red);
  // Halfway along the bottom row between red and green.
  EXPECT_EQ(t->GetPixelBilinear(0.5f, 0.25f), (Color{0.5f, 0.5f, 0, 1}));

  // Two columns repeat as 0, 1, 0, 1: column 2 is 0 (red), column -1 is 1 (green), and u 1.25 is
  // the same place as 0.25.
  t->wrapMode = TextureWrapMode::Repeat;
  EXPECT_EQ(t->GetPixel(2, 0), Color::red);
  EXPECT_EQ(t->GetPixel(-1, 0), Color::green);
  EXPECT_EQ(t->GetPixelBilinear(1.25f, 0.25f), Color::red);
  // At u 0 the sample point is 0 * 2 - 0.5 = -0.5, between columns -1 and 0. Both clamp to 0, so
  // the blend is still pure red.
  t->wrapMode = TextureWrapMode::Clamp;
  EXPECT_EQ(t->GetPixel(5, 0), Color::green);
  EXPECT_EQ(t->GetPixelBilinear(-3.0f, 0.25f), Color::red);
  EXPECT_EQ(t->GetPixelBilinear(0.0f, 0.25f), Color::red);
  // Mirrored columns run 0, 1, 1, 0, so column 2 gives 1, column 3 gives 0, and -1 reflects to 0.
  t->wrapMode = TextureWrapMode::Mirror;
  EXPECT_EQ(t->GetPixel(2, 0), Color::green);
  EXPECT_EQ(t->GetPixel(3, 0), Color::red);
  EXPECT_EQ(t->GetPixel(-1, 0), Color::red);
  // NaN coordinates sample nothing instead of indexing with garbage.
  EXPECT_EQ(t->GetPixelBilinear(std::nanf(""), 0.5f), Color::clear);
  // Far beyond the range of an int. Which column it lands on is left open: the texels are opaque,
  // so alpha 1 just shows that one was sampled.
  EXPECT_EQ(t->GetPixelBilinear(1e30f, 0.5f).a, 1.0f);
}

TEST(Texture2D, PixelWritersStayInsideTheirBuffers) {
  // A block hanging over the right edge must not spill into the next row.
  Texture2D t(4, 2);
  std::vector<Color32> block(3 * 2, Color32{9, 9, 9, 9});
  // Columns 2 to 4 are asked for and the texture ends at 3, so the block is clipped, not refused.
  ASSERT_TRUE(t.SetPixels32(2, 0, 3, 2, block));
  std::vector<Color32> pixels = t.GetPixels32();
  // The test relies on a new texture starting out as zero bytes.
  const Color32 untouched{0, 0, 0, 0};
  EXPECT_EQ(pixels[0], untouched);
  EXPECT_EQ(pixels[1], untouched);
  EXPECT_EQ(pixels[2], block[0]);
  EXPECT_EQ(pixels[3], block[0]);
  EXPECT_EQ(pixels[4], untouched) << "block spilled into row 1";
  EXPECT_EQ(pixels[6], block[0]);
  // Too few colours for the block: refused, nothing read past the end.
  EXPECT_FALSE(t.SetPixels32(0, 0, 4, 2, std::span(block).first(5)));

  // Reading into a caller's buffer writes exactly width * height entries.
  std::vector<Color32> out(8 + 1, Color32{7, 7, 7, 7});
  // Eight pixels go into nine entries; the ninth keeps its 7s unless the copy runs too far.
  ASSERT_TRUE(t.GetPixels32(std::span(out)));
  EXPECT_EQ(out[8], (Color32{7, 7, 7, 7}));
  EXPECT_FALSE(t.GetPixels32(std::span(out).first(7)));
  // Out-of-range SetPixel is ignored.
  t.SetPixel(4, 0, Color::white);
  // Without a range check this would hit flat index 1 * 4 - 1 = 3, and (4, 0) above would hit
  // index 4, both real pixels of another row.
  t.SetPixel(-1, 1, Color::white);
  // Also shows that the refused SetPixels32 call wrote nothing.
  EXPECT_EQ(t.GetPixels32(), pixels);
}

TEST(Texture2D, FormatsStoreWhatTheyCan) {
  struct Case {
    const char* name;
    TextureFormat format;
    Color expected;
  };
  const Color input{0.25f, 0.5f, 0.75f, 0.5f};
  // Byte formats round to the nearest step: 0.25 * 255 = 63.75 gives 64, 127.5 gives 128 and
  // 191.25 gives 191.
  const Case cases[] = {
      {"RGBA8 keeps all four", TextureFormat::RGBA8, Color32::FromColor(input).ToColor()},
      {"RGB24 drops alpha", TextureFormat::RGB24, Color{64 / 255.0f, 128 / 255.0f, 191 / 255.0f, 1}},
      {"Alpha8 keeps alpha over white", TextureFormat::Alpha8, Color{1, 1, 1, 128 / 255.0f}},
      {"RGBAFloat is exact", TextureFormat::RGBAFloat, input},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Texture2D t(3, 3, c.format);
    EXPECT_EQ(t.rawData().size(), 9u * BytesPerPixel(c.format));
    // Off the diagonal and in the top row, so swapped axes or a flipped image would read an
    // unwritten texel.
    t.SetPixel(1, 2, input);
    EXPECT_EQ(t.GetPixel(1, 2), c.expected);
    Texture2D decoded(1, 1);
    ASSERT_TRUE(decoded.LoadImage(t.EncodeToPNG()));
    EXPECT_EQ(decoded.GetPixel(1, 2).ToColor32(), c.expected.ToColor32());
  }
}

TEST(Texture2D, ResizeRefusesAbsurdSizes) {
  LogCapture log;
  Texture2D t(2, 2);
  EXPECT_FALSE(t.Resize(-1, 4));
  EXPECT_FALSE(t.Resize(Texture2D::kMaxSize + 1, 1));
  EXPECT_EQ(t.width(), 2);
  EXPECT_TRUE(log.containsAt(LogLevel::Error, "is outside 0..16384"));
  EXPECT_TRUE(t.Resize(5, 3, TextureFormat::RGB24));
  // 5 * 3 texels of 3 bytes each, with no padding at the row ends.
  EXPECT_EQ(t.rawData().size(), 45u);
}

TEST(Texture2D, RawDataIsInTheTexturesOwnByteOrderBottomRowFirst) {
  struct Case {
    TextureFormat format;
    std::vector<uint8_t> bottomLeft;  // the bytes of (0, 0): Color32{10, 20, 30, 40}
  };
  for (const Case& c :
       {Case{TextureFormat::RGBA32, {10, 20, 30, 40}}, Case{TextureFormat::ARGB32, {40, 10, 20, 30}},
        Case{TextureFormat::RGB24, {10, 20, 30}}, Case{TextureFormat::Alpha8, {40}}}) {
    SCOPED_TRACE(TextureFormatName(c.format));
    auto t = Texture2D::Create(1, 2, c.format, "raw");
    ASSERT_TRUE(t->SetPixels32(std::vector<Color32>{{10, 20, 30, 40}, {1, 2, 3, 4}}));
    std::vector<uint8_t> raw = t->GetRawTextureData();
    ASSERT_EQ(raw.size(), c.bottomLeft.size() * 2);
    EXPECT_EQ(std::vector<uint8_t>(raw.begin(), raw.begin() + static_cast<long>(c.bottomLeft.size())),
              c.bottomLeft);
    // Reading back goes through the same order.
    EXPECT_EQ(t->GetPixels32()[0].r, c.format == TextureFormat::Alpha8 ? 255 : 10);
    // A channel the format does not store reads as 255, as red does for Alpha8 above.
    EXPECT_EQ(t->GetPixels32()[0].a, c.format == TextureFormat::RGB24 ? 255 : 40);
  }
}

TEST(Texture2D, UnreadableTextureGivesNoRawData) {
  auto t = Texture2D::Create(2, 2, TextureFormat::ARGB32, "locked");
  t->Apply(false, true);
  LogCapture logs;
  EXPECT_TRUE(t->GetRawTextureData().empty());
  EXPECT_TRUE(
      logs.contains("Texture2D 'locked' is not readable: GetRawTextureData needs a readable texture"));
}

using testing_support::RenderTest;

TEST_F(RenderTest, ArgbAndRgbaTexturesSampleAlike) {
  // The third colour has alpha 0 but non-zero RGB, so a blit that blended or multiplied by alpha
  // would lose it.
  const Color32 colors[4] = {{200, 40, 10, 255}, {0, 90, 250, 128}, {30, 30, 30, 0}, {255, 255, 255, 255}};
  for (TextureFormat format : {TextureFormat::RGBA32, TextureFormat::ARGB32}) {
    SCOPED_TRACE(TextureFormatName(format));
    auto texture = Texture2D::Create(2, 2, format, "pattern");
    // With equal sizes and point filtering each target pixel takes one texel, so the bytes can be
    // compared exactly.
    texture->filterMode = FilterMode::Point;
    ASSERT_TRUE(texture->SetPixels32(colors));
    texture->Apply();
    auto target = RenderTexture::Create(2, 2, 0, RenderTextureFormat::ARGB32, "copy");
    ASSERT_TRUE(Graphics::Blit(texture, target));
    std::vector<Color32> drawn = target->ToTexture2D()->GetPixels32();
    ASSERT_EQ(drawn.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(drawn[i], colors[i]) << "texel " << i;
  }
}

TEST_F(RenderTest, TrilinearFilteringAveragesWhereBilinearAliases) {
  // One-texel black and white stripes drawn 16 times smaller: mipmaps blend them to grey, a
  // single level samples one stripe or its neighbour.
  auto stripes = Texture2D::Create(64, 64, TextureFormat::RGBA32, "stripes");
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) stripes->SetPixel(x, y, x % 2 ? Color::white : Color::black);
  auto draw = [&](FilterMode filter) {
    stripes->filterMode = filter;
    stripes->Apply();
    auto target = RenderTexture::Create(4, 4, 0, RenderTextureFormat::ARGB32, "small");
    EXPECT_TRUE(Graphics::Blit(stripes, target));
    return target->ToTexture2D()->GetPixel(1, 1);
  };
  Color trilinear = draw(FilterMode::Trilinear);
  // At 64 / 4 = 16 times smaller, a target pixel covers 8 black and 8 white columns, which average
  // to 0.5.
  EXPECT_NEAR(trilinear.r, 0.5f, 0.1f) << trilinear;
  Color point = draw(FilterMode::Point);
  EXPECT_TRUE(point.r < 0.05f || point.r > 0.95f) << point;
}
