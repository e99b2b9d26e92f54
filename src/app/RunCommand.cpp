/*
 * Declares the `run` subcommand and ties its flags to a RunOptions object. Parsing and running are
 * separate steps: CLI11 writes each value into the shared options while it parses, and the
 * returned action later copies them into a Player and runs it. A value that fails its check ends
 * the parse with an error, so that action works on options that passed. The signal handlers and
 * the Player share one flag, through which an interrupt reaches the run.
 */
#include <atomic>
#include <csignal>
#include <cstdint>
#include <limits>
#include <memory>

#include "app/Command.h"
#include "app/Player.h"
#include "app/RunFlags.h"

namespace app {
namespace {
// At namespace scope because a signal handler gets no argument but the signal number. The handler
// does nothing but set it, as little else is allowed in one; the Player gets its address.
std::atomic<bool> g_interrupted{false};
void onInterrupt(int) { g_interrupted = true; }
}  // namespace

std::vector<Command> AddRunCommand(CLI::App& cli) {
  // Shared, because this function returns before anything is parsed: CLI11 keeps references to the
  // fields, and the copies of this pointer in the --screen callback and the returned action keep
  // them alive.
  auto options = std::make_shared<RunOptions>();
  auto* run = cli.add_subcommand("run", "Run the game (the embedded sample by default)");
  run->footer(
      "Exit codes: 0 success (also after a failed update), 1 runtime failure (unusable package, content that "
      "cannot be installed, a Lua host that cannot start, no display for --window), 2 bad command line, "
      "130 interrupted.");
  run->add_option("--package", options->packageFolder,
                  "Application package folder (default: the sample's, build/sample/package)");
  run->add_option("--data", options->dataFolder,
                  "Persistent data directory, the content store (default: $XDG_DATA_HOME/sprout or "
                  "~/.local/share/sprout; another --package gets games/<name>-<hash> under it)");
  run->add_option("--cache", options->cacheFolder, "Cache directory (default: <data>/cache)");
  // The fields hold 64 bits, but a frame number is capped at 2147483647, so `--frames 2147483648`
  // is refused. The lower bound of 1 keeps the field's initial -1 out of a user's reach, so it
  // still means that the flag was not given.
  constexpr std::int64_t kMaxFrame = std::numeric_limits<std::int32_t>::max();
  AddWholeNumberOption(*run, "--frames", &options->frames, 1, kMaxFrame, "Stop after N frames (default: no limit)");
  AddSecondsOption(*run, "--seconds", &options->seconds, "Stop after S seconds (default: no limit)");
  run->add_option("--platform", options->platform, "desktop, android or ios (default: desktop)")
      ->check(CLI::IsMember({"desktop", "android", "ios"}));
  run->add_option("--log-file", options->logFile, "Append every log line to FILE");
  run->add_option("--sdk-profile", options->sdkProfile,
                  "JSON answers of the substitute SDK (simulated devices)")
      ->check(CLI::ExistingFile);
  run->add_option("--sdk-log", options->sdkLog, "Write every SDK call and callback message to FILE");
  // The option is kept so that --no-server can exclude it: giving both flags is a command line
  // error instead of one silently winning.
  auto* server = run->add_option("--server", options->serverFolder,
                                 "Content-server folder the embedded server serves (default: the sample's)");
  run->add_flag("--no-server", options->noServer,
                "Start no embedded content server; update from the configured endpoints")
      ->excludes(server);
  // One flag fills two fields, hence a callback instead of a bound variable. "1920x1080" sets 1920
  // and 1080; without the flag the defaults in RunOptions stay.
  run->add_option_function<std::string>(
         "--screen",
         [options](const std::string& size) {
           if (!ParseScreenSize(size, &options->screenWidth, &options->screenHeight))
             throw CLI::ValidationError("--screen", "expected WxH with sides 1..16384, got '" + size + "'");
         },
         "Screen size in pixels, WxH (default 720x1280)");
  run->add_option("--screenshot", options->screenshot, "Write the last frame (or --screenshot-frame) as PNG");
  AddWholeNumberOption(*run, "--screenshot-frame", &options->screenshotFrame, 1, kMaxFrame,
                       "Frame number the screenshot is taken of (default: the last frame)");
  run->add_flag("--window", options->window, "Show the frames in a window (needs a display)");
  run->add_option("--input", options->inputFile,
                  "Replay scripted pointer events (JSON, one event a line; see the README)");
  run->add_option("--audio-out", options->audioOut, "Record the final audio mix to FILE (WAV)");
  run->add_flag("--mute", options->mute, "Play no sound (an --audio-out recording still gets the mix)");
  run->add_option("--timeline", options->timeline,
                  "Write each launch mark to FILE as '<microseconds since the epoch> <mark>'");
  // The target is an optional that stays empty unless the flag is given, because the default
  // depends on whether there is a window. Unlike --seconds, a negative value such as -1 is valid
  // here and has its own meaning.
  AddSignedSecondsOption(*run, "--quit-after", &options->quitAfterSeconds,
                  "Seconds the game lingers once back from its sub-app before it quits (default 2 headless; "
                  "a window stays until closed; below 0: never)");
  run->add_option("--scene", options->startScene,
                  "Scene the game opens instead of its home screen (the sample's demos: \"paint\", \"paint3d\", "
                  "\"paintflat\", \"masks\", \"frames\", \"particles\", \"mirror\", \"drag\", \"tube\", "
                  "\"pages\", \"fluid\", \"split\")");
  auto* lua = run->add_option("--lua", options->luaFolder,
                              "Load the game's scripts from this folder of .lua files instead of the "
                              "installed script bundles (any platform)")
                  ->check(CLI::ExistingDirectory);
  // The dependency on --lua is checked while parsing, so --watch without a script folder never
  // starts a run.
  run->add_flag("--watch", options->watch,
                "With --lua: a saved change starts the Lua game again (a script that does not compile is "
                "reported and the running game stays)")
      ->needs(lua);
  return {{run, [options] {
             // The handlers are installed only once the command runs, so until then Ctrl+C keeps
             // its default effect.
             std::signal(SIGINT, onInterrupt);
             std::signal(SIGTERM, onInterrupt);
             return Player(*options).Run(&g_interrupted);
           }}};
}

}  // namespace app
