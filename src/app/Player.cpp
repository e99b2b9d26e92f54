/*
 * Carries out one `sprout run`: it checks the options and the package, assembles an engine with
 * its server, screen, sound and simulated device, plays the first scene and turns the outcome into
 * an exit code. Most checks come before the engine exists, so a bad option or an unusable package
 * costs little. The launch itself is run by the scene's components; an observer collects the
 * report that decides the result. The order of the local variables in Run matters, since they are
 * destroyed in reverse and several hold references to earlier ones.
 */
#include "app/Player.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "BuildSettings.h"
#include "app/LuaSourceWatcher.h"
#include "app/Registration.h"
#include "app/ScreenOutput.h"
#include "app/TerminalProgress.h"
#include "config/AppConst.h"
#include "engine/Engine.h"
#include "engine/assets/BundleAssetResolver.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/LayerTables.h"
#include "engine/scene/SceneObject.h"
#include "luahost/LuaManager.h"
#include "platform/PluginManager.h"
#include "platform/substitute/SubstituteSdk.h"
#include "shell/MainAppLaunchPageManager.h"
#include "tools/ContentServer.h"
#include "update/AppUpdateAndDownloader.h"
#include "update/ContentStore.h"
#include "update/ServerList.h"

namespace app {
namespace fs = std::filesystem;
using engine::Log;

namespace {

// Drops the reason for a failed read; the caller names the path in its own message.
std::optional<std::string> ReadText(const fs::path& path) {
  engine::Result<std::string> text = engine::ReadFileBytes(path);
  if (!text) return std::nullopt;
  return std::move(*text);
}

// The embedded content server, which the run's updater is pointed at. Its connections are kept
// alive: the probe, the listing and its signature go over one, which takes a frame off the launch
// (Stop wakes idle connections, so the end of a run does not wait for them).
class EmbeddedServer {
 public:
  explicit EmbeddedServer(const std::string& folder) : server_(folder) {}
  ~EmbeddedServer() { server_.Stop(); }

  // Tries the build's fixed port first, then port 0, which lets the system pick a free one, so a
  // second run beside the first still gets a server. An error is returned only when both attempts
  // fail, and it is the second one's.
  engine::Status Start() {
    auto preferred = server_.Start("127.0.0.1", build_settings::kDevServerPort);
    if (!preferred) {
      if (auto any = server_.Start("127.0.0.1", 0); !any) return any;
      Log::Info(fmt::format("sprout: port {} is taken ({}); the content server uses port {}",
                            build_settings::kDevServerPort, preferred.error(), server_.port()));
    }
    return engine::Ok();
  }
  // Whatever the build's endpoints are, this run updates from here; the file-storage endpoint
  // keeps its path, which the server folder is laid out under.
  sprout::ServerList::Endpoints endpoints() const {
    // Meaningful only after Start, because the port may have been chosen there. With a base of B
    // the result is B/, B/file/zq904/ and B/, which matches the default prefixes that `pack
    // server` lays a folder out under.
    const std::string base = server_.baseUrl() + "/";
    return {base, base + "file/zq904/", base};
  }
  std::string baseUrl() const { return server_.baseUrl(); }

