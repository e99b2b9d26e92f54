/*
 * Keeps a texture's pixels in CPU memory in one of five formats, and covers sampling, editing,
 * image loading and saving, and the copy on the GPU. Pixel access goes through ReadTexel,
 * WriteTexel and WriteTexel32, which translate between the stored bytes and colours; rows are
 * stored bottom first, so image files are flipped on the way in and out. Pixel writes change only
 * the CPU copy: Resize and Apply mark the GPU copy stale, and BindableName uploads it when it is
 * next needed. The script-style accessors refuse a texture that is not readable, while Sample and
 * the upload still use its pixels.
 */
#include "engine/render/Texture2D.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/ImageCheck.h"
#include "engine/render/RenderTexture.h"

// The one translation unit that compiles the image codecs. Only the formats bundles carry are
// built in, which keeps the decoder that sees outside bytes small.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// stb_image reads these macros while it is being included, so they must stand above the include.
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace engine {

// The same limits are written in three places; a change to one that forgets the others stops the
// build here.
static_assert(Texture2D::kMaxSize == STBI_MAX_DIMENSIONS);
static_assert(Texture2D::kMaxSize == ImageCheck::kMaxSide);
static_assert(Texture2D::kDefaultMaxImagePixels == ImageCheck::kDefaultMaxPixels);

// Pixel offsets, buffer sizes and uploads rest on these sizes, so they must match the bytes that
// ReadTexel and WriteTexel32 touch for each format.
int BytesPerPixel(TextureFormat format) {
  switch (format) {
    case TextureFormat::Alpha8:
      return 1;
    case TextureFormat::RGB24:
      return 3;
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
      return 4;
    case TextureFormat::RGBAFloat:
      return 16;
  }
  return 4;
}

const char* TextureFormatName(TextureFormat format) {
  switch (format) {
    case TextureFormat::Alpha8:
      return "Alpha8";
    case TextureFormat::RGB24:
      return "RGB24";
    case TextureFormat::RGBA32:
      return "RGBA32";
    case TextureFormat::ARGB32:
      return "ARGB32";
    case TextureFormat::RGBAFloat:
      return "RGBAFloat";
  }
  return "?";
}

namespace {

// Zero is allowed and means an empty texture, which the sampling, encoding and binding code checks
// for.
bool ValidSize(int width, int height) {
  return width >= 0 && height >= 0 && width <= Texture2D::kMaxSize && height <= Texture2D::kMaxSize;
}

// Write callback for stb_image_write. The encoder may deliver its output in several pieces, so
// each is appended to the vector passed as context.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// A refused size has been logged and has changed nothing, so the fallback gives an empty texture
// that still has the requested format.
Texture2D::Texture2D(int width, int height, TextureFormat format) : format_(format) {
  if (!Resize(width, height, format)) Resize(0, 0, format);
}

// The name is set after construction, so a size error logged by the constructor does not carry it.
std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, TextureFormat format, std::string name) {
  auto texture = std::make_shared<Texture2D>(width, height, format);
  texture->setName(std::move(name));
  return texture;
}

bool Texture2D::Resize(int width, int height) { return Resize(width, height, format_); }

// Checks before touching any member, so a refused size leaves the texture as it was. On success
// the old contents are lost: every byte becomes zero, even at an unchanged size.
bool Texture2D::Resize(int width, int height, TextureFormat format) {
  if (!ValidSize(width, height)) {
    Log::Error(fmt::format("Texture2D '{}': size {}x{} is outside 0..{}", name(), width, height, kMaxSize));
    return false;
  }
  width_ = width;
  height_ = height;
  format_ = format;
  gpuStale_ = true;
  // Widened before multiplying: 16384 x 16384 RGBAFloat pixels take 4294967296 bytes, more than an
  // int holds.
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * BytesPerPixel(format), 0);
  return true;
}

bool Texture2D::CheckReadable(const char* operation) const {
  if (readable_) return true;
  Log::Error(fmt::format("Texture2D '{}' is not readable: {} needs a readable texture", name(), operation));
  return false;
}

