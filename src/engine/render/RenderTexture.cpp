/*
 * Keeps a render target's pixels on two sides, a CPU copy and GL objects, and moves them across
 * when the side about to be used is out of date. The shared state newer_ steers this: SetPixel and
 * a CPU clear set it to Cpu, MarkGpuWritten to Gpu, and a transfer either way returns it to Same.
 * Pixel reads go through SyncToCpu, which downloads; drawing and sampling go through EnsureGpu,
 * which makes the texture and uploads. Both sides are made late: the CPU copy stays one fill
 * colour until pixels are touched, and the framebuffer waits for the first bind.
 */
#include "engine/render/RenderTexture.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/GraphicsDevice.h"

namespace engine {

namespace {

// A function-local static, so it exists from its first use. Holding a shared_ptr keeps the active
// target alive even when its other owners let go.
std::shared_ptr<RenderTexture>& ActiveTarget() {
  static std::shared_ptr<RenderTexture> active;
  return active;
}

struct GlFormat {
  GLenum internal;
  GLenum format;
  int channels;  // floats per pixel in an upload, or bytes for the 8-bit formats
};

// The pixel type is not part of the answer: UploadCpu picks bytes or floats from bytes(). A
// channel count of 4 means the CPU vector can go up as it is; 3, 2 and 1 need repacking.
GlFormat FormatOf(RenderTextureFormat format) {
  switch (format) {
    case RenderTextureFormat::ARGB32:
      return {GL_RGBA8, GL_RGBA, 4};
    case RenderTextureFormat::RGB565:
      return {GL_RGB565, GL_RGB, 3};
    case RenderTextureFormat::ARGBHalf:
      return {GL_RGBA16F, GL_RGBA, 4};
    case RenderTextureFormat::RGHalf:
      return {GL_RG16F, GL_RG, 2};
    case RenderTextureFormat::RHalf:
      return {GL_R16F, GL_RED, 1};
    case RenderTextureFormat::ARGBFloat:
      return {GL_RGBA32F, GL_RGBA, 4};
  }
  return {GL_RGBA8, GL_RGBA, 4};
}

bool IsHalf(RenderTextureFormat f) {
  return f == RenderTextureFormat::ARGBHalf || f == RenderTextureFormat::RGHalf ||
         f == RenderTextureFormat::RHalf;
}

}  // namespace

const char* RenderTextureFormatName(RenderTextureFormat format) {
  switch (format) {
    case RenderTextureFormat::ARGB32:
      return "ARGB32";
    case RenderTextureFormat::ARGBHalf:
      return "ARGBHalf";
    case RenderTextureFormat::ARGBFloat:
      return "ARGBFloat";
    case RenderTextureFormat::RGB565:
      return "RGB565";
    case RenderTextureFormat::RHalf:
      return "RHalf";
    case RenderTextureFormat::RGHalf:
      return "RGHalf";
  }
  return "?";
}

// A bad size does not throw: it is logged and becomes 0 x 0, which EnsureGpu later refuses. No GL
// call is made here, so a target can be built before there is a device.
RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : format_(format) {
  if (width <= 0 || height <= 0 || width > Texture2D::kMaxSize || height > Texture2D::kMaxSize) {
    Log::Error(fmt::format("RenderTexture: size {}x{} is outside 1..{}", width, height, Texture2D::kMaxSize));
    width = height = 0;
  }
  width_ = width;
  height_ = height;
  // Snaps to the two depth sizes EnsureFramebuffer can allocate: -1 gives 0, 1 gives 16, 16 stays
  // 16, and both 17 and 32 give 24.
  depthBits_ = depthBits <= 0 ? 0 : (depthBits <= 16 ? 16 : 24);
  Create();
}

RenderTexture::~RenderTexture() {
  if (GraphicsDevice* device = GraphicsDevice::Current()) device->ForgetTarget(this);
}

// The name is set after construction, so a size error logged by the constructor does not carry it.
std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits,
                                                     RenderTextureFormat format, std::string name) {
  auto texture = std::make_shared<RenderTexture>(width, height, depthBits, format);
  texture->setName(std::move(name));
  return texture;
}

