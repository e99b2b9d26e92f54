/*
 * Builds an OpenGL ES 3 context that has no window or surface, and tears it down again. Create
 * checks for the platform, initialises the display, creates the context and makes it current,
 * storing each handle in the object as soon as it exists. A failure part way therefore returns an
 * error and leaves the cleanup to the destructor. madeCurrent(), shared with the other context
 * types, records which object was bound last.
 */
#include "engine/render/egl/EglSurfacelessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>
#include <fmt/format.h>
#include <link.h>

namespace engine {

namespace {

// gcc says __SANITIZE_ADDRESS__, clang answers __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define SPROUT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPROUT_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(SPROUT_ADDRESS_SANITIZER)
// Sanitizer builds keep the loaded DRI driver mapped until exit, so that LeakSanitizer can name the
// driver's one-time allocations (tests/lsan.supp suppresses them) instead of an unloaded module.
void PinDriverModules() {
  // Works only once the driver is loaded, which is why Create calls it after eglInitialize.
  // Returning 0 keeps the iteration going through the remaining modules.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && std::string_view(info->dlpi_name).find("_dri.so") != std::string_view::npos)
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}
#else
void PinDriverModules() {}
#endif

std::string EglFailure(const char* call) {
  return fmt::format("{} failed (EGL error 0x{:x})", call, eglGetError());
}

}  // namespace

// A null display_ means initialisation did not succeed, so there is nothing to undo. The context
// is unbound first because EGL defers destroying one that is still current.
EglSurfacelessContext::~EglSurfacelessContext() {
  if (!display_) return;
  auto display = static_cast<EGLDisplay>(display_);
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  madeCurrent() = nullptr;
  if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
  eglTerminate(display);
}

Result<std::unique_ptr<GraphicsContext>> EglSurfacelessContext::Create() {
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!clientExtensions ||
      std::string_view(clientExtensions).find("EGL_MESA_platform_surfaceless") == std::string_view::npos)
    return Fail("no graphics device: EGL has no surfaceless platform (install libegl-mesa0)");
  EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return Fail("no graphics device: " + EglFailure("eglGetPlatformDisplay"));
  std::unique_ptr<EglSurfacelessContext> self(new EglSurfacelessContext);
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor))
    return Fail("no graphics device: " + EglFailure("eglInitialize"));
  // Set only after eglInitialize succeeds; from here on each early return terminates the display
  // through the destructor. The error text is built before that runs, so eglGetError still reports
  // the failed call.
  self->display_ = display;
  PinDriverModules();
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return Fail(EglFailure("eglBindAPI"));
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  eglChooseConfig(display, configAttributes, &config, 1, &configs);
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext context =
      eglCreateContext(display, configs > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) return Fail("no OpenGL ES 3 context: " + EglFailure("eglCreateContext"));
  self->context_ = context;
  if (Status current = self->MakeCurrent(); !current) return Fail(current.error());
  return std::unique_ptr<GraphicsContext>(std::move(self));
}

bool EglSurfacelessContext::IsCurrent() const {
  return context_ && madeCurrent() == this;
}

Status EglSurfacelessContext::MakeCurrent() {
  if (!display_ || !context_) return Fail("the graphics context is gone");
  if (!eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                      static_cast<EGLContext>(context_)))
    return Fail("the graphics context is lost: " + EglFailure("eglMakeCurrent"));
  madeCurrent() = this;
  return Ok();
}

}  // namespace engine
