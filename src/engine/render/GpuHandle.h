// A GL object name tied to the device that made it. Deleting goes through the device only while
// that device lives: once its context is gone, so are the names, and nothing is called.
#pragma once

#include <cstdint>
#include <utility>

namespace engine {

enum class GpuObjectKind { Texture, Renderbuffer, Framebuffer, Buffer, VertexArray, Program };

class GpuHandle {
 public:
  GpuHandle() = default;
  GpuHandle(GpuObjectKind kind, unsigned name);
  ~GpuHandle() { Reset(); }
  GpuHandle(const GpuHandle&) = delete;
  GpuHandle& operator=(const GpuHandle&) = delete;
  GpuHandle(GpuHandle&& other) noexcept { *this = std::move(other); }
  GpuHandle& operator=(GpuHandle&& other) noexcept;

  // The name, or 0 when it belongs to a device that is no longer current.
  unsigned get() const;
  explicit operator bool() const { return get() != 0; }
  void Reset();

 private:
  GpuObjectKind kind_ = GpuObjectKind::Texture;
  unsigned name_ = 0;
  uint64_t device_ = 0;
};

// The sampler parameters last set on one GL texture, and the device state epoch they were set in,
// so binding the texture again sets only what changed.
struct AppliedSampler {
  unsigned texture = 0;
  uint64_t epoch = 0;
  int minFilter = 0;
  int magFilter = 0;
  int wrap = 0;
};

}  // namespace engine