const std::shared_ptr<RenderTexture>& RenderTexture::active() { return ActiveTarget(); }

// Records the target without touching GL's framebuffer binding. Null selects the screen.
void RenderTexture::SetActive(std::shared_ptr<RenderTexture> target) { ActiveTarget() = std::move(target); }

void RenderTexture::AllocateCpu() {
  bytes_ = {};
  floats_ = {};
  depth_ = {};
  cpuFill_ = Color::clear;
  depthFill_ = 1.0f;
}

// Which vector counts depends on the format; the other one stays empty. A 0 x 0 texture reports
// false even after EnsureCpu.
bool RenderTexture::cpuAllocated() const { return bytes() ? !bytes_.empty() : !floats_.empty(); }

// Const because a plain read may need it; the vectors are mutable for that reason. A fresh 64 x 64
// target gets 4,096 entries of cpuFill_ here.
void RenderTexture::EnsureCpu() const {
  if (cpuAllocated()) return;
  size_t count = static_cast<size_t>(width_) * height_;
  if (bytes())
    bytes_.assign(count, cpuFill_.ToColor32());
  else
    floats_.assign(count, cpuFill_);
}

void RenderTexture::EnsureCpuDepth() {
  if (depth_.empty() && hasDepth()) depth_.assign(static_cast<size_t>(width_) * height_, depthFill_);
}

bool RenderTexture::Create() {
  if (created_) return true;
  AllocateCpu();
  // Marking the CPU side newer makes the first EnsureGpu upload the clear colour, and that same
  // upload gives the GL texture its storage.
  newer_ = Side::Cpu;
  created_ = true;
  return true;
}

// Size, format and depth bits are kept, so Create can bring the target back. The device is told to
// forget the target before the GL handles are reset.
void RenderTexture::Release() {
  if (GraphicsDevice* device = GraphicsDevice::Current()) device->ForgetTarget(this);
  bytes_ = {};
  floats_ = {};
  depth_ = {};
  framebuffer_.Reset();
  depthBuffer_.Reset();
  colour_.Reset();
  newer_ = Side::Same;
  created_ = false;
}

// The size is checked before anything is dropped, so a refused resize leaves the old contents
// intact. Release has to come before Create, which returns early while created_ is still true.
Status RenderTexture::Resize(int width, int height) {
  if (width <= 0 || height <= 0 || width > Texture2D::kMaxSize || height > Texture2D::kMaxSize)
    return Fail(fmt::format("RenderTexture '{}': size {}x{} is outside 1..{}", name(), width, height,
                            Texture2D::kMaxSize));
  Release();
  width_ = width;
  height_ = height;
  Create();
  return Ok();
}

void RenderTexture::Clear(Color color) { Clear(false, true, color); }

void RenderTexture::ClearDepth(float depth) { Clear(true, false, Color::clear, depth); }

// Clears on the GPU when the target can be bound there; otherwise the CPU copy is dropped and the
// colour becomes cpuFill_, which costs no per-pixel work.
void RenderTexture::Clear(bool clearDepth, bool clearColor, Color color, float depth) {
  if (!created_) Create();
  if (clearDepth) {
    depth_ = {};
    depthFill_ = depth;
  }
  if (!clearColor) return;
  GraphicsDevice* device = GraphicsDevice::Current();
  if (device && !device->lost() && width_ > 0 && device->BindTarget(this)) {
    glClearColor(color.r, color.g, color.b, color.a);
    // glClear obeys the colour mask, the depth mask and the scissor box, so each is opened before
    // the clear; a mask left by an earlier draw would otherwise keep old pixels.
    device->SetColorMask(0xF);
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    if (clearDepth && hasDepth()) {
      device->SetDepthMask(true);
      glClearDepthf(depth);
      mask |= GL_DEPTH_BUFFER_BIT;
    }
    glDisable(GL_SCISSOR_TEST);
    glClear(mask);
    MarkGpuWritten();
    return;
  }
  bytes_ = {};
  floats_ = {};
  cpuFill_ = color;
  newer_ = Side::Cpu;
}

