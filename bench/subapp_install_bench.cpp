// Installing a ~50 MB sub-app package from the loopback content server, against what a studio
// would type instead: `curl -s -o pkg.zip URL && unzip -q -o pkg.zip -d dir`, on the same package
// from the same server (its two commands timed one after the other, so the download part of each
// side shows on its own). Both sides alternate inside one benchmark so the ratio holds up on a busy
// machine; each iteration starts from an empty content store (or an empty folder), so both really
// download and unpack.
//
// Ours is the whole DownloadSonApp job to OnComplete: the update check against the server, the zip
// meta, the streaming download, the unpacking on the worker, the listing and the clean-up. Its
// frames are ticked back to back on the wall clock (frame time = real time since the previous
// frame, so no engine-time limit runs fast), which counts the job's own cost rather than the
// frames it waits at 60 fps; the paced variant is the product's own frame loop at 60 fps.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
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
#include "config/AppConst.h"
#include "tools/ContentPacker.h"
#include "tools/ContentServer.h"
#include "update/AppUpdateAndDownloader.h"
#include "update/ListingSignature.h"
#include "update/UpdaterServices.h"

namespace fs = std::filesystem;

namespace {

const std::string kApp = "game";
constexpr int kVersion = 1;
constexpr int kFiles = 300;

const fs::path& root() {
  static bench_support::ScratchDir dir("subapp-bench");
  return dir.path();
}

// What a sub-app ships: compressed media (noise to deflate), scripts and data (text), and bundles
// in between (half noise, half runs).
std::string fileBytes(std::mt19937& rng, int kind, std::size_t size) {
  static const char* words[] = {"local ",     "function ", "end\n", "return ", "self.",  "= ",  "{ ",    "} ",
                                "\"name\": ", "\"x\": ",   "0.5, ", "if ",     "then\n", "nil", "true, "};
  std::string s;
  s.reserve(size);
  if (kind == 0) {
    while (s.size() < size) s.push_back(static_cast<char>(rng()));
  } else if (kind == 1) {
    while (s.size() < size) s += words[rng() % std::size(words)] + std::to_string(rng() % 100);
    s.resize(size);
  } else {
    s = bench_support::ContentBytes(rng, size);
  }
  return s;
}

// The sub-app's content-server folder, laid out by the pack tool the way `sprout pack server` does,
// for the one platform and mode of this run.
struct Served {
  fs::path folder = root() / "served";
  std::string versionRoot;
  std::int64_t packageBytes = 0;
  std::int64_t unpackedBytes = 0;
  int files = 0;

  explicit Served(const std::string& resRoot) : versionRoot(resRoot) {
    const fs::path tree = root() / "tree";
    std::mt19937 rng(5);
    std::uniform_int_distribution<std::size_t> size(40 * 1000, 560 * 1000);
    for (int i = 0; i < kFiles; ++i) {
      const int kind = i % 3;
      static const char* suffixes[] = {".png", ".lua", ".abx"};
      const fs::path file =
          tree / kApp / fmt::format("d{}", i % 12) / fmt::format("f{}{}", i, suffixes[kind]);
      fs::create_directories(file.parent_path());
      const std::string bytes = fileBytes(rng, kind, size(rng));
      std::ofstream(file, std::ios::binary) << bytes;
      unpackedBytes += static_cast<std::int64_t>(bytes.size());
      ++files;
    }
    // resRoot is "<platform>/<mode>/<version>/".
    const std::string platform = resRoot.substr(0, resRoot.find('/'));
    const std::string rest = resRoot.substr(platform.size() + 1);
    const std::string mode = rest.substr(0, rest.find('/'));
    tools::ServerLayout layout{kApp, kVersion, {""}, {platform}, {mode}};
    if (auto built = tools::BuildServerFolder(tree, folder, layout); !built) {
      std::fprintf(stderr, "subapp bench: %s\n", built.error().c_str());
      std::abort();
    }
    fs::remove_all(tree);
    packageBytes = static_cast<std::int64_t>(fs::file_size(folder / versionRoot / (kApp + ".zip")));
  }
};

sprout::UpdaterServices services(const std::string& baseUrl) {
  sprout::UpdaterServices s = sprout::UpdaterServices::Defaults();
  s.isInCN = [] { return false; };
  s.makeToast = [](const std::string&) {};
  s.sendEvent = [](const std::string&, const std::map<std::string, std::string>&) {};
  const std::string config = R"({"urls": [{"url": ")" + baseUrl + R"(/", "slash": "/", "suffix": ""}]})";
  s.getMainAppUrls = [config] { return config; };
  return s;
}

// The content store's version folder as this build asks for it (platform and mode of the run).
std::string resRootOfThisRun() {
  engine::Engine engine(std::make_unique<engine::ManualClock>());
  return sprout::AppUpdateAndDownloader::Instance()->GetResRootPath(kVersion);
}

Served& served() {
  static Served s(resRootOfThisRun());
  return s;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

enum class Frames { BackToBack, Paced60 };

// One DownloadSonApp into an empty store, frames ticking as `frames` says; seconds, or < 0 on failure.
// Every file of the package arrived whole (a fast install that drops files would be no result).
bool unpackedWhole(const fs::path& folder, const Served& s) {
  int files = 0;
  std::int64_t bytes = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) {
      ++files;
      bytes += static_cast<std::int64_t>(e.file_size());
    }
  return files == s.files && bytes == s.unpackedBytes;
}

// Seconds of a whole install and of its download part (the rest is unpacking and the listing);
// total < 0 on failure.
struct Timing {
  double total = -1;
  double download = 0;
};

Timing installOnce(const std::string& baseUrl, const fs::path& store, Frames frames, std::string* error) {
  fs::remove_all(store);
  fs::create_directories(store);
  engine::Engine engine;  // the wall clock
  engine.application().paths().Set({"", store.string(), "", ""});
  auto* updater = sprout::AppUpdateAndDownloader::Instance();
  updater->SetServices(services(baseUrl));
  bool done = false, ok = false;
  updater->OnComplete = [&](std::string) {
    done = ok = true;
    engine.Quit();
  };
  updater->OnFail = [&](std::string app) {
    done = true;
    *error = "the install of " + app + " failed";
    engine.Quit();
  };
  const auto start = std::chrono::steady_clock::now();
  Timing timing;
  // The package download reports 0.9 once it has ended; unpacking follows.
  updater->OnProgress = [&](float p) {
    if (p >= 0.9f && timing.download == 0) timing.download = secondsSince(start);
  };
  updater->DownloadSonApp(kApp, kVersion);
  if (frames == Frames::BackToBack) {
    while (!done) engine.Tick();
  } else {
    engine.application().targetFrameRate = 60;
    engine.Run({-1, 120});
  }
  const double seconds = secondsSince(start);
  if (!ok || !sprout::AppUpdateAndDownloader::IsAppIsInstalled(kApp)) {
    if (error->empty()) *error = "the sub-app is not installed after OnComplete";
    return {};
  }
  timing.total = seconds;
  return timing;
}

// The two commands of `curl ... && unzip ...`, timed one after the other.
Timing peerOnce(const std::string& packageUrl, const fs::path& folder, std::string* error) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string in = "cd '" + folder.string() + "' && ";
  const std::string download = in + "curl -s -f -o pkg.zip '" + packageUrl + "'";
  const std::string unpack = in + "unzip -q -o pkg.zip -d dir";
  const auto start = std::chrono::steady_clock::now();
  if (std::system(download.c_str()) != 0) {
    *error = "curl failed";
    return {};
  }
  Timing timing;
  timing.download = secondsSince(start);
  if (std::system(unpack.c_str()) != 0) {
    *error = "unzip failed";
    return {};
  }
  timing.total = secondsSince(start);
  return timing;
}

