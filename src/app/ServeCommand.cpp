/*
 * Adds the `serve` subcommand, which runs a content server until a signal stops it. Parsing fills
 * a shared set of arguments; the returned action starts the server, waits on a flag set by the
 * signal handlers, then stops the server and returns the exit code.
 */
#include <csignal>
#include <memory>

#include "BuildSettings.h"
#include "app/Command.h"
#include "app/RunOptions.h"
#include "engine/core/Log.h"
#include "tools/ContentServer.h"

namespace app {

namespace {

// A type that a signal handler may write; volatile makes the wait loop read it afresh on each
// turn.
volatile std::sig_atomic_t g_stopRequested = 0;

void requestStop(int) { g_stopRequested = 1; }

}  // namespace

std::vector<Command> AddServeCommand(CLI::App& cli) {
  struct Args {
    std::string folder;
    int port = build_settings::kDevServerPort;
    std::string host = "127.0.0.1";
  };
  // Shared with the returned action, since the options write into it after this function has
  // returned.
  auto args = std::make_shared<Args>();
  auto* serve = cli.add_subcommand("serve", "Serve a content-server folder over HTTP");
  serve->add_option("folder", args->folder, "Folder to serve")->required();
  serve->footer("Exit codes: 1 the folder cannot be served, 2 bad command line, 130 stopped by a signal.");
  serve->add_option("--port", args->port, "Port to listen on")->check(CLI::Range(1, 65535))->capture_default_str();
  serve->add_option("--host", args->host, "Address to listen on")->capture_default_str();
  return {{serve, [args] {
             tools::ContentServer server(args->folder);
             if (auto started = server.Start(args->host, args->port); !started) {
               engine::Log::Error("sprout serve: " + started.error());
               return static_cast<int>(kExitFailure);
             }
             engine::Log::Info(
                 fmt::format("ContentServer>> serving {} at {}", args->folder, server.baseUrl()));
             // Installed only after a successful start. The loop below looks at the flag every 100
             // ms, so a stop takes about that long at most to be noticed.
             std::signal(SIGINT, &requestStop);
             std::signal(SIGTERM, &requestStop);
             while (!g_stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
             server.Stop();
             // A signal is the only way out of the loop, hence 130 and not 0.
             return static_cast<int>(kExitInterrupted);
           }}};
}

}  // namespace app