// Maps any coordinate into 0..size-1 by the wrap mode. The size must be above zero, as it is a
// divisor; PixelAt checks that first.
int Texture2D::WrapCoordinate(int value, int size) const {
  switch (wrapMode) {
    case TextureWrapMode::Clamp:
      return std::clamp(value, 0, size - 1);
    case TextureWrapMode::Mirror: {
      int period = size * 2;
      // C++ % keeps the sign of the dividend, so the period is added and reduced again. For size 4
      // the period is 8: 4 gives 8 - 1 - 4 = 3, and -1 gives m = 7 and then 0, so the edge texel
      // repeats.
      int m = ((value % period) + period) % period;
      return m < size ? m : period - 1 - m;
    }
    case TextureWrapMode::Repeat:
      break;
  }
  return ((value % size) + size) % size;
}

// Does no bounds check, so callers pass coordinates already wrapped or inside the texture. Alpha8
// reads as white with the stored alpha, and RGB24 as opaque.
Color Texture2D::ReadTexel(int x, int y) const {
  const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * BytesPerPixel(format_);
  switch (format_) {
    case TextureFormat::Alpha8:
      return {1.0f, 1.0f, 1.0f, p[0] / 255.0f};
    case TextureFormat::RGB24:
      return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
    case TextureFormat::RGBA32:
      return Color32{p[0], p[1], p[2], p[3]}.ToColor();
    case TextureFormat::ARGB32:
      return Color32{p[1], p[2], p[3], p[0]}.ToColor();
    case TextureFormat::RGBAFloat: {
      Color c;
      // Copied rather than cast, since the pixels are a plain byte buffer and not Color objects.
      std::memcpy(&c, p, sizeof c);
      return c;
    }
  }
  return Color::clear;
}

// Only RGBAFloat stores the colour unchanged; the other formats go through Color32 and its 8 bits
// a channel. Like ReadTexel, it relies on the caller for bounds.
void Texture2D::WriteTexel(int x, int y, Color color) {
  uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * BytesPerPixel(format_);
  if (format_ == TextureFormat::RGBAFloat) {
    static_assert(sizeof(Color) == 16);
    std::memcpy(p, &color, sizeof color);
    return;
  }
  WriteTexel32(x, y, color.ToColor32());
}

// Channels the format lacks are dropped: Alpha8 keeps only alpha, and RGB24 loses it.
void Texture2D::WriteTexel32(int x, int y, Color32 c) {
  uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * BytesPerPixel(format_);
  switch (format_) {
    case TextureFormat::Alpha8:
      p[0] = c.a;
      break;
    case TextureFormat::RGB24:
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      break;
    case TextureFormat::RGBA32:
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
      break;
    case TextureFormat::ARGB32:
      p[0] = c.a;
      p[1] = c.r;
      p[2] = c.g;
      p[3] = c.b;
      break;
    case TextureFormat::RGBAFloat: {
      Color color = c.ToColor();
      std::memcpy(p, &color, sizeof color);
      break;
    }
  }
}

Color Texture2D::PixelAt(int x, int y) const {
  if (width_ == 0 || height_ == 0) return Color::clear;
  return ReadTexel(WrapCoordinate(x, width_), WrapCoordinate(y, height_));
}

