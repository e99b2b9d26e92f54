// Decoded sound: interleaved float samples at the clip's own rate. Clips are shared assets; the
// mixer plays a copy converted to the device's format, made once per rate and kept with the clip.
//
// Decoding goes through libsndfile (WAV, OGG/Vorbis, FLAC, MP3 and whatever else the installed
// library reads). Corrupt or unsupported bytes give no clip; the loaders log an error naming the
// source and the library's message.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Result.h"

namespace engine {

class AudioClip : public Asset {
 public:
  // Refused rather than allocated: more samples than this (all channels) in one clip.
  static constexpr std::int64_t kMaxSamples = std::int64_t{1} << 28;  // 1 GiB of floats

  // `samples` holds frames × channels interleaved values. Null for a rate outside kMinClipRate to
  // kMaxClipRate.
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                           int frequency);
  // The reason on failure is "<source>: <library message>".
  static Result<std::shared_ptr<AudioClip>> Decode(std::span<const std::uint8_t> bytes,
                                                   const std::string& source);
  // Decode, logging the failure; null then.
  static std::shared_ptr<AudioClip> Load(std::span<const std::uint8_t> bytes, const std::string& source);
  static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& path);
  // A built-in resource by name: <package>/Resources/<name> with or without an audio file extension.
  // Null, without a log line, when there is none. The same resource gives the same clip while it is held.
  static std::shared_ptr<AudioClip> LoadResource(const std::string& name);

  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  std::int64_t samples() const { return frames_; }  // per channel
  double length() const { return frequency_ > 0 ? static_cast<double>(frames_) / frequency_ : 0.0; }
  const std::vector<float>& data() const { return *data_; }

  // Stereo at `rate`, for the mixer. Null (with an error logged) when the conversion fails.
  std::shared_ptr<const std::vector<float>> MixData(int rate) const;

 private:
  AudioClip() = default;

  std::shared_ptr<const std::vector<float>> data_;
  int channels_ = 1;
  int frequency_ = 44100;
  std::int64_t frames_ = 0;
  mutable int mixRate_ = 0;
  mutable std::shared_ptr<const std::vector<float>> mixData_;
};

}  // namespace engine
