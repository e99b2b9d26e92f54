// The launch of `sprout run`, timed from outside as a user sees it: the driver reads the system
// clock right before it spawns the process, and the process writes its launch marks (--timeline)
// on the same clock. The peer is the bare Lua runtime starting and stopping (`luajit -e ''`),
// spawned the same way, alternating with ours in every iteration so that the ratio holds on a
// busy machine. A second reference is the floor under any first frame drawn on this machine: a
// process that only makes the same surfaceless GLES context and clears the screen once
// (first_clear_floor), which on a machine without a GPU is the software rasterizer's start-up.
//
// First start: a fresh data folder (the packaged content is installed, then updated from the
// embedded content server). Second start: the same folder again, with nothing to update.
// Reported per start: spawn to first rendered frame (and its ratio to luajit), spawn to the Lua
// main, and the host's share of that: what is left once the floor and the waits the launch
// prescribes are taken off, in ms and in 60 fps frames. The waits are what this run waited, read
// from its own marks around each of them ("<wait>-wait" to "<wait>-waited"; overlapping waits
// count once), so a wait that grows or goes away in the code shows here as it is. Then the median
// time of every mark since the one before it.
//
// Last, the update check of 5,000 unchanged files as a whole process (spawn to "updated", less the
// waits) against md5sum over the same files as a process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.h"
#include "ContentBytes.h"
#include "ScratchDir.h"
#include "app/RunOptions.h"
#include "resources/Util.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A run is stopped once its Lua main has run; this only ends one that never gets there.
constexpr int kFrameLimit = 60 * 60;
constexpr int kIterations = 10;
constexpr double kFrameMs = 1000.0 / 60;

const fs::path& root() {
  static bench_support::ScratchDir dir("launch-bench");
  return dir.path();
}

std::int64_t nowMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

struct Child {
  pid_t pid = -1;
  std::int64_t spawnedMicros = -1;  // the clock reading right before the spawn
};

