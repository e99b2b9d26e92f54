// Sound files for audio tests, written and read with libsndfile: encode samples as WAV, OGG or
// FLAC, and read a recorded WAV back as floats.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

// `seconds` of a sine of `amplitude` at `hz` (0 Hz: a constant level).
inline std::vector<float> Tone(double seconds, int rate, int channels, float amplitude, double hz = 0) {
  const auto frames = static_cast<std::size_t>(seconds * rate);
  std::vector<float> out(frames * channels);
  for (std::size_t i = 0; i < frames; ++i) {
    const float v = hz == 0 ? amplitude : amplitude * static_cast<float>(std::sin(2 * M_PI * hz * i / rate));
    for (int c = 0; c < channels; ++c) out[i * channels + c] = v;
  }
  return out;
}

// format: SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_OGG | SF_FORMAT_VORBIS, SF_FORMAT_FLAC |
// SF_FORMAT_PCM_16
inline bool WriteSound(const std::string& path, const std::vector<float>& samples, int rate, int channels,
                       int format) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  const sf_count_t frames = static_cast<sf_count_t>(samples.size() / channels);
  const bool ok = sf_writef_float(f, samples.data(), frames) == frames;
  return sf_close(f) == 0 && ok;
}

inline std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Recording {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved
  std::size_t frames() const { return channels ? samples.size() / channels : 0; }
  // Largest magnitude of the left channel within [from, to) seconds.
  float Peak(double from, double to) const {
    float peak = 0;
    for (auto i = static_cast<std::size_t>(from * rate);
         i < frames() && i < static_cast<std::size_t>(to * rate); ++i)
      peak = std::max(peak, std::fabs(samples[i * channels]));
    return peak;
  }
  // Root mean square of the left channel within [from, to) seconds.
  float Rms(double from, double to) const {
    double sum = 0;
    std::size_t n = 0;
    for (auto i = static_cast<std::size_t>(from * rate);
         i < frames() && i < static_cast<std::size_t>(to * rate); ++i, ++n)
      sum += samples[i * channels] * samples[i * channels];
    return n ? static_cast<float>(std::sqrt(sum / n)) : 0.0f;
  }
};

inline Recording ReadRecording(const std::string& path) {
  Recording r;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return r;
  r.rate = info.samplerate;
  r.channels = info.channels;
  r.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(f, r.samples.data(), info.frames);
  sf_close(f);
  return r;
}

}  // namespace testing_support