void RenderTexture::SyncToCpu() const {
  if (newer_ != Side::Gpu) return;
  // Set before the context check, so a lost context is reported once and later reads settle for
  // what the CPU side holds.
  newer_ = Side::Same;
  GraphicsDevice* device = GraphicsDevice::Current();
  if (!device || !framebuffer_ || !device->CheckContext()) {
    Log::Error(
        fmt::format("RenderTexture '{}': the graphics context is gone; pixels drawn on it are lost", name()));
    return;
  }
  // glReadPixels writes straight into the vector, which must already have its full width x height
  // entries.
  EnsureCpu();
  GLint previous = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.get());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (bytes()) {
    // Asking for RGBA fills a whole Color32 per texel for RGB565 too; GL supplies full alpha where
    // the format has none.
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bytes_.data());
  } else {
    static_assert(sizeof(Color) == 4 * sizeof(float));
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_FLOAT, floats_.data());
  }
  // Puts back the caller's read framebuffer, so reading a pixel in the middle of drawing does not
  // disturb it.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, previous);
}

// Gives the texture a GL name and current contents. When newer_ is Gpu nothing is uploaded, since
// that would overwrite drawn pixels with an older CPU copy.
bool RenderTexture::EnsureGpu() const {
  GraphicsDevice* device = GraphicsDevice::Usable("RenderTexture");
  if (!device || !created_ || width_ == 0 || height_ == 0) return false;
  if (!colour_) {
    GLuint name = 0;
    glGenTextures(1, &name);
    colour_ = GpuHandle(GpuObjectKind::Texture, name);
    sampler_ = {};  // a new texture (even under an old name) starts from GL's defaults
    if (newer_ == Side::Same) newer_ = Side::Cpu;  // a new GPU texture starts from the CPU copy
  }
  if (newer_ == Side::Cpu) UploadCpu();
  return true;
}

// Expects colour_ to exist and a device to be current, both of which EnsureGpu has checked.
void RenderTexture::UploadCpu() const {
  GlFormat f = FormatOf(format_);
  GraphicsDevice::Current()->BindTexture(colour_.get());
  // Rows are packed without padding. A three-byte row 5 pixels wide is 15 bytes, and GL's default
  // alignment of 4 would step 16 and skew the image.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  size_t count = static_cast<size_t>(width_) * height_;
  // Never read on the CPU: its one colour goes up from a copy made for the upload alone.
  const bool transient = !cpuAllocated();
  EnsureCpu();
  if (bytes()) {
    if (f.channels == 4) {
      glTexImage2D(GL_TEXTURE_2D, 0, f.internal, width_, height_, 0, f.format, GL_UNSIGNED_BYTE,
                   bytes_.data());
    } else {
      // Drops the alpha byte, as GL_RGB takes three bytes per texel: texel 2 lands in bytes 6, 7
      // and 8.
      std::vector<uint8_t> rgb(count * 3);
      for (size_t i = 0; i < count; ++i) {
        rgb[i * 3] = bytes_[i].r;
        rgb[i * 3 + 1] = bytes_[i].g;
        rgb[i * 3 + 2] = bytes_[i].b;
      }
      glTexImage2D(GL_TEXTURE_2D, 0, f.internal, width_, height_, 0, f.format, GL_UNSIGNED_BYTE, rgb.data());
    }
  } else if (f.channels == 4) {
    glTexImage2D(GL_TEXTURE_2D, 0, f.internal, width_, height_, 0, f.format, GL_FLOAT, floats_.data());
  } else {
    // Keeps just the channels the format has. With RGHalf, texel 3 fills entries 6 and 7.
    std::vector<float> packed(count * f.channels);
    for (size_t i = 0; i < count; ++i)
      for (int c = 0; c < f.channels; ++c) packed[i * f.channels + c] = floats_[i][c];
    glTexImage2D(GL_TEXTURE_2D, 0, f.internal, width_, height_, 0, f.format, GL_FLOAT, packed.data());
  }
  if (transient) {
    bytes_ = {};
    floats_ = {};
  }
  newer_ = Side::Same;
  // The upload writes level 0, so smaller levels still show the old picture until BindableName
  // rebuilds them.
  mipmapsStale_ = true;
}

