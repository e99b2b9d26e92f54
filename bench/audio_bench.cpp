// Sound costs measured against plain peers in the same run:
//   mixing 32 playing voices for 10 s of 48 kHz stereo  vs  a loop summing the same buffers with the
//     same volumes (the mixer must stay within 1.5x, with no allocation in its callback: operator new
//     is counted while the mixer runs and a count above 0 fails the benchmark)
//   decoding a 3-minute OGG clip                         vs  `sndfile-convert` of the same file to raw
//     PCM (within 1.2x; the peer's time includes starting the process)
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// The allocator is replaced as a pair (malloc/free), which GCC cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kRate = 48000;
constexpr int kVoices = 32;
constexpr int kFrames = kRate * 10;
constexpr int kBlock = 512;

// Interleaved stereo noise, one buffer per voice, from a fixed seed so that runs mix identical
// samples. Volumes climb from 0.3 to 0.92 and add up to 19.52; with samples within 0.05 the sum of
// all voices stays below 0.98, inside full scale.
struct Voices {
  std::vector<std::vector<float>> buffers;
  std::vector<float> volumes;
  Voices() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> sample(-0.05f, 0.05f);
    for (int v = 0; v < kVoices; ++v) {
      std::vector<float> b(static_cast<std::size_t>(kFrames) * 2);
      for (float& x : b) x = sample(random);
      buffers.push_back(std::move(b));
      volumes.push_back(0.3f + 0.02f * static_cast<float>(v));
    }
  }
};

// Built on the first call and kept until exit, so the raw sample pointers given to the mixer stay
// valid. Both mixing benchmarks call it before their loops, which keeps the generation out of the
// timing.
const Voices& voices() {
  static Voices v;
  return v;
}

void BM_Mixer_32Voices10s(benchmark::State& state) {
  const Voices& in = voices();
  std::vector<float> out(kBlock * 2);
  long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new mixer per iteration lets every voice start from its first frame again.
    auto mixer = std::make_unique<engine::AudioMixer>();
    for (int v = 0; v < kVoices; ++v) {
      engine::AudioCommand c;
      c.type = engine::AudioCommand::Start;
      c.voice = static_cast<std::uint16_t>(v);
      c.generation = 1;
      c.data = in.buffers[v].data();
      c.frames = kFrames;
      c.volume = in.volumes[v];
      mixer->Submit(c);
    }
    // Counting begins only after the mixer is built and the commands are submitted, so their
    // allocations are left out.
    g_allocations = 0;
    g_counting = true;
    state.ResumeTiming();
    // 480000 frames make 937 full blocks of 512 and a last one of 256, hence the min.
    for (int done = 0; done < kFrames; done += kBlock) {
      mixer->Mix(out.data(), std::min(kBlock, kFrames - done));
      benchmark::DoNotOptimize(out.data());
    }
    state.PauseTiming();
    g_counting = false;
    // The tally is reset in each iteration, so the sum over iterations counts nothing twice.
    allocations += g_allocations.load();
    state.ResumeTiming();
  }
  state.counters["allocations"] = static_cast<double>(allocations);
  if (allocations > 0) state.SkipWithError("the mixer allocated in its callback");
}
BENCHMARK(BM_Mixer_32Voices10s)->Unit(benchmark::kMillisecond);

void BM_Peer_PlainSum32Voices10s(benchmark::State& state) {
  const Voices& in = voices();
  std::vector<float> out(kBlock * 2);
  for (auto _ : state) {
    for (int done = 0; done < kFrames; done += kBlock) {
      // Counts floats, not frames: the last block of 256 frames gives 512.
      const int n = std::min(kBlock, kFrames - done) * 2;
      std::fill(out.begin(), out.begin() + n, 0.0f);
      for (int v = 0; v < kVoices; ++v) {
        const float* b = in.buffers[v].data() + static_cast<std::size_t>(done) * 2;
        const float g = in.volumes[v];
        for (int k = 0; k < n; ++k) out[k] += b[k] * g;
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
}
BENCHMARK(BM_Peer_PlainSum32Voices10s)->Unit(benchmark::kMillisecond);

// Three minutes of stereo music-like sound at 44.1 kHz, encoded once per run.
const std::string& oggFile() {
  // Encoded on the first call only; the process id in the name keeps parallel runs apart.
  static const std::string path = [] {
    std::string p =
        (std::filesystem::temp_directory_path() / ("sprout-bench-3min-" + std::to_string(getpid()) + ".ogg"))
            .string();
    const int rate = 44100, frames = rate * 180;
    std::vector<float> samples(static_cast<std::size_t>(frames) * 2);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    for (int i = 0; i < frames; ++i) {
      const float t = static_cast<float>(i) / rate;
      // The wobble is multiplied by t, so the pitch swing widens as the clip goes on. With noise
      // the left channel peaks near 0.35, well short of clipping.
      const float tone = 0.3f * std::sin(2 * 3.14159265f * (220 + 20 * std::sin(t)) * t);
      samples[2 * i] = tone + noise(random);
      samples[2 * i + 1] = 0.8f * tone + noise(random);
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
    if (!f) return p;
    // The Vorbis encoder takes modest blocks.
    for (int at = 0; at < frames; at += 4096)
      sf_writef_float(f, samples.data() + static_cast<std::size_t>(at) * 2, std::min(4096, frames - at));
    // Closing completes the file, so it must come before the path reaches a reader.
    sf_close(f);
    return p;
  }();
  return path;
}

void BM_Decode_Ogg3Minutes(benchmark::State& state) {
  std::ifstream file(oggFile(), std::ios::binary);
  // The whole file is in memory before the loop, so decoding is timed without disk reads.
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  for (auto _ : state) {
    auto clip = engine::AudioClip::Decode(bytes, "bench.ogg");
    if (!clip) state.SkipWithError(clip.error().c_str());
    benchmark::DoNotOptimize(clip);
  }
}
BENCHMARK(BM_Decode_Ogg3Minutes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Peer_SndfileConvertOgg3Minutes(benchmark::State& state) {
  const std::string out =
      (std::filesystem::temp_directory_path() / ("sprout-bench-3min-" + std::to_string(getpid()) + ".raw"))
          .string();
  // Calling oggFile() here makes sure the clip is encoded before timing starts.
  const std::string command = "sndfile-convert -pcm16 '" + oggFile() + "' '" + out + "' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("sndfile-convert failed");
  }
  std::filesystem::remove(out);
}
BENCHMARK(BM_Peer_SndfileConvertOgg3Minutes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
