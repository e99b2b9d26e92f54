// Downloads against the loopback content server, side by side with the curl tool as the peer:
// one 200 MB file streamed to disk, and 1,000 files of 4 KB through the file-group downloader at
// 60 frames per second. Prints each peer ratio and the streaming request's peak memory growth.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "tools/ContentServer.h"
#include "update/DownloadSingleFiles.h"
#include "update/SingleStreamingWebRequest.h"

namespace fs = std::filesystem;

namespace {

// 200 * 1,048,576 = 209,715,200 bytes. It has to stay a multiple of the 1 MiB block in Fixture:
// the number of blocks is an integer division, and the download is checked against this exact
// size.
constexpr std::size_t kBigSize = 200u << 20;
constexpr int kSmallCount = 1000;

struct Fixture {
  fs::path root = fs::temp_directory_path() / fmt::format("sprout-net-bench-{}", ::getpid());
  std::unique_ptr<tools::ContentServer> server;
  std::string base;

  // Both peers write a file that does not exist yet: overwriting one costs its truncation.
  fs::path freshOutput(const char* name) { return root / fmt::format("out/{}-{}.bin", name, ++outputs); }
  // Raised before it is used, so the first name ends in -1. Both peers draw from the same counter.
  int outputs = 0;

  Fixture() {
    fs::create_directories(root / "site/small");
    fs::create_directories(root / "out");
    std::vector<char> block(1 << 20);
    // The fixed seed gives the same bytes in each run. One random block is written 200 times,
    // which saves generating the whole file.
    std::mt19937 rng(7);
    for (auto& c : block) c = static_cast<char>(rng());
    std::ofstream big(root / "site/big.bin", std::ios::binary);
    for (std::size_t i = 0; i < kBigSize / block.size(); ++i) big.write(block.data(), block.size());
    // Flushes the last buffered bytes, so the file has its full size before the server starts.
    big.close();
    for (int i = 0; i < kSmallCount; ++i)
      std::ofstream(root / fmt::format("site/small/{}.txt", i), std::ios::binary)
          << std::string(4096, 'a' + i % 26);
    server = std::make_unique<tools::ContentServer>((root / "site").string());
    // Port 0 lets the system pick a free port, which is why the base URL is read after the start
    // has succeeded.
    if (auto started = server->Start("127.0.0.1", 0); !started) throw std::runtime_error(started.error());
    base = server->baseUrl();
  }
  ~Fixture() {
    // The server stops first, so it is no longer serving files when they are removed.
    server->Stop();
    fs::remove_all(root);
  }
};

// Built on first use and shared by the benchmarks, so the site is written once. Callers fetch it
// before their timed loop, which keeps that work out of the results.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// Takes the name with its colon, such as "VmRSS:". From "VmRSS:   5120 kB" std::stol skips the
// blanks and stops at the unit, giving 5120. The result is 0 if the file cannot be read or has no
// such field.
long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
  return 0;
}

// On Linux, writing 5 to clear_refs sets the peak resident size back to the current one. Without
// it VmHWM would still show the highest value since the process started.
void resetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_StreamingRequest200MB(benchmark::State& state) {
  auto& f = fixture();
  const bool paced = state.range(0) != 0;
  long growthKb = 0;
  for (auto _ : state) {
    engine::Engine engine;
    engine.application().targetFrameRate = 60;
    resetPeakRss();
    // Read after the engine has been built, so the growth does not include the engine's own
    // memory.
    long before = statusKb("VmRSS:");
    const fs::path out = f.freshOutput("big");
    sprout::SingleStreamingWebRequest request(f.base + "/big.bin", out.string(), 0);
    // The frames are run from this loop, in one of two ways: Tick goes round without a pause,
    // while Run with a limit of one frame follows the target of 60 frames per second.
    while (request.keepWaiting()) {
      if (paced)
        engine.Run({.maxFrames = 1});
      else
        engine.Tick();
    }
    request.Dispose();
    // Keeps the worst growth over the iterations. A peak of 61,440 kB over a start of 51,200 kB
    // counts as 10,240 kB, shown as 10 MB.
    growthKb = std::max(growthKb, statusKb("VmHWM:") - before);
    if (request.IsError() || fs::file_size(out) != kBigSize) state.SkipWithError("download failed");
    // Deleting 200 MB takes time that is no part of a download, so the clock is stopped for it.
    state.PauseTiming();
    fs::remove(out);
    state.ResumeTiming();
  }
  state.counters["peak_rss_growth_MB"] = growthKb / 1024.0;
}

