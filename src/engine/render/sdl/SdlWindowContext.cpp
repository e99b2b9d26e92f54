/*
 * Opens an SDL window with an OpenGL ES 3 context and turns SDL's event queue into engine input.
 * Create sets up video, window and context in that order, and the destructor releases whatever was
 * reached, in reverse. PollEvents drains the queue: pointer events go through readPointer, which
 * converts positions with toScreen and numbers touches with fingerSlot, while window events become
 * the closed, focus and pause states. The screen size stored by Create stays the coordinate space
 * for input, however the window is resized.
 */
#include "engine/render/sdl/SdlWindowContext.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "engine/sdl/SdlLibrary.h"

namespace engine {

// sdl_ is used without a check, so an object may exist only after the video subsystem has started.
// The context goes before the window it draws to.
SdlWindowContext::~SdlWindowContext() {
  if (context_) sdl_->GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (madeCurrent() == this) madeCurrent() = nullptr;
  if (window_) sdl_->DestroyWindow(static_cast<SDL_Window*>(window_));
  sdl_->QuitSubSystem(SDL_INIT_VIDEO);
}

Result<std::unique_ptr<GraphicsContext>> SdlWindowContext::Create(const std::string& title, int screenWidth,
                                                                  int screenHeight) {
  std::string missing;
  const SdlLibrary* sdl = SdlLibrary::Get(&missing);
  if (!sdl) return Fail("cannot open a window: " + missing);
  if (sdl->InitSubSystem(SDL_INIT_VIDEO) != 0)
    return Fail(fmt::format("cannot open a window: {}", sdl->GetError()));
  // From here the destructor balances InitSubSystem, so the early returns below need no cleanup of
  // their own.
  std::unique_ptr<SdlWindowContext> self(new SdlWindowContext);
  self->sdl_ = sdl;
  // SDL falls back to drivers that show nothing; without a display a window is an error.
  std::string driver = sdl->GetCurrentVideoDriver() ? sdl->GetCurrentVideoDriver() : "";
  // Naming a driver in SDL_VIDEODRIVER accepts even one that shows nothing; an empty value counts
  // as unset.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && *asked))
    return Fail("cannot open a window: there is no display (set DISPLAY or WAYLAND_DISPLAY)");
  // SDL reads these attributes while creating the window and context, so they must be set before
  // both.
  sdl->GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  sdl->GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  sdl->GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  sdl->GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  // Fit the desktop with some margin, keeping the screen's aspect.
  int width = std::max(screenWidth, 1), height = std::max(screenHeight, 1);
  self->screenWidth_ = width;
  self->screenHeight_ = height;
  SDL_Rect usable;
  if (sdl->GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    // The 1.0 keeps a small screen from being enlarged. A 1920x1080 screen on a usable area of
    // 1366x768 gives min(1, 0.6403, 0.64) = 0.64, so the window becomes 1228x691.
    double scale = std::min({1.0, 0.9 * usable.w / width, 0.9 * usable.h / height});
    width = std::max(1, static_cast<int>(width * scale));
    height = std::max(1, static_cast<int>(height * scale));
  }
  SDL_Window* window =
      sdl->CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return Fail(fmt::format("cannot open a window: {}", sdl->GetError()));
  self->window_ = window;
  SDL_GLContext context = sdl->GL_CreateContext(window);  // current from here on
  // SDL has just switched the current context without going through MakeCurrent, so the old record
  // no longer holds. It is cleared before the failure check, so that no earlier context is still
  // taken for current.
  madeCurrent() = nullptr;
  if (!context) return Fail(fmt::format("no OpenGL ES 3 context for the window: {}", sdl->GetError()));
  self->context_ = context;
  // The interval applies to the current context, so this has to follow its creation. Zero means
  // swaps do not wait for the vertical retrace.
  sdl->GL_SetSwapInterval(0);
  if (Status current = self->MakeCurrent(); !current) return Fail(current.error());
  return std::unique_ptr<GraphicsContext>(std::move(self));
}

bool SdlWindowContext::IsCurrent() const {
  return context_ && sdl_->GL_GetCurrentContext() == static_cast<SDL_GLContext>(context_);
}

Status SdlWindowContext::MakeCurrent() {
  if (!window_ || !context_) return Fail("the window's graphics context is gone");
  if (sdl_->GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)) != 0)
    return Fail(fmt::format("the window's graphics context is lost: {}", sdl_->GetError()));
  madeCurrent() = this;
  return Ok();
}

