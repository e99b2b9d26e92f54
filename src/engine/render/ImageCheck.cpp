/*
 * Reads the size of a PNG or JPEG from its bytes without decoding pixels. Inspect picks a walker
 * by the leading bytes; the walker steps from chunk to chunk or segment to segment by the declared
 * lengths, and Inspect then applies the side and pixel limits to what it found. Throughout, a
 * length is compared with the bytes that remain before the position moves, so `at` does not pass
 * the end and the subtractions do not wrap.
 */
#include "engine/render/ImageCheck.h"

#include <fmt/format.h>

#include <cstring>
#include <string>

namespace engine {
namespace {

// Big-endian: 00 00 01 00 gives 256. The caller makes sure that four bytes are there.
std::uint32_t be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint32_t be16(const std::uint8_t* p) { return std::uint32_t{p[0]} << 8 | p[1]; }

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Deflate cannot expand data by more than about 1032:1; a stream shorter than that bound for the
// rows the header declares cannot be a real image, however large an allocation it asks for.
constexpr std::uint64_t kDeflateMaxRatio = 1032;

// Samples per pixel for a PNG colour type; type 3 has one because it stores a palette index. 0
// means an unknown type.
int pngChannels(std::uint8_t colorType) {
  switch (colorType) {
    case 0:
      return 1;
    case 2:
      return 3;
    case 3:
      return 1;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 0;
  }
}

// C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic coding
// conditions).
bool isSof(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The DHT segment's tables: each declares 16 code counts whose sum is how many symbol bytes follow;
// a decoder's tables hold at most 256 codes.
Status checkHuffmanTables(const std::uint8_t* p, std::size_t length) {
  std::size_t at = 0;
  while (at < length) {
    // One byte of class and id plus 16 counts. With counts adding up to 12, the table takes 29
    // bytes and the next one, if any, follows directly.
    if (length - at < 17) return Fail("JPEG Huffman table is cut short");
    std::uint8_t classAndId = p[at];
    if ((classAndId >> 4) > 1 || (classAndId & 0x0F) > 3)
      return Fail("JPEG Huffman table has a bad class or id");
    std::size_t codes = 0;
    for (int i = 1; i <= 16; ++i) codes += p[at + static_cast<std::size_t>(i)];
    if (codes > 256) return Fail(fmt::format("JPEG Huffman table declares {} codes (at most 256)", codes));
    at += 17;
    if (length - at < codes) return Fail("JPEG Huffman table is cut short");
    at += codes;
  }
  return Ok();
}

}  // namespace

Result<ImageInfo> ImageCheck::Inspect(std::span<const std::uint8_t> bytes, std::size_t maxPixels) {
  // This failure stands when neither signature matches.
  Result<ImageInfo> info = Fail("not a PNG or JPEG image");
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0)
    info = inspectPng(bytes);
  else if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8)
    info = inspectJpeg(bytes);
  if (!info) return info;
  // Zero sides are caught here, as the walkers do not test for them. With both sides capped at
  // 16384, the product below is at most 268435456.
  if (info->width < 1 || info->height < 1 || info->width > kMaxSide || info->height > kMaxSide)
    return Fail(
        fmt::format("a {}x{} image is refused (each side 1 to {})", info->width, info->height, kMaxSide));
  std::size_t pixels = static_cast<std::size_t>(info->width) * static_cast<std::size_t>(info->height);
  if (pixels > maxPixels)
    return Fail(fmt::format("a {}x{} image ({} pixels) is over the budget of {} pixels", info->width,
                            info->height, pixels, maxPixels));
  return info;
}