// Blends the four texels around the point. In a Repeat texture 4 wide, u = 0 gives x = -0.5, so x0
// = -1 and fx = 0.5: an even mix of texel 3, wrapped from -1, and texel 0.
Color Texture2D::SampleBilinear(float u, float v) const {
  if (width_ == 0 || height_ == 0 || !std::isfinite(u) || !std::isfinite(v)) return Color::clear;
  // Texel centres sit at half-integer positions.
  float x = u * static_cast<float>(width_) - 0.5f;
  float y = v * static_cast<float>(height_) - 0.5f;
  // Far-out coordinates would overflow int; wrapping is periodic, so fold them in first.
  x = std::fmod(x, static_cast<float>(width_) * 2.0f);
  // Two widths or heights is the mirror period and a multiple of the repeat period, so folding
  // does not change which texel is hit.
  y = std::fmod(y, static_cast<float>(height_) * 2.0f);
  float x0f = std::floor(x), y0f = std::floor(y);
  float fx = x - x0f, fy = y - y0f;
  int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
  if (wrapMode == TextureWrapMode::Clamp) {
    // Keep the clamped edge exact rather than folding it back in with fmod.
    float cx = u * static_cast<float>(width_) - 0.5f, cy = v * static_cast<float>(height_) - 0.5f;
    // With width 4, u = 1 gives 3.5, clamped to 3 with fx = 0, so the result is exactly the last
    // texel.
    cx = std::clamp(cx, 0.0f, static_cast<float>(width_ - 1));
    cy = std::clamp(cy, 0.0f, static_cast<float>(height_ - 1));
    x0f = std::floor(cx);
    y0f = std::floor(cy);
    fx = cx - x0f;
    fy = cy - y0f;
    x0 = static_cast<int>(x0f);
    y0 = static_cast<int>(y0f);
  }
  // The neighbours may lie one past the edge; PixelAt wraps them by the wrap mode.
  Color c00 = PixelAt(x0, y0), c10 = PixelAt(x0 + 1, y0);
  Color c01 = PixelAt(x0, y0 + 1), c11 = PixelAt(x0 + 1, y0 + 1);
  Color bottom = Color::LerpUnclamped(c00, c10, fx);
  Color top = Color::LerpUnclamped(c01, c11, fx);
  return Color::LerpUnclamped(bottom, top, fy);
}

// Trilinear is treated as bilinear here, since the CPU side holds no smaller mip levels. Needs no
// readable texture, unlike GetPixel.
Color Texture2D::Sample(float u, float v) const {
  if (filterMode != FilterMode::Point) return SampleBilinear(u, v);
  if (width_ == 0 || height_ == 0 || !std::isfinite(u) || !std::isfinite(v)) return Color::clear;
  // Point sampling takes the texel containing the point: with width 4, u = 0.5 is texel 2. u = 1
  // gives 4, which Repeat wraps to 0.
  float x = std::fmod(std::floor(u * static_cast<float>(width_)), static_cast<float>(width_) * 2.0f);
  float y = std::fmod(std::floor(v * static_cast<float>(height_)), static_cast<float>(height_) * 2.0f);
  if (wrapMode == TextureWrapMode::Clamp) {
    // Starts again from the unfolded u: folding first would bring a far-out coordinate back inside
    // instead of leaving it at the edge.
    x = std::clamp(std::floor(u * static_cast<float>(width_)), 0.0f, static_cast<float>(width_ - 1));
    y = std::clamp(std::floor(v * static_cast<float>(height_)), 0.0f, static_cast<float>(height_ - 1));
  }
  return PixelAt(static_cast<int>(x), static_cast<int>(y));
}

// Coordinates outside the texture follow the wrap mode here, whereas SetPixel ignores them.
Color Texture2D::GetPixel(int x, int y) const {
  if (!CheckReadable("GetPixel")) return Color::clear;
  return PixelAt(x, y);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  if (!CheckReadable("GetPixelBilinear")) return Color::clear;
  return SampleBilinear(u, v);
}

