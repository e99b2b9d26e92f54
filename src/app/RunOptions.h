#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "update/ServerList.h"

namespace app {

// What `sprout run` was asked to do. Empty paths mean the embedded defaults.
struct RunOptions {
  std::string packageFolder;
  std::string dataFolder;
  std::string cacheFolder;
  std::int64_t frames = -1;
  double seconds = -1;
  std::string platform = "desktop";
  std::string logFile;
  std::string sdkProfile;    // substitute SDK answers (android/ios only); empty: the documented defaults
  std::string sdkLog;        // record of every SDK call and callback message
  std::string serverFolder;  // content-server folder the embedded server serves; empty: the sample's
  bool noServer = false;     // no embedded server: update from the configured endpoints
  // The content servers to update from instead of the embedded server's or the build's (library
  // callers only).
  std::optional<sprout::ServerList::Endpoints> endpoints;
  int screenWidth = 720;     // the offscreen screen (and the window's content) in pixels
  int screenHeight = 1280;
  std::string screenshot;          // PNG of the last frame (or of screenshotFrame)
  std::int64_t screenshotFrame = -1;
  bool window = false;             // show the frames in an SDL2 window
  std::string inputFile;           // scripted pointer events replayed during the run
  std::string audioOut;            // WAV file of the final mix; empty: none
  bool mute = false;               // play nothing (the sound card is not opened); --audio-out still records
  std::string timeline;            // launch marks with their wall-clock times; empty: none
  // Seconds the game lingers once it has done what it came to do; below zero it stays until
  // closed. Unset: 2 headless, stay in a window.
  std::optional<double> quitAfterSeconds;
  std::string startScene;          // the scene the game opens instead of its home screen; empty: none
  std::string luaFolder;           // the game's scripts from this folder of .lua files; empty: the bundles
  bool watch = false;              // with luaFolder: a saved change starts the Lua game again
};

// "WxH" with both sides in 1..16384; false otherwise.
bool ParseScreenSize(const std::string& text, int* width, int* height);

// Exit codes of `sprout run`.
enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitUsage = 2, kExitInterrupted = 130 };

}  // namespace app
