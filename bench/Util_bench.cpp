// Util.md5file against md5sum on the same 200 MB file, in one run. The file is read once before
// timing so both read from the page cache. md5sum starts a fresh process each time, so md5file is
// measured both warmed (many calls in this process) and as the first call of a fresh process (this
// program started again with --md5-once), which is how a launch meets it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "resources/Util.h"

namespace {
const std::string& bigFile() {
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() / "sprout-md5-bench.bin").string();
    constexpr std::size_t kSize = 200u << 20;
    if (!std::filesystem::exists(p) || std::filesystem::file_size(p) != kSize) {
      std::ofstream out(p, std::ios::binary | std::ios::trunc);
      std::mt19937_64 random(42);
      std::vector<std::uint64_t> block(1 << 17);
      for (std::size_t written = 0; written < kSize; written += block.size() * 8) {
        for (auto& w : block) w = random();
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(block.size() * 8));
      }
    }
    sprout::Util::md5file(p);  // warm the page cache
    return p;
  }();
  return path;
}

void Md5File(benchmark::State& state) {
  const std::string& file = bigFile();
  for (auto _ : state) benchmark::DoNotOptimize(sprout::Util::md5file(file));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(file)));
}

void Md5Sum(benchmark::State& state) {
  const std::string command = "md5sum '" + bigFile() + "'";
  for (auto _ : state) {
    FILE* pipe = ::popen(command.c_str(), "r");
    char line[256] = {};
    benchmark::DoNotOptimize(std::fgets(line, sizeof line, pipe));
    ::pclose(pipe);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(bigFile())));
}

void Md5FileFreshProcess(benchmark::State& state) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = "'" + self + "' --md5-once '" + bigFile() + "'";
  for (auto _ : state) {
    FILE* pipe = ::popen(command.c_str(), "r");
    char line[256] = {};
    benchmark::DoNotOptimize(std::fgets(line, sizeof line, pipe));
    if (::pclose(pipe) != 0 || std::strlen(line) < 32) state.SkipWithError("md5file process failed");
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(bigFile())));
}
}  // namespace

BENCHMARK(Md5File)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(Md5FileFreshProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(Md5Sum)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--md5-once") {
    std::printf("%s\n", sprout::Util::md5file(argv[2]).c_str());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
