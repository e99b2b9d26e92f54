// Walks the structure of PNG and JPEG bytes before they reach the decoder, so that the image's
// size is known (and refused past a pixel budget) before any pixel memory is taken, and so that
// the structures the decoder trusts blindly (chunk lengths, Huffman table sizes, the compressed
// data that must be there) are checked first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/Result.h"

namespace engine {

enum class ImageFormat { Png, Jpeg };

struct ImageInfo {
  ImageFormat format = ImageFormat::Png;
  int width = 0;
  int height = 0;
};

class ImageCheck {
 public:
  // 64 Mpx: 256 MiB once decoded to RGBA8.
  static constexpr std::size_t kDefaultMaxPixels = std::size_t{64} << 20;
  static constexpr int kMaxSide = 16384;

  // The image's format and size, or why the bytes must not be decoded.
  static Result<ImageInfo> Inspect(std::span<const std::uint8_t> bytes,
                                   std::size_t maxPixels = kDefaultMaxPixels);

 private:
  static Result<ImageInfo> inspectPng(std::span<const std::uint8_t> bytes);
  static Result<ImageInfo> inspectJpeg(std::span<const std::uint8_t> bytes);
};

}  // namespace engine