void InstallVsCurlUnzip(benchmark::State& state, Frames frames) {
  sprout::AppConst::UpdateMode = true;
  sprout::AppConst::DebugMode = false;
  Served& s = served();
  tools::ContentServer server(s.folder.string());
  if (auto started = server.Start("127.0.0.1", 0); !started) {
    state.SkipWithError(started.error().c_str());
    return;
  }
  engine::Log::SetConsole(false);
  // The package's meta is not signed here; measured as a build without a listing key.
  sprout::ListingSignature::SetTrustedKey("");
  const std::string packageUrl = server.baseUrl() + "/" + s.versionRoot + kApp + ".zip";
  double ours = 0, peer = 0, oursDownload = 0, peerDownload = 0;
  std::string error;
  for (auto _ : state) {
    const Timing o = installOnce(server.baseUrl(), root() / "store", frames, &error);
    const Timing p = peerOnce(packageUrl, root() / "peer", &error);
    if (o.total < 0 || p.total < 0) {
      state.SkipWithError(error.c_str());
      break;
    }
    if (!unpackedWhole(root() / "store" / kApp, s) || !unpackedWhole(root() / "peer" / "dir" / kApp, s)) {
      state.SkipWithError("a side did not unpack every file of the package");
      break;
    }
    ours += o.total;
    peer += p.total;
    oursDownload += o.download;
    peerDownload += p.download;
    state.SetIterationTime(o.total);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = 1000 * ours / n;
  state.counters["peer_ms"] = 1000 * peer / n;
  state.counters["ratio"] = ours / peer;
  state.counters["ours_download_ms"] = 1000 * oursDownload / n;
  state.counters["peer_download_ms"] = 1000 * peerDownload / n;
  state.counters["package_MB"] = static_cast<double>(s.packageBytes) / 1e6;
  state.counters["unpacked_MB"] = static_cast<double>(s.unpackedBytes) / 1e6;
  state.counters["files"] = s.files;
  sprout::ListingSignature::SetTrustedKey(build_settings::kListingPublicKey);
  engine::Log::SetConsole(true);
}

void BM_SubAppInstall_VsCurlUnzip(benchmark::State& state) { InstallVsCurlUnzip(state, Frames::BackToBack); }
BENCHMARK(BM_SubAppInstall_VsCurlUnzip)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

void BM_SubAppInstallAt60fps_VsCurlUnzip(benchmark::State& state) {
  InstallVsCurlUnzip(state, Frames::Paced60);
}
BENCHMARK(BM_SubAppInstallAt60fps_VsCurlUnzip)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

}  // namespace

int main(int argc, char** argv) {
  app::RegisterAllTypes();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
