/*
 * Moves audio from one pushing thread to a file through a ring buffer and a writer thread. Push
 * advances write_ and drain advances read_; both count samples and keep growing, so w - r is the
 * fill level and masking turns a count into a slot. Close stops and joins the writer, then drains
 * once more itself, so there is one reader at a time.
 */
#include "engine/audio/wav/WavRecorder.h"

#include <fmt/format.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace engine {

namespace {
constexpr int kChannels = 2;
// About 10 seconds of 48 kHz stereo: room for a main thread that stalls the writer's disk.
constexpr std::size_t kRingSamples = std::size_t{1} << 20;
}  // namespace

Result<std::unique_ptr<WavRecorder>> WavRecorder::Open(const std::string& path, int sampleRate) {
  std::error_code ec;
  const auto folder = std::filesystem::path(path).parent_path();
  // The error code goes unread because a folder that could not be made shows up as a failed
  // sf_open.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = kChannels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return Fail(fmt::format("cannot record to {}: {}", path, sf_strerror(nullptr)));
  // Out-of-range floats become full scale instead of wrapping.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  std::unique_ptr<WavRecorder> recorder(new WavRecorder());
  recorder->path_ = path;
  recorder->file_ = file;
  recorder->ring_.assign(kRingSamples, 0.0f);
  // A drain takes at most one full ring, so this reserve keeps push_back from reallocating.
  recorder->pending_.reserve(kRingSamples);
  // Started last, since run uses the file and both buffers at once. The destructor joins the
  // thread through Close before the members go away.
  recorder->writer_ = std::thread([r = recorder.get()] { r->run(); });
  return recorder;
}

WavRecorder::~WavRecorder() { (void)Close(); }

void WavRecorder::Push(const float* frames, int count) {
  const std::size_t samples = static_cast<std::size_t>(count) * kChannels;
  const std::size_t w = write_.load(std::memory_order_relaxed);
  const std::size_t r = read_.load(std::memory_order_acquire);
  // A block that does not fit is dropped whole, so the ring holds only complete frames and left
  // and right cannot swap.
  if (ring_.size() - (w - r) < samples) {
    dropped_.fetch_add(count, std::memory_order_relaxed);
    return;
  }
  const std::size_t mask = ring_.size() - 1;
  // With w = 1048570 and 4 frames (8 samples), six land in slots 1048570 to 1048575 and two wrap
  // to slots 0 and 1.
  for (std::size_t i = 0; i < samples; ++i) ring_[(w + i) & mask] = frames[i];
  // The release pairs with the acquire in drain: a reader that sees the new count also sees the
  // samples.
  write_.store(w + samples, std::memory_order_release);
}

void WavRecorder::drain() {
  const std::size_t r = read_.load(std::memory_order_relaxed);
  const std::size_t w = write_.load(std::memory_order_acquire);
  if (w == r) return;
  const std::size_t mask = ring_.size() - 1;
  pending_.clear();
  for (std::size_t i = r; i != w; ++i) pending_.push_back(ring_[i & mask]);
  // Frees the slots before the file write, so Push has room while the disk is busy; pending_ holds
  // the copy.
  read_.store(w, std::memory_order_release);
  const auto frames = static_cast<sf_count_t>(pending_.size() / kChannels);
  if (writeError_.empty() && sf_writef_float(file_, pending_.data(), frames) != frames)
    writeError_ = sf_strerror(file_);
}

void WavRecorder::run() {
  while (!stop_.load(std::memory_order_relaxed)) {
    drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

Status WavRecorder::Close() {
  // A repeated call returns Ok, so a failure is reported only by the first Close.
  if (!file_) return Ok();
  stop_ = true;
  if (writer_.joinable()) writer_.join();
  // Picks up what arrived after the writer's last pass. Frames pushed later stay in the ring and
  // do not reach the file.
  drain();
  const int closed = sf_close(file_);
  file_ = nullptr;
  if (!writeError_.empty()) return Fail(fmt::format("recording to {} failed: {}", path_, writeError_));
  if (closed != 0) return Fail(fmt::format("recording to {} failed: {}", path_, sf_error_number(closed)));
  if (std::int64_t lost = dropped_.load(); lost > 0)
    return Fail(fmt::format("recording to {} lost {} frames: the writer fell behind", path_, lost));
  return Ok();
}

}  // namespace engine
