#include "engine/render/sdl/SdlWindowContext.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <algorithm>

namespace engine {

SdlWindowContext::~SdlWindowContext() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Result<std::unique_ptr<GraphicsContext>> SdlWindowContext::Create(const std::string& title, int screenWidth,
                                                                  int screenHeight) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return Fail(fmt::format("cannot open a window: {}", SDL_GetError()));
  std::unique_ptr<SdlWindowContext> self(new SdlWindowContext);
  // SDL falls back to drivers that show nothing; without a display a window is an error.
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && *asked))
    return Fail("cannot open a window: there is no display (set DISPLAY or WAYLAND_DISPLAY)");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  // Fit the desktop with some margin, keeping the screen's aspect.
  int width = std::max(screenWidth, 1), height = std::max(screenHeight, 1);
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    double scale = std::min({1.0, 0.9 * usable.w / width, 0.9 * usable.h / height});
    width = std::max(1, static_cast<int>(width * scale));
    height = std::max(1, static_cast<int>(height * scale));
  }
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return Fail(fmt::format("cannot open a window: {}", SDL_GetError()));
  self->window_ = window;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return Fail(fmt::format("no OpenGL ES 3 context for the window: {}", SDL_GetError()));
  self->context_ = context;
  SDL_GL_SetSwapInterval(0);
  if (Status current = self->MakeCurrent(); !current) return Fail(current.error());
  return std::unique_ptr<GraphicsContext>(std::move(self));
}

bool SdlWindowContext::IsCurrent() const {
  return context_ && SDL_GL_GetCurrentContext() == static_cast<SDL_GLContext>(context_);
}

Status SdlWindowContext::MakeCurrent() {
  if (!window_ || !context_) return Fail("the window's graphics context is gone");
  if (SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)) != 0)
    return Fail(fmt::format("the window's graphics context is lost: {}", SDL_GetError()));
  return Ok();
}

SdlWindowContext::Events SdlWindowContext::PollEvents() {
  Events events;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) events.closed = true;
    if (e.type != SDL_WINDOWEVENT) continue;
    switch (e.window.event) {
      case SDL_WINDOWEVENT_CLOSE:
        events.closed = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        events.focus = 1;
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        events.focus = 0;
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        events.pause = 1;
        break;
      case SDL_WINDOWEVENT_RESTORED:
        events.pause = 0;
        break;
      default:
        break;
    }
  }
  return events;
}

void SdlWindowContext::Present() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

int SdlWindowContext::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return w;
}

int SdlWindowContext::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return h;
}

}  // namespace engine
