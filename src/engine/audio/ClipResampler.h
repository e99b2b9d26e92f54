// Brings a clip's samples into the mixer's format: interleaved stereo float at the device rate.
// libsamplerate does the rate conversion (band-limited sinc, once per clip and rate, on the main
// thread), so the audio thread only sums ready buffers and interpolates for pitch.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// `frames` frames of `channels` interleaved samples at `fromRate`. Mono is copied to both sides;
// of more than two channels the first two are kept.
Result<std::vector<float>> ResampleToStereo(const float* samples, std::int64_t frames, int channels,
                                            int fromRate, int toRate);

}  // namespace engine