// Needs colour_ to exist already, which is why BindAsTarget runs EnsureGpu first. The framebuffer
// is kept until Release, so the checks and allocation are skipped on later binds.
bool RenderTexture::EnsureFramebuffer() {
  if (framebuffer_) return true;
  GraphicsDevice* device = GraphicsDevice::Current();
  if (IsHalf(format_) && !device->supportsHalfFloatTargets()) {
    device->ReportOnce("half:" + name(),
                       fmt::format("RenderTexture '{}': {} targets need EXT_color_buffer_half_float or "
                                   "EXT_color_buffer_float, which this device lacks",
                                   name(), RenderTextureFormatName(format_)));
    return false;
  }
  if (format_ == RenderTextureFormat::ARGBFloat && !device->supportsFloatTargets()) {
    device->ReportOnce("float:" + name(),
                       fmt::format("RenderTexture '{}': ARGBFloat targets need EXT_color_buffer_float, "
                                   "which this device lacks",
                                   name()));
    return false;
  }
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  framebuffer_ = GpuHandle(GpuObjectKind::Framebuffer, fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_.get(), 0);
  if (hasDepth()) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    depthBuffer_ = GpuHandle(GpuObjectKind::Renderbuffer, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, depthBits_ == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                          width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb);
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    device->ReportOnce("fbo:" + name(),
                       fmt::format("RenderTexture '{}': a {}x{} {} target is incomplete (0x{:x})", name(),
                                   width_, height_, RenderTextureFormatName(format_), status));
    // Without this reset the next call would find a handle and report success for an incomplete
    // framebuffer.
    framebuffer_.Reset();
    depthBuffer_.Reset();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  // A new renderbuffer has undefined contents, so depth starts at 1, the far end. Values stored
  // with SetDepth are not copied over.
  if (hasDepth()) {
    device->SetDepthMask(true);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  return true;
}

// Leaves newer_ as it is after any upload; the code that draws calls MarkGpuWritten afterwards, or
// the next read would return the old CPU pixels.
bool RenderTexture::BindAsTarget() {
  if (!EnsureGpu()) {
    if (created_ && (width_ == 0 || height_ == 0))
      Log::Error(fmt::format("RenderTexture '{}': a 0x0 target cannot be drawn into", name()));
    return false;
  }
  if (!EnsureFramebuffer()) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
  return true;
}

unsigned RenderTexture::BindableName() const {
  if (!EnsureGpu()) return 0;
  GraphicsDevice::Current()->BindTexture(colour_.get());
  // Both settings are needed: useMipMap with a bilinear filter builds no levels.
  bool mips = useMipMap && filterMode == FilterMode::Trilinear;
  if (mips && mipmapsStale_) {
    glGenerateMipmap(GL_TEXTURE_2D);
    mipmapsStale_ = false;
  }
  GraphicsDevice::Current()->ApplySampler(filterMode, wrapMode, mips, colour_.get(), sampler_);
  return colour_.get();
}

Color RenderTexture::GetPixel(int x, int y) const {
  if (!InBounds(x, y)) return Color::clear;
  SyncToCpu();
  EnsureCpu();
  if (bytes()) return bytes_[Index(x, y)].ToColor();
  Color c = floats_[Index(x, y)];
  // The CPU copy can hold channels the format lacks, because SetPixel stores the whole colour. In
  // RGHalf, writing (0.5, 0.2, 0.3, 0.4) reads back as (0.5, 0.2, 0, 1).
  if (format_ == RenderTextureFormat::RHalf) return {c.r, 0, 0, 1};
  if (format_ == RenderTextureFormat::RGHalf) return {c.r, c.g, 0, 1};
  return c;
}

void RenderTexture::SetPixel(int x, int y, Color color) {
  if (!InBounds(x, y)) return;
  // The upload after this write replaces the whole texture, so drawn pixels must be fetched first
  // or everything but this texel would revert.
  SyncToCpu();
  EnsureCpu();
  if (bytes())
    bytes_[Index(x, y)] = color.ToColor32();
  else
    floats_[Index(x, y)] = color;
  newer_ = Side::Cpu;
}

float RenderTexture::GetDepth(int x, int y) const {
  if (!hasDepth() || !InBounds(x, y)) return 1.0f;
  return depth_.empty() ? depthFill_ : depth_[Index(x, y)];
}

void RenderTexture::SetDepth(int x, int y, float depth) {
  if (!hasDepth() || !InBounds(x, y)) return;
  EnsureCpuDepth();
  depth_[Index(x, y)] = depth;
}

Color RenderTexture::Sample(float u, float v) const {
  if (!created_ || width_ == 0 || height_ == 0 || !std::isfinite(u) || !std::isfinite(v)) return Color::clear;
  // Render targets are sampled clamped; wrapMode matters only once one is drawn as a texture.
  auto texel = [&](int x, int y) {
    return GetPixel(std::clamp(x, 0, width_ - 1), std::clamp(y, 0, height_ - 1));
  };
  // Texel centres lie at half steps. With a width of 4, u = 0.5 gives 1.5, an even mix of texels 1
  // and 2; u = 0 gives -0.5, clamped to 0.
  float x = std::clamp(u * static_cast<float>(width_) - 0.5f, 0.0f, static_cast<float>(width_ - 1));
  float y = std::clamp(v * static_cast<float>(height_) - 0.5f, 0.0f, static_cast<float>(height_ - 1));
  if (filterMode == FilterMode::Point) return texel(static_cast<int>(x + 0.5f), static_cast<int>(y + 0.5f));
  int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  // On the last column or row the +1 neighbour is clamped back to the edge texel, so no read
  // leaves the texture.
  Color bottom = Color::LerpUnclamped(texel(x0, y0), texel(x0 + 1, y0), fx);
  Color top = Color::LerpUnclamped(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), fx);
  return Color::LerpUnclamped(bottom, top, fy);
}

