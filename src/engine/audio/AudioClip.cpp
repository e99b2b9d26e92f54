/*
 * Turns encoded bytes into float samples, and those into the stereo buffer the mixer plays.
 * LoadFile and Load lead to Decode, which runs libsndfile over a block of memory and ends in
 * Create, where a clip gets its samples. Decode reports failure as a Result; the loaders above it
 * turn that into a log line and null. The samples stay fixed after Create, while MixData keeps one
 * converted copy beside them.
 */
#include "engine/audio/AudioClip.h"

#include <fmt/format.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/audio/ClipResampler.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/scene/PackageResources.h"

namespace engine {

namespace {

// libsndfile reads from memory through these.
struct MemoryReader {
  // Not owned: the caller's bytes must stay in place until the file is closed.
  std::span<const std::uint8_t> bytes;
  sf_count_t position = 0;
};

sf_count_t ReaderLength(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryReader*>(user)->bytes.size());
}

sf_count_t ReaderSeek(sf_count_t offset, int whence, void* user) {
  auto* r = static_cast<MemoryReader*>(user);
  // Anything other than SEEK_SET or SEEK_CUR counts from the end: with 100 bytes, offset -10 gives
  // 90. Position 100 is allowed, 101 is refused and leaves the position as it was.
  sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? r->position : ReaderLength(user);
  sf_count_t target = base + offset;
  if (target < 0 || target > ReaderLength(user)) return -1;
  r->position = target;
  return r->position;
}

sf_count_t ReaderRead(void* out, sf_count_t count, void* user) {
  auto* r = static_cast<MemoryReader*>(user);
  // A read near the end is cut short: at position 90 of 100, a request for 16 gives 10 and the
  // next gives 0.
  sf_count_t n = std::clamp<sf_count_t>(ReaderLength(user) - r->position, 0, count);
  if (n > 0) std::memcpy(out, r->bytes.data() + r->position, static_cast<std::size_t>(n));
  r->position += n;
  return n;
}

// Files are opened for reading only; this fills the write slot of the callback table.
sf_count_t ReaderWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t ReaderTell(void* user) { return static_cast<MemoryReader*>(user)->position; }

// The empty entry covers names that already carry their extension.
constexpr const char* kResourceExtensions[] = {"", ".wav", ".ogg", ".flac", ".mp3"};

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
  // The channel check also protects the division below.
  if (channels < 1 || frequency < kMinClipRate || frequency > kMaxClipRate) return nullptr;
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->setName(std::move(name));
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->frames_ = static_cast<std::int64_t>(samples.size()) / channels;
  // Drops an incomplete last frame: 7 values in stereo make 3 frames, and 6 values are kept.
  samples.resize(static_cast<std::size_t>(clip->frames_ * channels));
  clip->data_ = std::make_shared<const std::vector<float>>(std::move(samples));
  return clip;
}

Result<std::shared_ptr<AudioClip>> AudioClip::Decode(std::span<const std::uint8_t> bytes,
                                                     const std::string& source) {
  MemoryReader reader{bytes};
  SF_VIRTUAL_IO io{ReaderLength, ReaderSeek, ReaderRead, ReaderWrite, ReaderTell};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &reader);
  // There is no handle to ask after a failed open, so the library's message is fetched with null.
  if (!file) return Fail(fmt::format("{}: {}", source, sf_strerror(nullptr)));
  // Closes the file on every return below. It is declared after the reader and so destroyed before
  // it, while the callbacks still have their data.
  struct Closer {
    SNDFILE* f;
    ~Closer() { sf_close(f); }
  } closer{file};
  if (info.channels < 1 || info.channels > 64 || info.samplerate < kMinClipRate || info.samplerate > kMaxClipRate)
    return Fail(
        fmt::format("{}: unusable format ({} channels at {} Hz)", source, info.channels, info.samplerate));
  // Dividing the limit avoids overflow from a huge declared length; in stereo the limit is
  // 134217728 frames. The channel check above must come first, or this could divide by zero.
  if (info.frames > kMaxSamples / info.channels)
    return Fail(fmt::format("{}: {} frames is more than a clip may hold", source, info.frames));

  // The declared length is a hint only: a damaged file may end early or run on.
  std::vector<float> samples;
  // A header may lie about its length; the reservation stays modest and the rest grows with the data.
  constexpr sf_count_t kReserveLimit = sf_count_t{1} << 24;
  if (info.frames > 0)
    samples.reserve(static_cast<std::size_t>(std::min(info.frames * info.channels, kReserveLimit)));
  constexpr sf_count_t kChunkFrames = 16384;
  std::vector<float> chunk(static_cast<std::size_t>(kChunkFrames * info.channels));
  for (;;) {
    sf_count_t got = sf_readf_float(file, chunk.data(), kChunkFrames);
    if (got <= 0) break;
    // Counts what was really decoded, since the check above saw only the declared length.
    if (static_cast<std::int64_t>(samples.size()) + got * info.channels > kMaxSamples)
      return Fail(fmt::format("{}: the decoded clip is longer than a clip may be", source));
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
  }
  // The loop ends the same way for end of data and for a decoder error; only this tells them
  // apart. On an error the samples read so far are discarded.
  if (int error = sf_error(file); error != SF_ERR_NO_ERROR)
    return Fail(fmt::format("{}: {}", source, sf_strerror(file)));
  // A file that declares no frames and has none still gives a clip, of length zero.
  if (samples.empty() && info.frames > 0) return Fail(fmt::format("{}: no samples could be decoded", source));
  // Channels and rate were checked above against Create's own limits, so it does not return null
  // here.
  return Create(source, std::move(samples), info.channels, info.samplerate);
}

std::shared_ptr<AudioClip> AudioClip::Load(std::span<const std::uint8_t> bytes, const std::string& source) {
  auto clip = Decode(bytes, source);
  if (!clip) {
    Log::Error(fmt::format("AudioClip: cannot decode {}", clip.error()));
    return nullptr;
  }
  return std::move(*clip);
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) {
    Log::Error(fmt::format("AudioClip: cannot read {}: {}", path.string(), bytes.error()));
    return nullptr;
  }
  auto clip =
      Load(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), path.string());
  // The full path served the error texts; "sounds/hit.wav" ends up named "hit".
  if (clip) clip->setName(path.stem().string());
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadResource(const std::string& name) {
  return LoadPackageResource<AudioClip>(name, kResourceExtensions, [](const std::filesystem::path& path) {
    return LoadFile(path);
  });
}

std::shared_ptr<const std::vector<float>> AudioClip::MixData(int rate) const {
  // Only the last rate is kept. Asking for another replaces it, and voices still playing the old
  // buffer keep it alive through their own pointer. The cache has no lock, so calls must not
  // overlap.
  if (mixData_ && mixRate_ == rate) return mixData_;
  auto converted = ResampleToStereo(data_->data(), frames_, channels_, frequency_, rate);
  if (!converted) {
    Log::Error(fmt::format("AudioClip: {}: {}", name(), converted.error()));
    return nullptr;
  }
  mixRate_ = rate;
  mixData_ = std::make_shared<const std::vector<float>>(std::move(*converted));
  return mixData_;
}

}  // namespace engine
