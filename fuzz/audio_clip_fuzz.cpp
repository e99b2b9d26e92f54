// Sound decoding (every format the installed libsndfile reads) into an audio clip, and the clip's
// conversion to the mixer's format.
#include "FuzzSupport.h"
#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  auto clip = engine::AudioClip::Decode(std::span<const std::uint8_t>(data, size), "fuzz");
  if (!clip) return 0;
  const auto& c = **clip;
  if (c.channels() < 1 || static_cast<std::int64_t>(c.data().size()) != c.samples() * c.channels())
    __builtin_trap();
  // Short clips only: the resampler's cost grows with the length, not with the input's oddity.
  if (c.samples() < 48000) {
    auto mixed = c.MixData(48000);
    if (mixed && mixed->size() % 2 != 0) __builtin_trap();
  }
  return 0;
}