std::vector<Color> Texture2D::GetPixels() const {
  if (!CheckReadable("GetPixels")) return {};
  std::vector<Color> out;
  out.reserve(static_cast<size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.push_back(ReadTexel(x, y));
  return out;
}

// The buffer has exactly the needed size, so the span version can fail only on readability, which
// gives an empty vector.
std::vector<Color32> Texture2D::GetPixels32() const {
  std::vector<Color32> out(static_cast<size_t>(width_) * height_);
  if (!GetPixels32(out)) return {};
  return out;
}

// A larger buffer is accepted and its tail left untouched; a smaller one is refused before
// anything is written.
bool Texture2D::GetPixels32(std::span<Color32> out) const {
  if (!CheckReadable("GetPixels32")) return false;
  size_t count = static_cast<size_t>(width_) * height_;
  if (out.size() < count) {
    Log::Error(fmt::format("Texture2D '{}': GetPixels32 needs room for {} pixels, got {}", name(), count,
                           out.size()));
    return false;
  }
  // RGBA32 bytes already lie in Color32 order, so they are copied whole instead of converted texel
  // by texel.
  if (format_ == TextureFormat::RGBA32) {
    std::memcpy(out.data(), pixels_.data(), count * sizeof(Color32));
    return true;
  }
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out[static_cast<size_t>(y) * width_ + x] = ReadTexel(x, y).ToColor32();
  return true;
}

void Texture2D::SetPixel(int x, int y, Color color) {
  if (!CheckReadable("SetPixel")) return;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  WriteTexel(x, y, color);
}

// The count must match exactly, row by row from the first stored row. The GPU copy keeps the old
// pixels until Apply.
bool Texture2D::SetPixels(std::span<const Color> colors) {
  if (!CheckReadable("SetPixels")) return false;
  size_t count = static_cast<size_t>(width_) * height_;
  if (colors.size() != count) {
    Log::Error(
        fmt::format("Texture2D '{}': SetPixels needs {} pixels, got {}", name(), count, colors.size()));
    return false;
  }
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) WriteTexel(x, y, colors[static_cast<size_t>(y) * width_ + x]);
  return true;
}

bool Texture2D::SetPixels32(std::span<const Color32> colors) {
  if (!CheckReadable("SetPixels32")) return false;
  size_t count = static_cast<size_t>(width_) * height_;
  if (colors.size() != count) {
    Log::Error(
        fmt::format("Texture2D '{}': SetPixels32 needs {} pixels, got {}", name(), count, colors.size()));
    return false;
  }
  return SetPixels32(0, 0, width_, height_, colors);
}

// Writes the part of the block that falls inside the texture and skips the rest without an error.
// The colours cover the whole block, including the clipped part, and may be more than it needs.
bool Texture2D::SetPixels32(int x, int y, int blockWidth, int blockHeight, std::span<const Color32> colors) {
  if (!CheckReadable("SetPixels32")) return false;
  if (blockWidth < 0 || blockHeight < 0 ||
      colors.size() < static_cast<size_t>(blockWidth) * static_cast<size_t>(blockHeight)) {
    Log::Error(fmt::format("Texture2D '{}': SetPixels32 block {}x{} needs that many pixels, got {}", name(),
                           blockWidth, blockHeight, colors.size()));
    return false;
  }
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  // The sum is made in long long, since x + blockWidth can exceed an int.
  int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + blockWidth, width_));
  int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + blockHeight, height_));
  // Source positions count from the unclipped corner. With x = -2 and a block 5 wide, columns 0..2
  // are written from source columns 2..4.
  for (int ty = y0; ty < y1; ++ty)
    for (int tx = x0; tx < x1; ++tx)
      WriteTexel32(tx, ty, colors[static_cast<size_t>(ty - y) * blockWidth + static_cast<size_t>(tx - x)]);
  return true;
}

void Texture2D::Fill(Color color) {
  if (!CheckReadable("Fill")) return;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) WriteTexel(x, y, color);
}

// Uploads at once when there is a device; otherwise the stale mark leaves it to the next
// BindableName. Ending readability keeps the pixels in memory, as a later upload still reads them.
void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
  if (makeNoLongerReadable) readable_ = false;
  gpuStale_ = true;
  gpuMipmaps_ = updateMipmaps;
  if (GraphicsDevice::Current()) BindableName();
}