// Maps window coordinates (origin top left) to screen pixels (origin bottom left). With an 800x600
// window, a 1600x1200 drawable and a 1600x900 screen, scale is 1 and the bars are 150 high. The
// point (400, 100) becomes drawable pixel (800, 200), which is 50 below the screen's top, so the
// result is (800, 850).
Vector2 SdlWindowContext::toScreen(float windowX, float windowY) const {
  auto* window = static_cast<SDL_Window*>(window_);
  int ww = 1, wh = 1, dw = 1, dh = 1;
  sdl_->GetWindowSize(window, &ww, &wh);
  sdl_->GL_GetDrawableSize(window, &dw, &dh);
  // Keeps the divisions below defined if SDL reports a zero size.
  ww = std::max(ww, 1), wh = std::max(wh, 1), dw = std::max(dw, 1), dh = std::max(dh, 1);
  // The same letterbox as GraphicsDevice::Present, undone.
  double px = windowX * dw / ww, py = windowY * dh / wh;
  double scale = std::min(static_cast<double>(dw) / screenWidth_, static_cast<double>(dh) / screenHeight_);
  double ox = (dw - screenWidth_ * scale) / 2, oy = (dh - screenHeight_ * scale) / 2;
  // A point in the letterbox bars lands on the nearest screen edge.
  double x = std::clamp((px - ox) / scale, 0.0, static_cast<double>(screenWidth_));
  double yFromTop = std::clamp((py - oy) / scale, 0.0, static_cast<double>(screenHeight_));
  return {static_cast<float>(x), static_cast<float>(screenHeight_ - yFromTop)};
}

// Gives each SDL finger id a small index that stays the same until it lifts; -1 marks a free slot.
// If ids 70 and 71 hold slots 0 and 1 and 70 lifts, a new id 72 takes slot 0 while 71 keeps 1.
// Lifting an unknown id returns -1, and the caller drops that event.
int SdlWindowContext::fingerSlot(long long sdlFinger, bool lifting) {
  for (std::size_t i = 0; i < fingers_.size(); ++i)
    if (fingers_[i] == sdlFinger) {
      if (lifting) fingers_[i] = -1;
      return static_cast<int>(i);
    }
  if (lifting) return -1;
  auto free = std::find(fingers_.begin(), fingers_.end(), -1LL);
  if (free == fingers_.end()) free = fingers_.insert(fingers_.end(), sdlFinger);
  *free = sdlFinger;
  return static_cast<int>(free - fingers_.begin());
}

// Returns true when the event was a pointer event, even if nothing was added to `out`, so
// PollEvents looks no further at it.
bool SdlWindowContext::readPointer(const SDL_Event& e, std::vector<InputEvent>& out) {
  using Type = InputEvent::Type;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // SDL's copy of a finger
      out.push_back(InputEvent::Mouse(Type::Move, 0, toScreen(e.motion.x, e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      // Left is 0, right is 1, and the middle and any extra buttons all become 2.
      int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      Type type = e.type == SDL_MOUSEBUTTONDOWN ? Type::Down : Type::Up;
      out.push_back(InputEvent::Mouse(type, button, toScreen(e.button.x, e.button.y)));
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      // SDL negates the wheel values when the direction is flipped; the sign undoes that.
      float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      out.push_back({Type::Scroll, InputEvent::Source::Mouse, 0,
                     {sign * static_cast<float>(e.wheel.x), sign * static_cast<float>(e.wheel.y)}});
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int ww = 1, wh = 1;
      sdl_->GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
      // SDL gives finger positions as fractions of the window, so they are scaled to window
      // coordinates first, the unit toScreen expects.
      Vector2 at = toScreen(e.tfinger.x * ww, e.tfinger.y * wh);
      Type type = e.type == SDL_FINGERDOWN ? Type::Down : e.type == SDL_FINGERUP ? Type::Up : Type::Move;
      int finger = fingerSlot(static_cast<long long>(e.tfinger.fingerId), type == Type::Up);
      if (finger >= 0) out.push_back(InputEvent::Finger(type, finger, at));
      return true;
    }
    default:
      return false;
  }
}

SdlWindowContext::Events SdlWindowContext::PollEvents() {
  Events events;
  SDL_Event e;
  // Several focus or pause changes in one poll collapse into the last one, while closed stays set
  // once seen.
  while (sdl_->PollEvent(&e)) {
    if (e.type == SDL_QUIT) events.closed = true;
    if (readPointer(e, events.pointer)) continue;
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

void SdlWindowContext::Present() { sdl_->GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

// Measured in pixels, which can exceed the window size on high-DPI displays.
int SdlWindowContext::drawableWidth() const {
  int w = 0, h = 0;
  sdl_->GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return w;
}

int SdlWindowContext::drawableHeight() const {
  int w = 0, h = 0;
  sdl_->GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return h;
}

}  // namespace engine
