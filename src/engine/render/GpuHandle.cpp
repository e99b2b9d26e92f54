/*
 * Ties each GL object name to the serial of the device current when it was wrapped, and deletes
 * the object only while that same device is current.
 */
#include "engine/render/GpuHandle.h"

#include "engine/render/GlApi.h"
#include "engine/render/GraphicsDevice.h"

namespace engine {

namespace {

uint64_t CurrentSerial() {
  GraphicsDevice* device = GraphicsDevice::Current();
  // Device serials start at 1, so 0 matches no device.
  return device ? device->serial() : 0;
}

}  // namespace

GpuHandle::GpuHandle(GpuObjectKind kind, unsigned name)
    : kind_(kind), name_(name), device_(CurrentSerial()) {}

GpuHandle& GpuHandle::operator=(GpuHandle&& other) noexcept {
  if (this != &other) {
    Reset();
    kind_ = other.kind_;
    name_ = std::exchange(other.name_, 0);
    device_ = std::exchange(other.device_, 0);
  }
  return *this;
}

unsigned GpuHandle::get() const { return name_ != 0 && device_ == CurrentSerial() ? name_ : 0; }

void GpuHandle::Reset() {
  GLuint name = get();
  // Cleared first, so a second Reset finds nothing to delete.
  name_ = 0;
  device_ = 0;
  if (name == 0) return;
  switch (kind_) {
    case GpuObjectKind::Texture:
      glDeleteTextures(1, &name);
      // GL may hand the freed name to a new texture, which the device would then take for one
      // already bound.
      GraphicsDevice::Current()->ForgetTexture(name);
      break;
    case GpuObjectKind::Renderbuffer:
      glDeleteRenderbuffers(1, &name);
      break;
    case GpuObjectKind::Framebuffer:
      glDeleteFramebuffers(1, &name);
      break;
    case GpuObjectKind::Buffer:
      glDeleteBuffers(1, &name);
      break;
    case GpuObjectKind::VertexArray:
      glDeleteVertexArrays(1, &name);
      break;
    case GpuObjectKind::Program:
      glDeleteProgram(name);
      break;
  }
}

}  // namespace engine
