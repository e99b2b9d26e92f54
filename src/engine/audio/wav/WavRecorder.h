// Writes the final mix to a WAV file (16-bit PCM). The audio thread only copies frames into a
// lock-free ring; a writer thread empties it into the file, so a slow disk never stalls the mix.
// Frames the ring cannot take are counted and reported when the file is closed.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Result.h"

typedef struct sf_private_tag SNDFILE;

namespace engine {

class WavRecorder {
 public:
  static Result<std::unique_ptr<WavRecorder>> Open(const std::string& path, int sampleRate);
  ~WavRecorder();

  // Audio thread: appends interleaved stereo frames.
  void Push(const float* frames, int count);
  // Main thread: writes what is left and closes the file; the error names the path.
  [[nodiscard]] Status Close();

  const std::string& path() const { return path_; }
  std::int64_t droppedFrames() const { return dropped_.load(); }

 private:
  WavRecorder() = default;
  void drain();
  void run();

  std::string path_;
  SNDFILE* file_ = nullptr;
  std::vector<float> ring_;  // a power of two long
  alignas(64) std::atomic<std::size_t> write_{0};
  alignas(64) std::atomic<std::size_t> read_{0};
  std::atomic<std::int64_t> dropped_{0};
  std::atomic<bool> stop_{false};
  std::thread writer_;
  std::string writeError_;
  std::vector<float> pending_;
};

}  // namespace engine
