// A current OpenGL ES 3.0 context and, for a window, the surface frames are presented on. The
// renderer above it is the same for every backend: it draws into its own offscreen screen target,
// and a window only receives a scaled copy of that target on Present.
#pragma once

#include <string>

#include "engine/core/Result.h"

namespace engine {

class GraphicsContext {
 public:
  virtual ~GraphicsContext() = default;

  // False once the context cannot be made current any more (lost, destroyed display).
  [[nodiscard]] virtual Status MakeCurrent() = 0;
  // Cheap check that this context is the thread's current one.
  virtual bool IsCurrent() const = 0;
  // Shows the default framebuffer; a headless context has none and does nothing.
  virtual void Present() {}
  // Pixel size of the default framebuffer (0 x 0 headless).
  virtual int drawableWidth() const { return 0; }
  virtual int drawableHeight() const { return 0; }
  virtual bool hasWindow() const { return false; }
  virtual std::string description() const = 0;

 protected:
  // The context this thread last made current through any backend (null: none). EGL's own answer
  // goes through a dispatch library that asks the kernel for the process id on every call, too dear
  // for a check made at each draw; only a context made current behind the backends' back escapes it.
  static const GraphicsContext*& madeCurrent() {
    static thread_local const GraphicsContext* current = nullptr;
    return current;
  }
};

}  // namespace engine
