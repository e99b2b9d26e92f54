// Brings a clip's samples into the mixer's format: interleaved stereo float at the device rate.
// libsamplerate does the rate conversion (band-limited sinc, once per clip and rate, on the main
// thread), so the audio thread only sums ready buffers and interpolates for pitch.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// Clip rates outside these are refused: a 1 Hz header would turn a small clip into gigabytes.
constexpr int kMinClipRate = 4000;
constexpr int kMaxClipRate = 384000;
// The most samples (both channels) a converted clip may hold; longer ones are refused unallocated.
constexpr std::int64_t kMaxMixSamples = std::int64_t{1} << 28;

// `frames` frames of `channels` interleaved samples at `fromRate`. Mono is copied to both sides;
// of more than two channels the first two are kept. Fails, before allocating, for a rate outside
// the clip bounds or a result longer than kMaxMixSamples.
Result<std::vector<float>> ResampleToStereo(const float* samples, std::int64_t frames, int channels,
                                            int fromRate, int toRate);

}  // namespace engine