 private:
  tools::ContentServer server_;
};

// Looks only at the root objects of the active scene, not at their children, and takes the first
// match. Null means there is no active scene or no such component, so the scene must be loaded
// before the call.
sprout::MainAppLaunchPageManager* FindLaunchPageManager(engine::Engine& engine) {
  engine::Scene* scene = engine.scenes().activeScene();
  if (!scene) return nullptr;
  for (engine::SceneObject* root : scene->rootObjects())
    if (auto* manager = root->GetComponent<sprout::MainAppLaunchPageManager>()) return manager;
  return nullptr;
}

}  // namespace

std::string Player::DefaultPackageFolder() {
  return (fs::path(build_settings::kBinaryDir) / "sample" / "package").string();
}

std::string Player::DefaultDataFolderOf(const std::string& package) {
  std::error_code ec;
  // The canonical form makes a relative path, a symbolic link and the full path of one package
  // lead to the same store. The sample package keeps the plain default folder.
  const fs::path own = fs::weakly_canonical(package, ec);
  if (own == fs::weakly_canonical(DefaultPackageFolder(), ec)) return DefaultDataFolder();
  // FNV-1a of the path: two games of the same folder name keep two stores.
  std::uint32_t hash = 2166136261u;
  // The cast keeps bytes above 127 from being sign-extended: 0xC3 would otherwise enter the hash
  // as 0xFFFFFFC3 where char is signed, and the same path would get another folder name. Changing
  // this arithmetic would cut existing games off from their stored data.
  for (char c : own.string()) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  // The hash is padded to eight hex digits: a package folder called demo with hash 0x2a is stored
  // under games/demo-0000002a.
  return (fs::path(DefaultDataFolder()) / "games" / fmt::format("{}-{:08x}", own.filename().string(), hash))
      .string();
}

std::string Player::DefaultServerFolder() {
  return (fs::path(build_settings::kBinaryDir) / "sample" / "server").string();
}

std::string Player::DefaultDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // An empty XDG_DATA_HOME counts as unset. With HOME=/h the result is /h/.local/share/sprout;
  // without HOME it is relative to the working directory.
  fs::path base = xdg && *xdg ? fs::path(xdg) : fs::path(home ? home : ".") / ".local" / "share";
  return (base / "sprout").string();
}

