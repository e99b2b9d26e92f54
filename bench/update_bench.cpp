// The updater's two heavy paths measured against the command-line tools a studio would compare with,
// in the same run and on the same files (page cache warm for both):
//   update check of a 5,000-file listing with nothing changed   vs  md5sum over the same files
//     (on a manual clock, and in the engine's 60 fps loop as a launch sees it)
//   unpacking a 100 MB package of 2,000 files into an empty folder  vs  unzip -q -o
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "BuildSettings.h"
#include "ContentBytes.h"
#include "ScratchDir.h"
#include "app/Registration.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "resources/Util.h"
#include "config/AppConst.h"
#include "tools/ContentServer.h"
#include "update/AppUpdateAndDownloader.h"
#include "update/FileListing.h"
#include "update/ListingSignature.h"
#include "update/UpdaterServices.h"
#include "update/ZipUtility.h"

namespace fs = std::filesystem;

namespace {

// Compares the updater's no-change check and its unpacking with md5sum and unzip on identical
// generated files. The check, the in-process digest and md5sum share one listing fixture, while
// both unpackers share one package. Each is generated on first use, before the timed loop of the
// benchmark that asks for it, and kept for the rest of the process. Everything lives under one
// scratch folder.
constexpr int kListedFiles = 5000;
constexpr std::size_t kListedFileSize = 16 * 1024;
constexpr int kPackageFiles = 2000;
constexpr std::size_t kPackageFileSize = 50 * 1000;  // 2,000 x 50 kB = 100 MB

const fs::path& root() {
  static bench_support::ScratchDir dir("update-bench");
  return dir.path();
}

// The store and the server folder of the update check: same files, listing names every one.
struct ListingFixture {
  fs::path store = root() / "store";
  fs::path served = root() / "served";
  ListingFixture() {
    std::mt19937 rng(7);
    sprout::FileListing listing;
    for (int i = 0; i < kListedFiles; ++i) {
      std::string rel = "mainapp/d" + std::to_string(i % 50) + "/f" + std::to_string(i) + ".bin";
      fs::create_directories((store / rel).parent_path());
      std::string bytes = bench_support::ContentBytes(rng, kListedFileSize);
      std::ofstream(store / rel, std::ios::binary) << bytes;
      listing.Add(rel, sprout::Util::md5(bytes));
    }
    if (!listing.WriteFile((store / "mainapp.txt").string()) ||
        !listing.WriteFile((served / "ios/production/0/mainapp.txt").string()))
      std::abort();
    std::ofstream(served / "ios/production/0/mainapp.zip.txt", std::ios::binary) << "probe";
  }
};

ListingFixture& listingFixture() {
  static ListingFixture f;
  return f;
}

void BM_UpdateCheckNothingChanged(benchmark::State& state) {
  app::RegisterAllTypes();
  ListingFixture& f = listingFixture();
  tools::ContentServer server(f.served.string());
  if (auto started = server.Start("127.0.0.1", 0); !started) state.SkipWithError(started.error().c_str());
  engine::Log::SetConsole(false);
  sprout::UpdaterServices s = sprout::UpdaterServices::Defaults();
  s.isInCN = [] { return false; };
  s.makeToast = [](const std::string&) {};
  s.sendEvent = [](const std::string&, const std::map<std::string, std::string>&) {};
  const std::string config =
      R"({"urls": [{"url": ")" + server.baseUrl() + R"(/", "slash": "/", "suffix": ""}]})";
  s.getMainAppUrls = [config] { return config; };
  sprout::AppConst::UpdateMode = true;
  sprout::AppConst::DebugMode = false;
  // The fixture's listing is not signed; the check is measured as a build without a listing key.
  sprout::ListingSignature::SetTrustedKey("");
  // 0: frames stepped back to back on a manual clock; 1: the engine's own 60 fps loop, as a launch
  // runs it, where every wait for a transfer or a frame costs real frame time.
  const bool paced = state.range(0) == 1;
  for (auto _ : state) {
    engine::Engine engine(paced ? nullptr : std::make_unique<engine::ManualClock>());
    engine.application().paths().Set({"", f.store.string(), "", ""});
    bool done = false;
    auto* updater = sprout::AppUpdateAndDownloader::Instance();
    updater->SetServices(s);
    auto end = [&] {
      done = true;
      engine.Quit();
    };
    updater->OnNoUpdate = end;
    updater->OnComplete = [&](std::string) { end(); };
    updater->OnFail = [&](std::string) { end(); };
    updater->UpdateGame("mainapp", -1);
    if (paced)
      engine.Run({-1, 60});
    else
      while (!done) engine.Step(0.001);
    if (updater->updateOutcome().kind != sprout::UpdateOutcome::Kind::NoUpdate) {
      state.SkipWithError(
          ("the check did not find the store current: " + updater->updateOutcome().error).c_str());
      break;
    }
  }
  sprout::ListingSignature::SetTrustedKey(build_settings::kListingPublicKey);
  engine::Log::SetConsole(true);
}
BENCHMARK(BM_UpdateCheckNothingChanged)
    ->ArgName("paced60fps")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

// The digest part of the check on its own, to tell it from the rest of the job.
void BM_Ours_Md5fileSameFiles(benchmark::State& state) {
  ListingFixture& f = listingFixture();
  // Paths are collected before the loop, so only reading and hashing are timed.
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(f.store / "mainapp"))
    if (e.is_regular_file()) files.push_back(e.path().string());
  for (auto _ : state)
    for (const auto& file : files) benchmark::DoNotOptimize(sprout::Util::md5file(file));
}
BENCHMARK(BM_Ours_Md5fileSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_Peer_Md5sumSameFiles(benchmark::State& state) {
  ListingFixture& f = listingFixture();
  // Null-separated names pass through xargs intact, and a failing md5sum shows in the pipeline's
  // exit status, which is that of xargs.
  const std::string command =
      "cd '" + f.store.string() + "' && find mainapp -type f -print0 | xargs -0 md5sum > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("md5sum failed");
}
// Wall time is needed here because the work happens in child processes, whose CPU time the
// benchmark's own CPU clock would miss.
BENCHMARK(BM_Peer_Md5sumSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

const std::string& packagePath() {
  static const std::string path = [] {
    std::string p = (root() / "package.zip").string();
    std::mt19937 rng(11);
    std::vector<std::string> contents;
    int error = 0;
    zip_t* z = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    contents.reserve(kPackageFiles);
    for (int i = 0; i < kPackageFiles; ++i) {
      contents.push_back(bench_support::ContentBytes(rng, kPackageFileSize));
      std::string name = "mainapp/d" + std::to_string(i % 40) + "/f" + std::to_string(i) + ".abx";
      zip_file_add(z, name.c_str(), zip_source_buffer(z, contents.back().data(), contents.back().size(), 0),
                   0);
    }
    zip_close(z);
    return p;
  }();
  return path;
}

void BM_UnzipPackage(benchmark::State& state) {
  const std::string& package = packagePath();
  const fs::path target = root() / "unzip-ours";
  for (auto _ : state) {
    // Emptying the target is kept off the clock; each iteration then creates all 2,000 files
    // instead of overwriting old ones.
    state.PauseTiming();
    fs::remove_all(target);
    fs::create_directories(target);
    state.ResumeTiming();
    if (!sprout::ZipUtility::UnzipFile(package, target.string())) state.SkipWithError("unpacking failed");
  }
}
BENCHMARK(BM_UnzipPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_Peer_UnzipCommand(benchmark::State& state) {
  const std::string& package = packagePath();
  const fs::path target = root() / "unzip-peer";
  // With -o unzip never stops to ask about overwriting, and -q spares it printing 2,000 names.
  const std::string command = "unzip -q -o '" + package + "' -d '" + target.string() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    fs::create_directories(target);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed");
  }
}
BENCHMARK(BM_Peer_UnzipCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
