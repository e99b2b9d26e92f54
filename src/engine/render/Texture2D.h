// A texture held as a pixel buffer in memory, uploaded to the GPU on Apply (and on first use); the
// CPU copy stays, so pixel reads and writes need no readback.
//
// Row 0 is the bottom row: texture coordinate v = 0 is the bottom edge, as everywhere in the
// runtime. Image files store the top row first, so LoadImage and EncodeToPNG flip rows.
//
// Script-level pixel access (GetPixel, GetPixels, SetPixels, EncodeToPNG...) requires isReadable;
// on a non-readable texture it logs an error and returns an empty result. The renderer-facing
// accessors (PixelAt, Sample, rawData) work either way, as a GPU would.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Rect.h"
#include "engine/render/GpuHandle.h"
#include "engine/render/Texture.h"

namespace engine {

// Byte order in memory: RGBA32 is r, g, b, a; ARGB32 keeps alpha in byte 0 (a, r, g, b). RGBA8 is
// the older name of RGBA32.
enum class TextureFormat { Alpha8, RGB24, RGBA32, ARGB32, RGBAFloat, RGBA8 = RGBA32 };
enum class TextureWrapMode { Repeat, Clamp, Mirror };
// Trilinear textures get mipmaps on upload and blend between levels when drawn smaller.
enum class FilterMode { Point, Bilinear, Trilinear };

int BytesPerPixel(TextureFormat format);
const char* TextureFormatName(TextureFormat format);

class Texture2D : public Texture {
 public:
  // Largest width or height accepted; larger requests (or decoded images) are refused.
  static constexpr int kMaxSize = 16384;
  static constexpr std::size_t kDefaultMaxImagePixels = std::size_t{64} << 20;

  // New pixels are transparent black.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);
  static std::shared_ptr<Texture2D> Create(int width, int height,
                                           TextureFormat format = TextureFormat::RGBA32,
                                           std::string name = {});

  int width() const override { return width_; }
  int height() const override { return height_; }
  TextureFormat format() const { return format_; }
  bool isReadable() const { return readable_; }
  int mipmapCount() const { return 1; }

  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  FilterMode filterMode = FilterMode::Bilinear;

  // Coordinates outside the texture follow wrapMode.
  Color GetPixel(int x, int y) const;
  // Bilinear sample at normalised coordinates (0,0 bottom left), following wrapMode.
  Color GetPixelBilinear(float u, float v) const;
  std::vector<Color> GetPixels() const;
  std::vector<Color32> GetPixels32() const;
  // Writes into `out`, which needs width * height entries; nothing beyond them is touched.
  bool GetPixels32(std::span<Color32> out) const;

  // Out-of-range coordinates are ignored.
  void SetPixel(int x, int y, Color color);
  // Whole texture: `colors` must hold exactly width * height entries.
  bool SetPixels(std::span<const Color> colors);
  bool SetPixels32(std::span<const Color32> colors);
  // A block at (x, y) of blockWidth * blockHeight colours, row by row from the bottom; the part
  // outside the texture is dropped.
  bool SetPixels32(int x, int y, int blockWidth, int blockHeight, std::span<const Color32> colors);
  void Fill(Color color);

  // Uploads the pixels to the GPU when a graphics device is current (otherwise at first use);
  // makeNoLongerReadable takes the texture out of script reach.
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  // Copies `source` of the active render texture (or the screen) to (destX, destY), clipped.
  bool ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps = true);
  unsigned BindableName() const override;

  // Decodes PNG or JPEG bytes into RGBA8, replacing size and contents. The image's structure and
  // size are checked first; more than `maxPixels` is refused before any pixel memory is taken. On
  // failure the texture is left as it was and the cause is logged.
  bool LoadImage(std::span<const uint8_t> bytes, bool markNonReadable = false,
                 std::size_t maxPixels = kDefaultMaxImagePixels);
  std::vector<uint8_t> EncodeToPNG() const;
  std::vector<uint8_t> EncodeToJPG(int quality = 75) const;

  // New size (and format); contents become transparent black. Refuses sizes outside 0..kMaxSize.
  bool Resize(int width, int height);
  bool Resize(int width, int height, TextureFormat format);

  // Renderer-facing: no readability check.
  Color PixelAt(int x, int y) const;
  Color Sample(float u, float v) const;
  const std::vector<uint8_t>& rawData() const { return pixels_; }
  // The pixel bytes in the texture's own format, bottom row first; empty (logged) when the texture
  // is not readable.
  std::vector<uint8_t> GetRawTextureData() const;
  // Marks the texture readable or not by scripts (bundles say which of their textures are).
  void setReadable(bool readable) { readable_ = readable; }

 private:
  bool CheckReadable(const char* operation) const;
  Color ReadTexel(int x, int y) const;
  void WriteTexel(int x, int y, Color color);
  void WriteTexel32(int x, int y, Color32 color);
  int WrapCoordinate(int value, int size) const;
  Color SampleBilinear(float u, float v) const;
  std::vector<uint8_t> ToRows(int channels, bool topFirst) const;

  int width_ = 0;
  int height_ = 0;
  TextureFormat format_ = TextureFormat::RGBA32;
  bool readable_ = true;
  std::vector<uint8_t> pixels_;
  mutable GpuHandle gpu_;
  mutable AppliedSampler sampler_;
  mutable bool gpuStale_ = true;
  mutable bool gpuMipmaps_ = false;
};

}  // namespace engine