// Replaces size, format and pixels with the decoded image, always as RGBA32. Each failure returns
// before Resize, so the old contents survive it. Readability is not required and is set anew from
// markNonReadable.
bool Texture2D::LoadImage(std::span<const uint8_t> bytes, bool markNonReadable, std::size_t maxPixels) {
  // The stb functions take the length as an int, so longer input is refused before the cast below.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    Log::Error(fmt::format("Texture2D '{}': LoadImage got {} bytes", name(), bytes.size()));
    return false;
  }
  // The checks run from cheap to costly: this inspection and stbi_info come before the full
  // decode, so an image over maxPixels is refused without its pixels being allocated.
  auto checked = ImageCheck::Inspect(bytes, maxPixels);
  if (!checked) {
    Log::Error(fmt::format("Texture2D '{}': LoadImage refuses the image: {}", name(), checked.error()));
    return false;
  }
  int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
    Log::Error(
        fmt::format("Texture2D '{}': LoadImage could not read the image: {}", name(), stbi_failure_reason()));
    return false;
  }
  // Both readers of the header must agree on the size; otherwise the limit was checked against
  // other dimensions than the decoder would use.
  if (!ValidSize(w, h) || w != checked->width || h != checked->height) {
    Log::Error(fmt::format("Texture2D '{}': LoadImage refuses a {}x{} image (largest side {})", name(), w, h,
                           kMaxSize));
    return false;
  }
  // The final 4 asks for RGBA whatever the file holds; channels only reports the file's own count.
  // The row copy below relies on four bytes a pixel.
  stbi_uc* decoded = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
  if (!decoded) {
    Log::Error(fmt::format("Texture2D '{}': LoadImage could not decode the image: {}", name(),
                           stbi_failure_reason()));
    return false;
  }
  Resize(w, h, TextureFormat::RGBA32);
  size_t rowBytes = static_cast<size_t>(w) * 4;
  // The decoder gives the top row first: for a height of 3, decoded row 0 goes to stored row 2.
  for (int row = 0; row < h; ++row)
    std::memcpy(pixels_.data() + static_cast<size_t>(h - 1 - row) * rowBytes, decoded + row * rowBytes,
                rowBytes);
  stbi_image_free(decoded);
  readable_ = !markNonReadable;
  return true;
}

// Builds tightly packed 8-bit rows, red first, for the encoders; channels must be 3 or 4.
// RGBAFloat loses precision here. Readability is left to the callers.
std::vector<uint8_t> Texture2D::ToRows(int channels, bool topFirst) const {
  std::vector<uint8_t> out(static_cast<size_t>(width_) * height_ * channels);
  for (int y = 0; y < height_; ++y) {
    int row = topFirst ? height_ - 1 - y : y;
    uint8_t* p = out.data() + static_cast<size_t>(row) * width_ * channels;
    for (int x = 0; x < width_; ++x, p += channels) {
      Color32 c = ReadTexel(x, y).ToColor32();
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      if (channels == 4) p[3] = c.a;
    }
  }
  return out;
}

// Returns a copy of the bytes in the texture's own format, bottom row first, so ARGB32 comes out
// alpha first.
std::vector<uint8_t> Texture2D::GetRawTextureData() const {
  if (!CheckReadable("GetRawTextureData")) return {};
  return pixels_;
}

// An empty result means unreadable, empty or failed; only an empty texture passes without a log
// entry.
std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  if (!CheckReadable("EncodeToPNG") || width_ == 0 || height_ == 0) return {};
  // RGB24 has no alpha to keep, so it is written with three channels. Alpha8 becomes white with
  // its alpha.
  int channels = format_ == TextureFormat::RGB24 ? 3 : 4;
  std::vector<uint8_t> rows = ToRows(channels, true);
  std::vector<uint8_t> png;
  if (!stbi_write_png_to_func(AppendBytes, &png, width_, height_, channels, rows.data(), width_ * channels)) {
    Log::Error(fmt::format("Texture2D '{}': EncodeToPNG failed", name()));
    return {};
  }
  return png;
}

