// SDL2 is opened when a window or a sound card is first asked for, not when the player starts:
// the display and sound-server libraries it pulls in are about a third of everything a headless
// run would otherwise map and link before its first line runs.
#pragma once

#include <SDL.h>

#include <string>

namespace engine {

// The SDL functions the engine calls, resolved from the shared library.
struct SdlLibrary {
  decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&::SDL_GetError) GetError = nullptr;
  decltype(&::SDL_GetCurrentVideoDriver) GetCurrentVideoDriver = nullptr;
  decltype(&::SDL_GetDisplayUsableBounds) GetDisplayUsableBounds = nullptr;
  decltype(&::SDL_CreateWindow) CreateWindow = nullptr;
  decltype(&::SDL_DestroyWindow) DestroyWindow = nullptr;
  decltype(&::SDL_GetWindowSize) GetWindowSize = nullptr;
  decltype(&::SDL_PollEvent) PollEvent = nullptr;
  decltype(&::SDL_GL_SetAttribute) GL_SetAttribute = nullptr;
  decltype(&::SDL_GL_CreateContext) GL_CreateContext = nullptr;
  decltype(&::SDL_GL_DeleteContext) GL_DeleteContext = nullptr;
  decltype(&::SDL_GL_SetSwapInterval) GL_SetSwapInterval = nullptr;
  decltype(&::SDL_GL_GetCurrentContext) GL_GetCurrentContext = nullptr;
  decltype(&::SDL_GL_MakeCurrent) GL_MakeCurrent = nullptr;
  decltype(&::SDL_GL_GetDrawableSize) GL_GetDrawableSize = nullptr;
  decltype(&::SDL_GL_SwapWindow) GL_SwapWindow = nullptr;
  decltype(&::SDL_GetNumAudioDevices) GetNumAudioDevices = nullptr;
  decltype(&::SDL_GetCurrentAudioDriver) GetCurrentAudioDriver = nullptr;
  decltype(&::SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&::SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
  decltype(&::SDL_LockAudioDevice) LockAudioDevice = nullptr;
  decltype(&::SDL_UnlockAudioDevice) UnlockAudioDevice = nullptr;
  decltype(&::SDL_PauseAudioDevice) PauseAudioDevice = nullptr;

  // Opened on the first call and kept for the process (SDL itself is process-wide); null when the
  // library or one of its functions is missing, with the reason in `error`.
  static const SdlLibrary* Get(std::string* error);
};

}  // namespace engine