// Starts `argv` with its output discarded; pid -1 when it could not start.
Child spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  Child child;
  child.spawnedMicros = nowMicros();
  if (posix_spawnp(&child.pid, args[0], &actions, nullptr, args.data(), environ) != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

// The exit code, or -1 when it did not exit normally.
int waitExit(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Runs `argv` to its end; the clock reading right before the spawn, or -1 when it could not run
// or did not exit with 0.
std::int64_t spawnAndWait(const std::vector<std::string>& argv) {
  const Child child = spawn(argv);
  if (child.pid < 0 || waitExit(child.pid) != 0) return -1;
  return child.spawnedMicros;
}

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double luajitOnceMs(std::string* error) {
  const std::int64_t start = spawnAndWait({"luajit", "-e", ""});
  if (start < 0) {
    *error = "luajit -e '' did not run (is the luajit package installed? see scripts/setup)";
    return -1;
  }
  return static_cast<double>(nowMicros() - start) / 1000;
}

// The floor process from spawn to its cleared frame, or -1 when this machine has no such context.
double floorOnceMs() {
  const std::string program = (fs::path(build_settings::kBinaryDir) / "bench" / "first_clear_floor").string();
  const fs::path timeline = root() / "floor.txt";
  fs::remove(timeline);
  const std::int64_t start = spawnAndWait({program, timeline.string()});
  std::int64_t cleared = 0;
  std::ifstream(timeline) >> cleared;
  return start < 0 || cleared <= 0 ? -1 : static_cast<double>(cleared - start) / 1000;
}

struct Mark {
  std::string name;
  double sinceSpawnMs;
};

bool hasMark(const fs::path& timeline, const std::string& mark) {
  std::ifstream in(timeline);
  std::string line;
  while (std::getline(in, line))
    if (line.ends_with(" " + mark) && !in.eof()) return true;  // a whole line, not one being written
  return false;
}

// One `sprout run`, stopped (as Ctrl-C would) once the Lua main has run, since nothing after it
// is measured; its marks in the order written, relative to the spawn.
std::vector<Mark> launchOnce(const fs::path& data, std::string* error, const std::vector<std::string>& extra = {}) {
  const fs::path timeline = root() / "timeline.txt";
  fs::remove(timeline);
  const std::string sprout = (fs::path(build_settings::kBinaryDir) / "sprout").string();
  std::vector<std::string> argv = {sprout, "run", "--data", data.string(), "--frames", std::to_string(kFrameLimit),
                                    "--timeline", timeline.string(), "--mute"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  const Child child = spawn(argv);
  if (child.pid < 0) {
    *error = "cannot start " + sprout;
    return {};
  }
  bool stopped = false;
  int status = 0;
  while (::waitpid(child.pid, &status, WNOHANG) == 0) {
    if (!stopped && hasMark(timeline, "lua-main")) {
      ::kill(child.pid, SIGTERM);
      stopped = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code != 0 && !(stopped && code == app::kExitInterrupted)) {
    *error = sprout + " run failed (exit " + std::to_string(code) + ")";
    return {};
  }
  std::vector<Mark> marks;
  std::ifstream in(timeline);
  std::int64_t micros = 0;
  std::string name;
  while (in >> micros >> name)
    marks.push_back({name, static_cast<double>(micros - child.spawnedMicros) / 1000});
  if (marks.empty()) *error = "the run wrote no timeline";
  return marks;
}

const Mark* find(const std::vector<Mark>& marks, const std::string& name) {
  for (const auto& m : marks)
    if (m.name == name) return &m;
  return nullptr;
}

// The time within [0, until] covered by the run's prescribed waits, each from its "<wait>-wait"
// mark to its "<wait>-waited" mark (a wait still running at `until` counts up to it).
double waitedMs(const std::vector<Mark>& marks, double until) {
  std::vector<std::pair<double, double>> spans;
  std::map<std::string, double> open;
  for (const auto& m : marks) {
    if (m.sinceSpawnMs > until) break;
    if (m.name.ends_with("-waited")) {
      const std::string wait = m.name.substr(0, m.name.size() - 2);
      if (auto it = open.find(wait); it != open.end()) {
        spans.push_back({it->second, m.sinceSpawnMs});
        open.erase(it);
      }
    } else if (m.name.ends_with("-wait")) {
      open[m.name] = m.sinceSpawnMs;
    }
  }
  for (const auto& [name, began] : open) spans.push_back({began, until});
  std::sort(spans.begin(), spans.end());
  double total = 0, coveredTo = 0;
  for (auto [from, to] : spans) {
    from = std::max(from, coveredTo);
    if (to > from) total += to - from;
    coveredTo = std::max(coveredTo, to);
  }
  return total;
}

// The samples of every run, by what they measure.
struct Samples {
  std::vector<double> luajit, floorMs, firstFrame, luaMain;
  std::vector<double> waits;      // the prescribed waits up to the Lua main, as this run waited them
  std::vector<double> hostShare;  // the Lua main less the floor and the waits
  std::vector<std::string> order;                     // marks in the order the first run wrote them
  std::map<std::string, std::vector<double>> deltas;  // since the mark before (or the spawn)
  std::map<std::string, std::vector<double>> since;   // since the spawn

  // `floorMs` is the floor process of the same iteration.
  void add(const std::vector<Mark>& marks, double floorMs) {
    double previous = 0;
    for (const auto& m : marks) {
      if (!deltas.count(m.name)) order.push_back(m.name);
      deltas[m.name].push_back(m.sinceSpawnMs - previous);
      since[m.name].push_back(m.sinceSpawnMs);
      previous = m.sinceSpawnMs;
    }
    if (const Mark* f = find(marks, "first-frame")) firstFrame.push_back(f->sinceSpawnMs);
    if (const Mark* lua = find(marks, "lua-main")) {
      luaMain.push_back(lua->sinceSpawnMs);
      const double waited = waitedMs(marks, lua->sinceSpawnMs);
      waits.push_back(waited);
      if (floorMs >= 0) hostShare.push_back(lua->sinceSpawnMs - waited - floorMs);
    }
  }
};

void report(benchmark::State& state, const char* start, const Samples& s) {
  const double luajit = median(s.luajit), floorMs = median(s.floorMs), firstFrame = median(s.firstFrame);
  const double luaMain = median(s.luaMain), waits = median(s.waits), host = median(s.hostShare);
  state.counters["luajit_ms"] = luajit;
  state.counters["floor_ms"] = floorMs;
  state.counters["first_frame_ms"] = firstFrame;
  state.counters["first_frame_x_luajit"] = firstFrame > 0 && luajit > 0 ? firstFrame / luajit : -1;
  state.counters["lua_main_ms"] = luaMain;
  state.counters["waits_ms"] = waits;
  state.counters["host_ms"] = host;
  state.counters["host_frames"] = host / kFrameMs;
  std::printf("\n%s start, medians of %zu runs (-1: mark missing)\n", start, s.firstFrame.size());
  std::printf("  luajit -e ''            %8.1f ms\n", luajit);
  std::printf("  first clear floor       %8.1f ms  (%.1fx luajit; EGL and GLES only)\n", floorMs,
              luajit > 0 && floorMs > 0 ? floorMs / luajit : -1);
  std::printf("  spawn -> first-frame    %8.1f ms  (%.1fx luajit; goal <= 15x)\n", firstFrame,
              luajit > 0 ? firstFrame / luajit : -1);
  std::printf("  spawn -> lua-main       %8.1f ms\n", luaMain);
  std::printf("  prescribed waits        %8.1f ms  (as this run waited them, from its marks)\n", waits);
  std::printf("  host share              %8.1f ms  = %.1f frames at 60 fps (lua-main less the floor and the waits; "
              "goal <= 3)\n",
              host, host / kFrameMs);
  std::printf("  %-16s %12s %12s   (the bench stops a run once lua-main is marked)\n", "mark", "since prev",
              "since spawn");
  for (const auto& name : s.order)
    std::printf("  %-16s %9.1f ms %9.1f ms\n", name.c_str(), median(s.deltas.at(name)),
                median(s.since.at(name)));
  std::fflush(stdout);
}

// One iteration: the peer, the launch on `data` and the floor, in that order; false (the
// benchmark skipped with the error) when a run failed.
bool measureOnce(benchmark::State& state, const fs::path& data, Samples& s, std::string* error) {
  const double luajit = luajitOnceMs(error);
  const std::vector<Mark> marks = launchOnce(data, error);
  if (luajit < 0 || marks.empty()) {
    state.SkipWithError(error->c_str());
    return false;
  }
  s.luajit.push_back(luajit);
  const double f = floorOnceMs();
  if (f >= 0) s.floorMs.push_back(f);
  s.add(marks, f);
  if (const Mark* f = find(marks, "first-frame")) state.SetIterationTime(f->sinceSpawnMs / 1000);
  return true;
}

void BM_Launch_FirstStart(benchmark::State& state) {
  Samples s;
  std::string error;
  int run = 0;
  for (auto _ : state) {
    const fs::path data = root() / ("first-" + std::to_string(run++));
    if (!measureOnce(state, data, s, &error)) return;
    fs::remove_all(data);
  }
  report(state, "First", s);
}
BENCHMARK(BM_Launch_FirstStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kIterations);

void BM_Launch_SecondStart(benchmark::State& state) {
  const fs::path data = root() / "second";
  std::string error;
  if (launchOnce(data, &error).empty()) {  // the first start, not measured
    state.SkipWithError(error.c_str());
    return;
  }
  Samples s;
  for (auto _ : state)
    if (!measureOnce(state, data, s, &error)) return;
  report(state, "Second", s);
}
BENCHMARK(BM_Launch_SecondStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kIterations);

// The update check as a whole process: a second start whose store holds 5,000 more files (16 kB
// each, 80 MB) that the server's listing names unchanged, from the spawn to the "updated" mark
// less the prescribed waits before it, against md5sum over the same files as a process, in the
// same iteration (page cache warm for both).
constexpr int kBulkFiles = 5000;
constexpr std::size_t kBulkFileSize = 16 * 1024;

// The sample's server folder with the bulk files added to the desktop listing, signed again with
// the development key; empty with `error` when this build trusts another key.
const fs::path kBulkListing = "file/zq904/ios/test/2/mainapp.txt";  // the listing the desktop reads

fs::path bulkServer(std::string* error) {
  const fs::path served = root() / "bulk-server";
  if (fs::exists(served / "ready")) return served;
  const fs::path key = fs::path(build_settings::kBinaryDir) / "keys" / "listing-dev.key.pem";
  if (!fs::exists(key)) {
    *error = "the bulk listing is signed with the development key, which this build does not have";
    return {};
  }
  fs::remove_all(served);
  fs::copy(fs::path(build_settings::kBinaryDir) / "sample" / "server", served, fs::copy_options::recursive);
  const fs::path listing = served / kBulkListing;
  if (!fs::exists(listing)) {
    *error = "the sample's server folder has no " + kBulkListing.string();
    return {};
  }
  const fs::path content = listing.parent_path();  // the listed files are served beside it
  std::mt19937 rng(7);
  std::ofstream lines(listing, std::ios::app | std::ios::binary);
  for (int i = 0; i < kBulkFiles; ++i) {
    const std::string rel = "bulk/d" + std::to_string(i % 50) + "/f" + std::to_string(i) + ".bin";
    fs::create_directories((content / rel).parent_path());
    const std::string bytes = bench_support::ContentBytes(rng, kBulkFileSize);
    std::ofstream(content / rel, std::ios::binary) << bytes;
    lines << rel << "|" << sprout::Util::md5(bytes) << "\n";
  }
  lines.close();
  const std::string sprout = (fs::path(build_settings::kBinaryDir) / "sprout").string();
  if (spawnAndWait({sprout, "pack", "sign", "--key", key.string(), served.string()}) < 0) {
    *error = "sprout pack sign failed on " + served.string();
    return {};
  }
  std::ofstream(served / "ready") << "";
  return served;
}

double md5sumOnceMs(const fs::path& folder) {
  const std::int64_t start =
      spawnAndWait({"sh", "-c", "find '" + folder.string() + "' -type f -print0 | xargs -0 md5sum"});
  return start < 0 ? -1 : static_cast<double>(nowMicros() - start) / 1000;
}

void BM_UpdateCheck5000_WholeProcess(benchmark::State& state) {
  std::string error;
  const fs::path served = bulkServer(&error);
  if (served.empty()) return state.SkipWithError(error.c_str());
  const std::vector<std::string> server = {"--server", served.string()};
  const fs::path data = root() / "bulk-data";
  fs::remove_all(data);
  // Downloading 5,000 files would outlast the launch's update timeout: the first start installs
  // the sample, then the bulk files and the server's listing go into the store as an update would
  // leave them.
  if (launchOnce(data, &error).empty()) return state.SkipWithError(error.c_str());
  fs::copy(served / kBulkListing, data / "mainapp.txt", fs::copy_options::overwrite_existing);
  fs::copy((served / kBulkListing).parent_path() / "bulk", data / "bulk", fs::copy_options::recursive);
  std::vector<double> checks, peers, floors;
  for (auto _ : state) {
    const std::vector<Mark> marks = launchOnce(data, &error, server);
    const Mark* updated = find(marks, "updated");
    const double peer = md5sumOnceMs(data / "bulk");
    if (!updated || peer < 0) return state.SkipWithError(updated ? "md5sum did not run" : "no updated mark");
    checks.push_back(updated->sinceSpawnMs - waitedMs(marks, updated->sinceSpawnMs));
    peers.push_back(peer);
    if (const double f = floorOnceMs(); f >= 0) floors.push_back(f);
    state.SetIterationTime(checks.back() / 1000);
  }
  const double check = median(checks), peer = median(peers);
  state.counters["check_ms"] = check;
  state.counters["md5sum_ms"] = peer;
  state.counters["check_x_md5sum"] = peer > 0 ? check / peer : -1;
  std::printf("\nUpdate check of %d unchanged files as a whole process, medians of %zu runs\n", kBulkFiles,
              checks.size());
  std::printf("  spawn -> updated, less the waits %8.1f ms  (%.2fx md5sum; goal <= 1.3x)\n", check,
              peer > 0 ? check / peer : -1);
  std::printf("  md5sum over the same files       %8.1f ms\n", peer);
  std::printf("  first clear floor                %8.1f ms\n", median(floors));
  std::fflush(stdout);
}
BENCHMARK(BM_UpdateCheck5000_WholeProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
