// A window with a GLES 3 context through SDL2. The window is scaled to fit the desktop and keeps
// the aspect of the screen it shows; its events are read by the player, not here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/render/GraphicsContext.h"

union SDL_Event;

namespace engine {

struct SdlLibrary;

class SdlWindowContext : public GraphicsContext {
 public:
  ~SdlWindowContext() override;
  // Fails cleanly (no display, no GLES 3) without leaving SDL initialised.
  static Result<std::unique_ptr<GraphicsContext>> Create(const std::string& title, int screenWidth,
                                                         int screenHeight);

  // What happened to the window since the last poll.
  struct Events {
    bool closed = false;
    int focus = -1;  // 1 gained, 0 lost, -1 unchanged
    int pause = -1;  // 1 minimised, 0 restored, -1 unchanged
    // Mouse and finger events in screen pixels (bottom left origin) of the picture the window shows.
    std::vector<InputEvent> pointer;
  };
  Events PollEvents();

  Status MakeCurrent() override;
  bool IsCurrent() const override;
  void Present() override;
  int drawableWidth() const override;
  int drawableHeight() const override;
  bool hasWindow() const override { return true; }
  std::string description() const override { return "SDL2 window"; }

 private:
  SdlWindowContext() = default;
  Vector2 toScreen(float windowX, float windowY) const;
  int fingerSlot(long long sdlFinger, bool lifting);
  // True when the event was a mouse or finger event (and went into `out`).
  bool readPointer(const SDL_Event& e, std::vector<InputEvent>& out);

  const SdlLibrary* sdl_ = nullptr;
  void* window_ = nullptr;
  void* context_ = nullptr;
  int screenWidth_ = 1;
  int screenHeight_ = 1;
  std::vector<long long> fingers_;  // SDL finger ids by our finger id; -1 marks a free id
};

}  // namespace engine
