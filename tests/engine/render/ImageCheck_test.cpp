/*
 * Builds damaged and oversized PNG and JPEG files byte by byte and checks that ImageCheck::Inspect
 * refuses them with a telling reason, and that Texture2D::LoadImage refuses them too. The PNG
 * helpers stack up: put32 writes numbers, chunk frames data with them, and png joins chunks into a
 * file. JPEGs start from a real encoded image that gets an extra table spliced in. A second test
 * feeds in valid images that sit right at the limits, so that the checks do not turn away good
 * files.
 */
#include "engine/render/ImageCheck.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the highest byte first, the order PNG uses: 319 becomes 00 00 01 3F.
void put32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, while the CRC covers the four type letters and the data, so
// the two are taken from different buffers.
void chunk(Bytes& png, const char* type, const Bytes& data) {
  put32(png, static_cast<uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  put32(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A PNG of the given header around `idat` (already compressed); no IEND unless asked.
Bytes png(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType, const Bytes& idat,
          bool end = true) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  put32(header, width);
  put32(header, height);
  // These five bytes follow the two sizes and bring the header to the 13 bytes that IHDR must
  // have; the three zeros are the compression, filter and interlace methods.
  header.insert(header.end(), {depth, colorType, 0, 0, 0});
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", idat);
  if (end) chunk(out, "IEND", {});
  return out;
}

Bytes deflated(const Bytes& raw) {
  // compress needs room for the worst case up front. It then overwrites size with the length
  // really used, and the buffer is cut down to that.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  out.resize(size);
  return out;
}

// A real JPEG with one extra DHT segment after SOI whose counts sum to `codes`.
Bytes jpegWithHuffmanCodes(int codes) {
  Texture2D solid(8, 8, TextureFormat::RGB24);
  solid.Fill(Color{0.2f, 0.6f, 0.8f, 1});
  Bytes jpg = solid.EncodeToJPG(90);
  Bytes dht = {0xFF, 0xC4};
  // The segment length counts its own 2 bytes, 1 table id byte, 16 counts and the symbols. For 300
  // codes that is 319, written as 01 3F.
  int length = 2 + 17 + codes;
  dht.push_back(static_cast<uint8_t>(length >> 8));
  dht.push_back(static_cast<uint8_t>(length));
  dht.push_back(0x00);
  for (int i = 0; i < 16; ++i) {
    // Spreads the codes over the 16 counts, at most 255 in each because a count is one byte. 300
    // codes give 255, 45 and then zeros; 256 give 255, 1 and zeros.
    int n = std::min(codes - std::min(codes, i * 255), 255);
    dht.push_back(static_cast<uint8_t>(std::max(n, 0)));
  }
  for (int i = 0; i < codes; ++i) dht.push_back(static_cast<uint8_t>(i));
  // Offset 2 is just past the two-byte SOI marker, which has to stay first.
  jpg.insert(jpg.begin() + 2, dht.begin(), dht.end());
  return jpg;
}

}  // namespace

// Each of these reached the decoder before and overran a table, shifted by 32 and copied from
// null, or asked for gigabytes; now each is refused with its reason before decoding.
TEST(ImageCheck, HostileImagesAreRefusedBeforeDecoding) {
  // One filter byte and one RGBA pixel: exactly the data of a 1x1 image at 8 bits, and far too
  // little for the larger sizes below.
  Bytes tinyRow = deflated(Bytes{0, 1, 2, 3, 255});
  struct Case {
    const char* name;
    Bytes bytes;
    const char* cause;
  } cases[] = {
      {"empty IDAT", png(1, 1, 8, 6, {}), "no image data"},
      {"49 bytes asking 2 GB", png(16384, 16384, 16, 6, {0x78, 0x9C, 0x03, 0x00}, false), "far too short"},
      {"far too short for its size", png(4000, 4000, 8, 6, tinyRow), "far too short"},
      {"100 Mpx", png(10000, 10000, 8, 2, Bytes(400000, 0)), "over the budget of 67108864 pixels"},
      {"wider than the largest side", png(16385, 1, 8, 6, tinyRow), "16385x1"},
      {"zero width", png(0, 1, 8, 6, tinyRow), "0x1"},
      {"bad colour type", png(1, 1, 8, 5, tinyRow), "colour type"},
      {"chunk longer than the file",
       [&] {
         Bytes b = png(1, 1, 8, 6, tinyRow);
         // The signature takes 8 bytes and the IHDR chunk 4 + 4 + 13 + 4 = 25, so the IDAT length
         // starts at 33. Offset 3 is its lowest byte, and 255 is more than the file has left.
         b[33 + 3] = 0xFF;  // the IDAT length
         return b;
       }(),
       "longer than the file"},
      {"JPEG Huffman table of 300 codes", jpegWithHuffmanCodes(300), "declares 300 codes"},
      {"JPEG cut in a segment",
       [] {
         Bytes b = jpegWithHuffmanCodes(10);
         // Ten bytes keep SOI, the DHT marker, its length of 29 and four bytes more, so the
         // segment promises data that is not there.
         b.resize(10);
         return b;
       }(),
       "longer than the file"},
      {"JPEG without a frame", Bytes{0xFF, 0xD8, 0xFF, 0xD9}, "no frame header"},
      {"neither format", Bytes{'G', 'I', 'F', '8'}, "not a PNG or JPEG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto info = ImageCheck::Inspect(c.bytes);
    ASSERT_FALSE(info.ok());
    EXPECT_NE(info.error().find(c.cause), std::string::npos) << info.error();
    // None of the cases declares a width of 3, so finding 3 afterwards shows that LoadImage did
    // not resize the texture before refusing.
    Texture2D texture(3, 3);
    LogCapture log;
    EXPECT_FALSE(texture.LoadImage(c.bytes));
    EXPECT_TRUE(log.containsAt(LogLevel::Error, c.cause));
    EXPECT_EQ(texture.width(), 3) << "a refused image leaves the texture as it was";
  }
}

TEST(ImageCheck, RealImagesPassAndTheCallerSetsTheBudget) {
  auto source = Texture2D::Create(4, 4);
  Bytes encoded = source->EncodeToPNG();
  auto info = ImageCheck::Inspect(encoded);
  ASSERT_TRUE(info.ok()) << info.error();
  EXPECT_EQ(info->format, ImageFormat::Png);
  EXPECT_EQ(info->width, 4);

  Bytes jpg = jpegWithHuffmanCodes(256);  // the most a table may hold
  auto jpeg = ImageCheck::Inspect(jpg);
  ASSERT_TRUE(jpeg.ok()) << jpeg.error();
  EXPECT_EQ(jpeg->format, ImageFormat::Jpeg);
  EXPECT_EQ(jpeg->height, 8);

  // The most compressible image there is (all zero, best compression) is still not "too short".
  Bytes zeros(static_cast<size_t>(4001) * 4000, 0);
  // The buffer holds 4000 rows of one filter byte and 4000 grey bytes. Deflate shrinks data by at
  // most about 1032 to 1, so a length check has to leave room for that ratio.
  uLongf packedSize = compressBound(static_cast<uLong>(zeros.size()));
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, zeros.data(), static_cast<uLong>(zeros.size()), 9);
  packed.resize(packedSize);
  auto dense = ImageCheck::Inspect(png(4000, 4000, 8, 0, packed));
  EXPECT_TRUE(dense.ok()) << dense.error();

  Texture2D texture(1, 1);
  // The image has 4 * 4 = 16 pixels, so a budget of 15 refuses it and 16 lets it in: the limit
  // itself is allowed.
  EXPECT_FALSE(texture.LoadImage(encoded, false, 15));
  EXPECT_TRUE(texture.LoadImage(encoded, false, 16));
  EXPECT_EQ(texture.width(), 4);
}
