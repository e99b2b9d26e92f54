/*
 * Loads SDL2 at run time and hands out one process-wide table of its functions. The table is all
 * or nothing: if the library or a symbol is missing, its pointers stay or become null and a
 * message is kept instead. Get tells the two outcomes apart by looking at a single pointer.
 */
#include "engine/sdl/SdlLibrary.h"

#include <dlfcn.h>


namespace engine {
namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

struct Loaded {
  SdlLibrary functions;
  std::string error;
};

// The type is deduced from the slot, so the cast follows the SDL header's own declaration. On
// failure the slot is null and the error names the symbol.
template <class Function>
bool resolve(void* library, const char* name, Function& slot, std::string& error) {
  slot = reinterpret_cast<Function>(::dlsym(library, name));
  if (!slot) error = std::string(kLibrary) + " has no " + name;
  return slot != nullptr;
}

Loaded open() {
  Loaded loaded;
  // Never closed: SDL's own threads and atexit work may still run in it until the process ends.
  void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    // Read once into a variable, because dlerror clears its message when called and may return
    // null.
    const char* why = ::dlerror();
    loaded.error = std::string("cannot load ") + kLibrary + ": " + (why ? why : "unknown reason");
    return loaded;
  }
  SdlLibrary& f = loaded.functions;
  std::string& e = loaded.error;
  // The chain stops at the first missing symbol, so the error names that one.
  bool all = resolve(library, "SDL_InitSubSystem", f.InitSubSystem, e) &&
             resolve(library, "SDL_QuitSubSystem", f.QuitSubSystem, e) &&
             resolve(library, "SDL_GetError", f.GetError, e) &&
             resolve(library, "SDL_GetCurrentVideoDriver", f.GetCurrentVideoDriver, e) &&
             resolve(library, "SDL_GetDisplayUsableBounds", f.GetDisplayUsableBounds, e) &&
             resolve(library, "SDL_CreateWindow", f.CreateWindow, e) &&
             resolve(library, "SDL_DestroyWindow", f.DestroyWindow, e) &&
             resolve(library, "SDL_GetWindowSize", f.GetWindowSize, e) &&
             resolve(library, "SDL_PollEvent", f.PollEvent, e) &&
             resolve(library, "SDL_GL_SetAttribute", f.GL_SetAttribute, e) &&
             resolve(library, "SDL_GL_CreateContext", f.GL_CreateContext, e) &&
             resolve(library, "SDL_GL_DeleteContext", f.GL_DeleteContext, e) &&
             resolve(library, "SDL_GL_SetSwapInterval", f.GL_SetSwapInterval, e) &&
             resolve(library, "SDL_GL_GetCurrentContext", f.GL_GetCurrentContext, e) &&
             resolve(library, "SDL_GL_MakeCurrent", f.GL_MakeCurrent, e) &&
             resolve(library, "SDL_GL_GetDrawableSize", f.GL_GetDrawableSize, e) &&
             resolve(library, "SDL_GL_SwapWindow", f.GL_SwapWindow, e) &&
             resolve(library, "SDL_GetNumAudioDevices", f.GetNumAudioDevices, e) &&
             resolve(library, "SDL_GetCurrentAudioDriver", f.GetCurrentAudioDriver, e) &&
             resolve(library, "SDL_OpenAudioDevice", f.OpenAudioDevice, e) &&
             resolve(library, "SDL_CloseAudioDevice", f.CloseAudioDevice, e) &&
             resolve(library, "SDL_LockAudioDevice", f.LockAudioDevice, e) &&
             resolve(library, "SDL_UnlockAudioDevice", f.UnlockAudioDevice, e) &&
             resolve(library, "SDL_PauseAudioDevice", f.PauseAudioDevice, e);
  // Drops the pointers already resolved, since Get tests only InitSubSystem, which is resolved
  // first and would make a partial table look complete.
  if (!all) loaded.functions = {};
  return loaded;
}

}  // namespace

const SdlLibrary* SdlLibrary::Get(std::string* error) {
  // Initialised once even when threads race to the first call. A failure is kept as well, so later
  // calls report the same error without trying again.
  static const Loaded loaded = open();
  if (!loaded.functions.InitSubSystem) {
    if (error) *error = loaded.error;
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace engine
