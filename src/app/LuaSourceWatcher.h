// `sprout run --lua DIR --watch`: a saved change to the game's scripts starts the Lua game again
// the way the loading page does (the game torn down, a fresh Lua state, `Main` again). A change
// that does not compile is reported with its file and line, and the running game is left as it is
// until the scripts compile.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/Engine.h"

namespace app {

class LuaSourceWatcher {
 public:
  LuaSourceWatcher(engine::Engine& engine, std::string folder);
  ~LuaSourceWatcher();
  LuaSourceWatcher(const LuaSourceWatcher&) = delete;
  LuaSourceWatcher& operator=(const LuaSourceWatcher&) = delete;

  // How many times the game was started again.
  int restarts() const { return restarts_; }

 private:
  struct Stamp {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  using Stamps = std::map<std::string, Stamp>;

  Stamps scan() const;
  void onFrame();
  void restart(const std::string& changed);
  void rememberHostObjects();

  engine::Engine& engine_;
  std::string folder_;
  Stamps stamps_;
  // The root objects that were there before the game first started: the host's, which a restart keeps.
  std::set<int> hostObjects_;
  bool gameStarted_ = false;
  bool startPending_ = false;
  int restarts_ = 0;
  int hook_ = 0;
};

}  // namespace app