Result<ImageInfo> ImageCheck::inspectPng(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  std::size_t size = bytes.size();
  std::size_t at = 8;
  ImageInfo info{ImageFormat::Png};
  std::uint64_t rowBytes = 0;
  std::uint64_t compressed = 0;
  bool header = false;
  while (at < size) {
    // A chunk has 12 bytes besides its data: length, type and CRC. This test also keeps the
    // subtraction two lines down from wrapping.
    if (size - at < 12) return Fail("PNG chunk is cut short");
    std::uint32_t length = be32(p + at);
    const std::uint8_t* type = p + at + 4;
    if (length > size - at - 12) return Fail("PNG chunk is longer than the file");
    const std::uint8_t* data = p + at + 8;
    bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
    // Some encoders put a private chunk first; every decoder needs the header before the data.
    if (!header && !isHeader && std::memcmp(type, "CgBI", 4) != 0)
      return Fail("PNG does not start with IHDR");
    if (isHeader) {
      // The exact length 13 is what makes the reads up to data[9] valid.
      if (header || length != 13) return Fail("PNG has a bad IHDR");
      header = true;
      std::uint32_t w = be32(data), h = be32(data + 4);
      // Compared while unsigned, since a huge value could turn negative as an int.
      if (w > static_cast<std::uint32_t>(kMaxSide) || h > static_cast<std::uint32_t>(kMaxSide))
        return Fail(fmt::format("a {}x{} image is refused (each side 1 to {})", w, h, kMaxSide));
      info.width = static_cast<int>(w);
      info.height = static_cast<int>(h);
      std::uint8_t depth = data[8];
      int channels = pngChannels(data[9]);
      if (channels == 0 || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16))
        return Fail("PNG has an unknown colour type or bit depth");
      // One filter byte plus the pixels rounded up to whole bytes: 10 pixels of 8-bit RGB give 1 +
      // 30, and 10 of 1-bit grey give 1 + 2.
      rowBytes = 1 + (std::uint64_t{w} * static_cast<std::uint64_t>(channels) * depth + 7) / 8;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // Image data may be split over several IDAT chunks, so their lengths are added up.
      compressed += length;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    at += std::size_t{length} + 12;
  }
  if (!header) return Fail("PNG has no IHDR");
  if (compressed == 0) return Fail("PNG has no image data");
  // Pixel bytes only, without filter bytes: a lower bound for interlaced images too.
  std::uint64_t needed = (rowBytes - 1) * static_cast<std::uint64_t>(info.height);
  // For example, 1000x1000 in 8-bit RGBA needs 4000000 bytes, but 1000 compressed bytes allow only
  // 1033024, so it is refused.
  if (needed > compressed * kDeflateMaxRatio + 1024)
    return Fail(fmt::format("PNG image data ({} bytes) is far too short for a {}x{} image", compressed,
                            info.width, info.height));
  return info;
}

Result<ImageInfo> ImageCheck::inspectJpeg(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  std::size_t size = bytes.size();
  std::size_t at = 2;
  ImageInfo info{ImageFormat::Jpeg};
  bool frame = false;
  while (at < size) {
    if (p[at] != 0xFF) {
      // Entropy-coded data after a scan: skip to the next marker (FF 00 is a stuffed byte, FF D0-D7
      // a restart marker).
      ++at;
      continue;
    }
    while (at < size && p[at] == 0xFF) ++at;  // fill bytes
    if (at >= size) break;
    std::uint8_t marker = p[at++];
    // These markers stand alone; reading a length after them would misread the bytes that follow.
    if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
    if (marker == 0xD9) break;  // end of image
    if (marker == 0xD8) return Fail("JPEG starts a second image");
    if (size - at < 2) return Fail("JPEG segment is cut short");
    std::uint32_t length = be16(p + at);
    // The length counts its own two bytes, so anything below 2 is invalid and would wrap in the
    // subtraction below.
    if (length < 2 || length > size - at) return Fail("JPEG segment is longer than the file");
    const std::uint8_t* data = p + at + 2;
    std::size_t dataLength = length - 2;
    if (marker == 0xC4) {
      if (Status s = checkHuffmanTables(data, dataLength); !s) return Fail(s.error());
    } else if (isSof(marker)) {
      if (frame) return Fail("JPEG has two frame headers");
      if (dataLength < 6) return Fail("JPEG frame header is cut short");
      frame = true;
      // After one byte of precision comes the height, then the width: 08 04 38 07 80 is 1080 high
      // and 1920 wide.
      info.height = static_cast<int>(be16(data + 1));
      info.width = static_cast<int>(be16(data + 3));
    } else if (marker == 0xDA && !frame) {
      return Fail("JPEG scan comes before its frame header");
    }
    // After a scan header this lands in the coded data, which the top of the loop then skips byte
    // by byte.
    at += length;
  }
  if (!frame) return Fail("JPEG has no frame header");
  return info;
}

}  // namespace engine
