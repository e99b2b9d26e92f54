/*
 * Checks a clip's header numbers, lays its samples out as stereo pairs and, when the rates differ,
 * converts them in a single libsamplerate call. Channel mapping comes first, so the converter sees
 * two channels whatever the clip had. Sizes are estimated in double, so a huge frame count is
 * refused instead of overflowing an integer.
 */
#include "engine/audio/ClipResampler.h"

#include <fmt/format.h>
#include <samplerate.h>

#include <algorithm>

namespace engine {

namespace {

std::vector<float> ToStereo(const float* samples, std::int64_t frames, int channels) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  for (std::int64_t i = 0; i < frames; ++i) {
    const float* in = samples + i * channels;
    out[2 * i] = in[0];
    out[2 * i + 1] = channels > 1 ? in[1] : in[0];
  }
  return out;
}

}  // namespace

Result<std::vector<float>> ResampleToStereo(const float* samples, std::int64_t frames, int channels,
                                            int fromRate, int toRate) {
  if (channels < 1 || fromRate < 1 || toRate < 1 || frames < 0)
    return Fail(fmt::format("cannot resample {} channels from {} Hz to {} Hz", channels, fromRate, toRate));
  if (fromRate < kMinClipRate || fromRate > kMaxClipRate)
    return Fail(fmt::format("a clip rate of {} Hz is outside {} to {} Hz", fromRate, kMinClipRate, kMaxClipRate));
  const double ratio = static_cast<double>(toRate) / fromRate;
  const double outFrames = static_cast<double>(frames) * ratio;
  // Takes the longer of source and result, as both get a stereo buffer; the 128 covers the 64
  // spare frames added below.
  if (std::max(outFrames, static_cast<double>(frames)) * 2 + 128 > static_cast<double>(kMaxMixSamples))
    return Fail(fmt::format("{} frames at {} Hz are too long to play at {} Hz", frames, fromRate, toRate));
  std::vector<float> stereo = ToStereo(samples, frames, channels);
  if (fromRate == toRate || frames == 0) return stereo;
  // The spare frames absorb truncation and converter rounding: 100 frames from 44100 to 48000 Hz
  // come to 108.8, so there is room for 172.
  std::vector<float> out((static_cast<std::size_t>(outFrames) + 64) * 2, 0.0f);
  SRC_DATA data{};
  data.data_in = stereo.data();
  data.input_frames = static_cast<long>(frames);
  data.data_out = out.data();
  data.output_frames = static_cast<long>(out.size() / 2);
  data.src_ratio = ratio;
  if (int error = src_simple(&data, SRC_SINC_FASTEST, 2); error != 0)
    return Fail(
        fmt::format("resampling from {} Hz to {} Hz failed: {}", fromRate, toRate, src_strerror(error)));
  // Trims the buffer to the frames really produced.
  out.resize(static_cast<std::size_t>(data.output_frames_gen) * 2);
  return out;
}

}  // namespace engine