bool RenderTexture::ReadPixels(const Rect& source, Texture2D& destination, int destX, int destY) const {
  if (!destination.isReadable()) {
    Log::Error(fmt::format("RenderTexture '{}': ReadPixels into '{}', which is not readable", name(),
                           destination.name()));
    return false;
  }
  Rect r = source.normalized();
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height))
    return false;
  SyncToCpu();
  int sx0 = static_cast<int>(std::max(std::floor(r.x), 0.0f));
  int sy0 = static_cast<int>(std::max(std::floor(r.y), 0.0f));
  // The end is exclusive and rounded down: x = 0.5 with width 3 covers columns 0, 1 and 2.
  int sx1 = static_cast<int>(std::min(std::floor(r.xMax()), static_cast<float>(width_)));
  int sy1 = static_cast<int>(std::min(std::floor(r.yMax()), static_cast<float>(height_)));
  // Where the clipped source lands in the destination.
  int offsetX = destX - static_cast<int>(std::floor(r.x));
  int offsetY = destY - static_cast<int>(std::floor(r.y));
  for (int y = sy0; y < sy1; ++y) {
    int ty = y + offsetY;
    if (ty < 0 || ty >= destination.height()) continue;
    for (int x = sx0; x < sx1; ++x) {
      int tx = x + offsetX;
      if (tx < 0 || tx >= destination.width()) continue;
      destination.SetPixel(tx, ty, GetPixel(x, y));
    }
  }
  return true;
}

// The copy has 8 bits per channel, so half and float targets lose precision. Wrap and filter modes
// carry over; useMipMap does not.
std::shared_ptr<Texture2D> RenderTexture::ToTexture2D() const {
  auto texture = Texture2D::Create(width_, height_, TextureFormat::RGBA8, name());
  ReadPixels(Rect{0, 0, static_cast<float>(width_), static_cast<float>(height_)}, *texture, 0, 0);
  texture->wrapMode = wrapMode;
  texture->filterMode = filterMode;
  return texture;
}

}  // namespace engine