// `interrupted` may be null; otherwise it must stay valid for the whole call, as it is read again
// after the engine stops. In general kExitUsage answers a mistake in the options and kExitFailure
// something that could not be provided or did not work.
int Player::Run(const std::atomic<bool>* interrupted) {
  report_ = {};
  // The log file is set up first so that the messages of the later checks can reach it. A bare
  // file name has no parent path and needs no folder.
  if (!options_.logFile.empty()) {
    std::error_code folderError;
    fs::path folder = fs::path(options_.logFile).parent_path();
    if (!folder.empty()) fs::create_directories(folder, folderError);
    if (folderError) {
      Log::Error(fmt::format("sprout: --log-file {}: cannot create its folder: {}", options_.logFile,
                             folderError.message()));
      return kExitUsage;
    }
  }
  if (!options_.logFile.empty() && !Log::SetFile(options_.logFile)) {
    Log::Error(fmt::format("sprout: cannot open log file {}", options_.logFile));
    return kExitFailure;
  }
  if (auto opened = options_.timeline.empty() ? engine::Ok() : timeline_.Open(options_.timeline); !opened) {
    Log::Error(fmt::format("sprout: --timeline {}", opened.error()));
    return kExitUsage;
  }
  engine::RuntimePlatform platform;
  if (!engine::ParseRuntimePlatform(options_.platform, &platform)) {
    Log::Error(fmt::format("sprout: unknown platform '{}' (desktop, android or ios)", options_.platform));
    return kExitUsage;
  }
  std::string package = options_.packageFolder.empty() ? DefaultPackageFolder() : options_.packageFolder;
  if (!fs::is_directory(package)) {
    Log::Error(fmt::format("sprout: the package folder {} does not exist", package));
    return kExitFailure;
  }
  // The store depends on the package unless a folder is given, and the cache goes inside the store
  // unless it has its own option, so the package has to be settled first.
  std::string data = options_.dataFolder.empty() ? DefaultDataFolderOf(package) : options_.dataFolder;
  std::string cache =
      options_.cacheFolder.empty() ? (fs::path(data) / "cache").string() : options_.cacheFolder;
  std::error_code ec;
  fs::create_directories(data, ec);
  fs::create_directories(cache, ec);
  // Tests the result instead of the error code of create_directories, so a folder that was already
  // there passes.
  if (!fs::is_directory(data)) {
    Log::Error(fmt::format("sprout: cannot create the data folder {}", data));
    return kExitFailure;
  }

  // The package is unusable without its configuration and its listing; say so before anything runs.
  const fs::path configPath = fs::path(package) / "config.json";
  // Read once and kept: the same text feeds the layer tables and the application settings further
  // down.
  std::optional<std::string> configText = ReadText(configPath);
  if (!configText) {
    Log::Error(fmt::format("sprout: the package has no readable config.json ({})", configPath.string()));
    return kExitFailure;
  }
  if (!fs::is_regular_file(fs::path(package) / "mainapp.txt", ec)) {
    Log::Error(fmt::format(
        "sprout: the package {} has no mainapp.txt listing, so its content cannot be installed", package));
    return kExitFailure;
  }

  if (!options_.luaFolder.empty() && !fs::is_directory(options_.luaFolder, ec)) {
    Log::Error(fmt::format("sprout: --lua {} is not a folder", options_.luaFolder));
    return kExitUsage;
  }

  // A malformed input script is the caller's mistake: refuse it before anything starts.
  std::optional<engine::ScriptedInput> script;
  if (!options_.inputFile.empty()) {
    auto loaded = engine::ScriptedInput::Load(options_.inputFile, options_.screenWidth, options_.screenHeight);
    if (!loaded) {
      Log::Error(fmt::format("sprout: --input {}", loaded.error()));
      return kExitUsage;
    }
    script = std::move(loaded).value();
  }

  // The picture is written when the run ends; a path it cannot go to should not cost the run first.
  if (!options_.screenshot.empty()) {
    const fs::path shot(options_.screenshot);
    // A bare name such as shot.png has an empty parent path, which stands for the working
    // directory.
    const fs::path folder = shot.parent_path().empty() ? fs::path(".") : shot.parent_path();
    if (!fs::is_directory(folder, ec) || ::access(folder.c_str(), W_OK) != 0 || fs::is_directory(shot, ec)) {
      Log::Error(fmt::format("sprout: --screenshot {}: {} is not a folder this run can write to",
                             options_.screenshot, fs::is_directory(shot, ec) ? shot.string() : folder.string()));
      return kExitUsage;
    }
  }

  // Declared ahead of the engine, so on an early return the server outlives it. A run that reaches
  // its end stops the server explicitly.
  std::unique_ptr<EmbeddedServer> server;
  if (!options_.noServer) {
    std::string folder = options_.serverFolder.empty() ? DefaultServerFolder() : options_.serverFolder;
    if (!fs::is_directory(folder, ec)) {
      Log::Error(
          fmt::format("sprout: the content-server folder {} does not exist (--no-server updates from the "
                      "configured endpoints)",
                      folder));
      return kExitFailure;
    }
    server = std::make_unique<EmbeddedServer>(folder);
    if (auto started = server->Start(); !started) {
      Log::Error(fmt::format("sprout: the content server cannot start: {}", started.error()));
      return kExitFailure;
    }
    Log::Info(fmt::format("sprout: serving {} at {}", folder, server->baseUrl()));
  }

  // The hosts of this run read the scripts from the folder; the next run decides for itself.
  struct SourceFolder {
    // A guard object, so the process-wide setting is cleared on early returns too. It is declared
    // before the engine and therefore resets the folder only after the engine is gone. No folder
    // is passed on as an empty string and must not go through fs::absolute, which is meant for
    // real paths.
    explicit SourceFolder(const std::string& folder) { sprout::LuaManager::UseSourceFolder(folder); }
    ~SourceFolder() { sprout::LuaManager::UseSourceFolder({}); }
  } sourceFolder(options_.luaFolder.empty() ? std::string() : fs::absolute(options_.luaFolder).string());

  RegisterAllTypes();
  engine::Engine engine;
  timeline_.Mark("engine");
  auto& application = engine.application();
  application.platform = platform;
  application.startScene = options_.startScene;
  application.paths().Set({package, data, cache, package});
  // An explicit value wins, even 0, because the option is an optional and not compared with a
  // default. Otherwise a windowed run gets -1.0 and a headless one 2.0.
  application.quitAfterSeconds = options_.quitAfterSeconds.value_or(options_.window ? -1.0 : 2.0);
  application.launchMark.Subscribe([this](const char* mark) { timeline_.Mark(mark); });
  application.preferences().Open((fs::path(data) / sprout::ContentStore::kPreferencesFile).string());
  if (script)
    engine.input().AddFeed([&script](const engine::Time& time, engine::InputState& input) {
      // The feed holds `script` by reference, which works because `script` is declared before the
      // engine and so outlives it.
      script->Feed(time, input);
    });
  auto screen = ScreenOutput::Start(engine, options_);
  if (!screen) {
    Log::Error(fmt::format("sprout: {}", screen.error()));
    return kExitFailure;
  }
  // After the screen output's hook, so the mark comes once the first frame is drawn (and shown).
  int firstFrameHook = engine.AddFrameHook(engine::FramePhase::EndOfFrame, [&] {
    // The hook reads its own id by reference: the variable is assigned when AddFrameHook returns,
    // well before the first end of frame. Removing itself keeps the mark to a single frame.
    timeline_.Mark("first-frame");
    engine.RemoveFrameHook(firstFrameHook);
  });
  engine::AudioSystem::Settings sound;
  // A muted run still opens the audio system, on the null output, and the recording path is handed
  // over either way.
  sound.output = options_.mute ? engine::AudioSystem::Output::Null : engine::AudioSystem::Output::Device;
  sound.mute = options_.mute;
  sound.recordPath = options_.audioOut;
  if (auto opened = engine.audio().Open(sound); !opened) {
    Log::Error(fmt::format("sprout: --audio-out: {}", opened.error()));
    return kExitUsage;
  }

  // A simulated device talks to the substitute SDK; the desktop has no Java side at all.
  std::unique_ptr<sprout::SubstituteSdk> sdk;
  if (application.isMobilePlatform()) {
    sprout::SdkProfile profile;
    if (!options_.sdkProfile.empty()) {
      auto loaded = sprout::SdkProfile::Load(options_.sdkProfile);
      if (!loaded) {
        Log::Error(fmt::format("sprout: {}", loaded.error()));
        return kExitUsage;
      }
      profile = std::move(*loaded);
    }
    // The SDK is given the engine and is declared after it, so it is destroyed first. The bridge
    // below is a raw pointer to it, so `sdk` has to stay in this scope until engine.Run has
    // returned.
    sdk = std::make_unique<sprout::SubstituteSdk>(engine, std::move(profile), options_.sdkLog);
    if (!sdk->logOpen()) {
      Log::Error(fmt::format("sprout: cannot open the SDK log {}", options_.sdkLog));
      return kExitFailure;
    }
    application.javaBridge = sdk.get();
  } else if (!options_.sdkProfile.empty() || !options_.sdkLog.empty()) {
    Log::Warning(
        "sprout: --sdk-profile and --sdk-log apply to simulated devices (--platform android or ios)");
  }

  // Scene files name assets of the bundles beside them: "<bundle>/<asset>".
  auto sceneAssets = std::make_shared<engine::BundleAssetResolver>((fs::path(package) / "scenes").string());
  // The callback shares ownership of the resolver, which therefore lives as long as the engine
  // keeps the callback. It has to be in place before the first scene is loaded.
  engine.scenes().SetAssetResolver([sceneAssets](const std::string& name, const engine::TypeDesc& type) {
    return sceneAssets->Resolve(name, type);
  });
  if (auto loaded = engine.scenes().LoadBuildScenesFromPackage(package); !loaded) {
    Log::Error(fmt::format("sprout: {}", loaded.error()));
    return kExitFailure;
  }
  // LoadScene(0) below relies on there being at least one scene.
  if (engine.scenes().sceneCountInBuildSettings() == 0) {
    Log::Error("sprout: the package lists no scenes");
    return kExitFailure;
  }
  Log::Info(fmt::format("sprout: running {} on {} (data in {}{})", package, options_.platform, data,
                        options_.luaFolder.empty() ? "" : ", Lua from " + options_.luaFolder));
  // The content's layer names and sorting layers come before any scene refers to them.
  if (auto tables = engine::LayerTables::ApplyConfig(*configText); !tables)
    Log::Error(fmt::format("sprout: {}: {}", configPath.string(), tables.error()));
  // Unlike bad layer tables, which are logged while the run goes on, an unusable configuration
  // ends it.
  if (auto set = sprout::AppConst::SetConfig(*configText); !set) {
    Log::Error(fmt::format("sprout: {} is not a usable configuration: {}", configPath.string(), set.error()));
    return kExitFailure;
  }
  // Endpoints given by the caller beat the embedded server, and with neither the configured ones
  // stay. This must be settled before the scene loads, since its components start the update.
  if (options_.endpoints)
    sprout::AppUpdateAndDownloader::Instance()->UseEndpoints(options_.endpoints);
  else if (server)
    sprout::AppUpdateAndDownloader::Instance()->UseEndpoints(server->endpoints());

  // The first scene's components run the launch; this only watches it.
  TerminalProgress progress(TerminalProgress::StdoutIsTerminal());
  // Keeps a reference to `progress`, which is why the bar is created first and destroyed after it.
  LaunchObserver launch(engine, progress);
  launch.onMark = [this](const char* mark) { timeline_.Mark(mark); };
  launch.StopWhenUninstalled(!options_.window);
  engine.scenes().LoadScene(0);
  // Brings the queued scene in now instead of during engine.Run, because the next line searches
  // the active scene and the observer should be attached before the first frame.
  engine.scenes().ProcessPendingLoads();
  if (sprout::MainAppLaunchPageManager* manager = FindLaunchPageManager(engine))
    launch.Watch(*manager);
  else
    Log::Warning("sprout: the first scene has no MainAppLaunchPageManager, so nothing launches the game");

  std::unique_ptr<LuaSourceWatcher> watcher;
  // Without a Lua folder the watch option has no effect. The watcher takes its first snapshot of
  // the scripts on construction, so edits made from here on are noticed; its destructor removes
  // its frame hook and needs the engine alive, hence the declaration after it.
  if (options_.watch && !options_.luaFolder.empty())
    watcher = std::make_unique<LuaSourceWatcher>(engine, sprout::LuaManager::SourceFolder());

  engine::Engine::RunOptions budget{options_.frames, options_.seconds};
  std::int64_t frames = engine.Run(budget, interrupted);
  timeline_.Mark("quit");
  // Its thread logs; stopped before the log listeners of the launch and the bar go away.
  server.reset();
  report_ = launch.report();
  // The folder option wins even on a simulated device. A desktop run without it leaves the field
  // as the observer reported it.
  if (!options_.luaFolder.empty())
    report_.luaSource = options_.luaFolder;
  else if (application.isMobilePlatform())
    report_.luaSource = report_.installed ? "the store's bundles, installed from the package's lua.zip"
                                          : "the store's bundles";
  progress.Done();
  if (engine::Status recorded = engine.audio().Close(); !recorded) {
    Log::Error(fmt::format("sprout: {}", recorded.error()));
    return kExitFailure;
  }
  if (engine::Status shot = (*screen)->Finish(); !shot) {
    Log::Error(fmt::format("sprout: {}", shot.error()));
    return kExitFailure;
  }
  // Checked only after the recording and the picture have been finished, so an interrupted run
  // still delivers both. It takes precedence over a failed launch in the exit code.
  if (interrupted && interrupted->load()) {
    Log::Info(fmt::format("sprout: interrupted after {} frames; {}", frames, report_.Summary()));
    return kExitInterrupted;
  }
  Log::Info(fmt::format("sprout: {} ({} frames)", report_.Summary(), frames));
  // Only these two flags fail the run. A failed update, or a Main that raised with luaMainFailed
  // as the only flag set, appears in the summary but still exits with kExitOk.
  return report_.luaFailed || report_.stoppedUninstalled ? kExitFailure : kExitOk;
}

}  // namespace app