// JPEG has no alpha channel, so alpha is dropped whatever the format. Quality is held to 1..100.
std::vector<uint8_t> Texture2D::EncodeToJPG(int quality) const {
  if (!CheckReadable("EncodeToJPG") || width_ == 0 || height_ == 0) return {};
  std::vector<uint8_t> rows = ToRows(3, true);
  std::vector<uint8_t> jpg;
  if (!stbi_write_jpg_to_func(AppendBytes, &jpg, width_, height_, 3, rows.data(),
                              std::clamp(quality, 1, 100))) {
    Log::Error(fmt::format("Texture2D '{}': EncodeToJPG failed", name()));
    return {};
  }
  return jpg;
}

// GPU side: the upload and pixel reads from render targets.

namespace {

struct GlUpload {
  GLenum internal;
  GLenum format;
  GLenum type;
};

// Alpha8 is stored in the red channel, and BindableName's swizzle turns it back into alpha.
GlUpload UploadFormat(TextureFormat format) {
  switch (format) {
    case TextureFormat::Alpha8:
      return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case TextureFormat::RGB24:
      return {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE};
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:  // uploaded as it is; the sampler swizzles the bytes back
      return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case TextureFormat::RGBAFloat:
      return {GL_RGBA32F, GL_RGBA, GL_FLOAT};
  }
  return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

}  // namespace

// Creates the GL texture on first use, uploads when stale and then applies the sampler settings.
// An empty texture gives 0, as does having no usable device.
unsigned Texture2D::BindableName() const {
  GraphicsDevice* device = GraphicsDevice::Usable("Texture2D");
  if (!device || width_ == 0 || height_ == 0) return 0;
  if (!gpu_) {
    GLuint name = 0;
    glGenTextures(1, &name);
    gpu_ = GpuHandle(GpuObjectKind::Texture, name);
    sampler_ = {};  // a new texture (even under an old name) starts from GL's defaults
    gpuStale_ = true;
  }
  // Must come before the upload and parameter calls, which act on whichever texture is bound.
  device->BindTexture(gpu_.get());
  if (gpuStale_) {
    GlUpload f = UploadFormat(format_);
    // Rows are packed without padding. An RGB24 row 3 wide is 9 bytes, but GL's default alignment
    // of 4 would step 12 and skew the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, f.internal, width_, height_, 0, f.format, f.type, pixels_.data());
    // Alpha-only textures sample as white with the stored alpha; ARGB32 bytes land in r, g, b, a
    // as a, r, g, b. A texture may change format, so every upload sets all four.
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    if (format_ == TextureFormat::Alpha8) {
      swizzle[0] = swizzle[1] = swizzle[2] = GL_ONE;
      swizzle[3] = GL_RED;
    } else if (format_ == TextureFormat::ARGB32) {
      // Bytes 255, 10, 20, 30 (a, r, g, b) are stored as r = 255, g = 10, b = 20, a = 30, so red
      // is read from green and gives 10.
      swizzle[0] = GL_GREEN;
      swizzle[1] = GL_BLUE;
      swizzle[2] = GL_ALPHA;
      swizzle[3] = GL_RED;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    bool mips = filterMode == FilterMode::Trilinear;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    gpuMipmaps_ = mips;
    gpuStale_ = false;
  }
  // Runs on every call, so a changed filter or wrap mode takes effect without an upload. Mip
  // filtering also needs gpuMipmaps_: a texture switched to Trilinear after its upload has no mip
  // levels, and GL treats a mip filter without them as incomplete.
  device->ApplySampler(filterMode, wrapMode, gpuMipmaps_ && filterMode == FilterMode::Trilinear, gpu_.get(),
                       sampler_);
  return gpu_.get();
}

// Reads from the active render target, or from the device's screen when none is active, and lets
// that target write into this texture. The mipmap argument is ignored.
bool Texture2D::ReadPixels(const Rect& source, int destX, int destY, bool /*recalculateMipMaps*/) {
  RenderTexture* from = RenderTexture::active().get();
  if (!from) {
    GraphicsDevice* device = GraphicsDevice::Usable("ReadPixels");
    if (!device) return false;
    from = device->screen().get();
  }
  return from->ReadPixels(source, *this, destX, destY);
}

}  // namespace engine
