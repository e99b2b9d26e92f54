// The window's pointer feed, with real clicks sent to the X server (run under xvfb-run; skipped
// without a display or without the X test extension's library).
#include "engine/render/sdl/SdlWindowContext.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The few X calls the test needs, looked up at run time so the build needs no X headers.
struct FakeX {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW);
  void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
  void* (*open)(const char*) = nullptr;
  int (*close)(void*) = nullptr;
  int (*flush)(void*) = nullptr;
  int (*motion)(void*, int, int, int, unsigned long) = nullptr;
  int (*button)(void*, unsigned, int, unsigned long) = nullptr;
  void* display = nullptr;

  FakeX() {
    if (!x11 || !xtst) return;
    open = reinterpret_cast<decltype(open)>(dlsym(x11, "XOpenDisplay"));
    close = reinterpret_cast<decltype(close)>(dlsym(x11, "XCloseDisplay"));
    flush = reinterpret_cast<decltype(flush)>(dlsym(x11, "XFlush"));
    motion = reinterpret_cast<decltype(motion)>(dlsym(xtst, "XTestFakeMotionEvent"));
    button = reinterpret_cast<decltype(button)>(dlsym(xtst, "XTestFakeButtonEvent"));
    if (open && close && flush && motion && button) display = open(nullptr);
  }
  ~FakeX() {
    if (display) close(display);
  }
  void click(int x, int y) {
    motion(display, -1, x, y, 0);
    button(display, 1, 1, 0);
    button(display, 1, 0, 0);
    flush(display);
  }
};

TEST(SdlWindowContext, RealClicksArriveAsMouseEventsInScreenPixels) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run)";
  FakeX x;
  if (!x.display) GTEST_SKIP() << "no X test extension library";
  auto created = engine::SdlWindowContext::Create("input test", 200, 400);
  if (!created) GTEST_SKIP() << created.error();
  auto* window = static_cast<engine::SdlWindowContext*>(created->get());
  SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
  ASSERT_NE(sdlWindow, nullptr);
  int wx = 0, wy = 0, ww = 0, wh = 0;
  for (int i = 0; i < 50; ++i) {  // let the window map
    window->PollEvents();
    SDL_Delay(10);
  }
  SDL_GetWindowPosition(sdlWindow, &wx, &wy);
  SDL_GetWindowSize(sdlWindow, &ww, &wh);
  // A quarter across and a quarter down the window: screen (50, 300) with y from the bottom.
  x.click(wx + ww / 4, wy + wh / 4);
  std::vector<engine::InputEvent> events;
  for (int i = 0; i < 100 && events.size() < 2; ++i) {
    for (const auto& e : window->PollEvents().pointer)
      if (e.type != engine::InputEvent::Type::Move) events.push_back(e);
    SDL_Delay(10);
  }
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, engine::InputEvent::Type::Down);
  EXPECT_EQ(events[1].type, engine::InputEvent::Type::Up);
  EXPECT_EQ(events[0].source, engine::InputEvent::Source::Mouse);
  EXPECT_EQ(events[0].id, 0);
  EXPECT_NEAR(events[0].position.x, 50, 2);
  EXPECT_NEAR(events[0].position.y, 300, 2);
}

}  // namespace
