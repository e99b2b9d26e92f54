/*
 * Plays a renderer's mix through SDL's default output. Open starts the audio subsystem and creates
 * a paused device, Start attaches the renderer and unpauses, and SDL then calls Callback for each
 * buffer. The renderer pointer is shared with that callback, so it changes only under the device
 * lock.
 */
#include "engine/audio/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <fmt/format.h>

#include <cstring>

#include "engine/sdl/SdlLibrary.h"

namespace engine {

Result<std::unique_ptr<SdlAudioDevice>> SdlAudioDevice::Open(int preferredRate) {
  std::string missing;
  const SdlLibrary* sdl = SdlLibrary::Get(&missing);
  if (!sdl) return Fail("SDL audio: " + missing);
  if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(fmt::format("SDL audio: {}", sdl->GetError()));
  // Opening the default device of a driver that lists none only fails, and noisily (ALSA writes to stderr).
  if (sdl->GetNumAudioDevices(0) == 0) {
    // Copied first, because the name belongs to the driver that the next call may shut down.
    std::string driver = sdl->GetCurrentAudioDriver() ? sdl->GetCurrentAudioDriver() : "none";
    sdl->QuitSubSystem(SDL_INIT_AUDIO);
    return Fail(fmt::format("SDL audio: the {} driver lists no output device", driver));
  }
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
  device->sdl_ = sdl;
  SDL_AudioSpec want{};
  want.freq = preferredRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioDevice::Callback;
  // The callback keeps this raw address; moving the unique_ptr to the caller leaves the object
  // where it is.
  want.userdata = device.get();
  SDL_AudioSpec have{};
  // The card's own rate saves SDL a conversion; format and channels stay ours (SDL converts).
  SDL_AudioDeviceID id = sdl->OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  // device_ is still 0 here, so the destructor does nothing and the subsystem is released exactly
  // once.
  if (id == 0) {
    std::string reason = sdl->GetError();
    sdl->QuitSubSystem(SDL_INIT_AUDIO);
    return Fail(fmt::format("SDL audio: {}", reason));
  }
  device->device_ = id;
  // May differ from preferredRate, so callers must mix at sampleRate().
  device->rate_ = have.freq;
  return device;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_ == 0) return;
  sdl_->CloseAudioDevice(device_);
  sdl_->QuitSubSystem(SDL_INIT_AUDIO);
}

Status SdlAudioDevice::Start(AudioRenderer& renderer) {
  sdl_->LockAudioDevice(device_);
  renderer_ = &renderer;
  sdl_->UnlockAudioDevice(device_);
  sdl_->PauseAudioDevice(device_, 0);
  return Ok();
}

void SdlAudioDevice::Stop() {
  if (device_ == 0) return;
  sdl_->PauseAudioDevice(device_, 1);
  // Waits out a callback in progress; once Stop returns, the renderer is no longer used.
  sdl_->LockAudioDevice(device_);
  renderer_ = nullptr;
  sdl_->UnlockAudioDevice(device_);
}

void SdlAudioDevice::Callback(void* user, std::uint8_t* stream, int length) {
  auto* self = static_cast<SdlAudioDevice*>(user);
  // A stereo float frame takes 8 bytes, so 8192 bytes make 1024 frames.
  const int frames = length / static_cast<int>(2 * sizeof(float));
  if (!self->renderer_) {
    std::memset(stream, 0, static_cast<std::size_t>(length));
    return;
  }
  self->renderer_->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