void BM_Curl200MB(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    const fs::path out = f.freshOutput("curl-big");
    // The tool runs through the shell, so starting its process is part of the measured time.
    std::string command = fmt::format("curl -s -o {} {}/big.bin", out.string(), f.base);
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
    state.PauseTiming();
    fs::remove(out);
    state.ResumeTiming();
  }
}

void BM_DownloadSingleFiles1000(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    // Clears the output directory, so the downloader creates its files anew.
    fs::remove_all(f.root / "out/small");
    engine::Engine engine;
    engine.application().targetFrameRate = 60;
    sprout::DownloadSingleFiles::AssetGroup group;
    for (int i = 0; i < kSmallCount; ++i)
      group.push_back(std::make_shared<sprout::DownloadSingleFiles::Asset>(
          fmt::format("{}/small/{}.txt", f.base, i), (f.root / fmt::format("out/small/{}.txt", i)).string()));
    // The callbacks set these flags by reference, and the loop below runs frames until one of them
    // is set.
    bool loaded = false, failed = false;
    sprout::DownloadSingleFiles::Instance()->LoadGroup(
        group, [&](const auto&) { loaded = true; }, [&](const auto&) { failed = true; }, nullptr);
    std::atomic<bool> stop{false};
    // Adds up what Run returns. At 60 frames per second, 120 frames stand for about two seconds.
    std::int64_t frames = 0;
    while (!loaded && !failed) frames += engine.Run({.maxFrames = 1}, &stop);
    state.counters["frames"] = static_cast<double>(frames);
    if (failed) state.SkipWithError("a file failed");
  }
}

void BM_CurlParallel1000(benchmark::State& state) {
  auto& f = fixture();
  fs::path config = f.root / "curl-urls.txt";
  {
    // The inner block closes the stream at its end, so the whole list is on disk before curl reads
    // it. Each file takes a url line followed by its output line.
    std::ofstream out(config);
    for (int i = 0; i < kSmallCount; ++i)
      out << fmt::format("url = \"{}/small/{}.txt\"\noutput = \"{}\"\n", f.base, i,
                         (f.root / fmt::format("out/curl-small/{}.txt", i)).string());
  }
  std::string command = fmt::format(
      "curl -s --no-progress-meter --create-dirs --parallel --parallel-max 10 -K {}", config.string());
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
}

// Remembers each run's wall time so that the peer ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Aggregate rows such as means are left out, and the names include arguments and options, as
  // main looks them up. The time is per iteration in the benchmark's own unit; the ratios hold
  // because the benchmarks below share the millisecond unit.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration) seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

}  // namespace

BENCHMARK(BM_StreamingRequest200MB)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("paced60")
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// Real time is needed because the work happens in a child process, whose CPU time is not counted
// for this one. The iteration count and the real-time option also become part of the name that
// main searches for, so a change here has to be repeated there.
BENCHMARK(BM_Curl200MB)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadSingleFiles1000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlParallel1000)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  engine::Log::SetConsole(true, engine::LogLevel::Warning);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Prints nothing if one of the two did not run, for example because of a filter. 300 ms against
  // 200 ms is shown as 1.50x.
  auto ratio = [&](const std::string& ours, const std::string& peer) {
    auto a = reporter.seconds.find(ours), b = reporter.seconds.find(peer);
    if (a != reporter.seconds.end() && b != reporter.seconds.end() && b->second > 0)
      fmt::print("{} / {} = {:.2f}x\n", ours, peer, a->second / b->second);
  };
  ratio("BM_StreamingRequest200MB/paced60:0/iterations:3/real_time", "BM_Curl200MB/iterations:3/real_time");
  ratio("BM_StreamingRequest200MB/paced60:1/iterations:3/real_time", "BM_Curl200MB/iterations:3/real_time");
  ratio("BM_DownloadSingleFiles1000/iterations:1/real_time", "BM_CurlParallel1000/iterations:3/real_time");
  benchmark::Shutdown();
  return 0;
}
