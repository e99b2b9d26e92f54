// Owns the application's one Lua virtual machine: builds it with cjson and the bound classes,
// registers the script bundles, runs Comm/Main.lua and its "Main", attaches the per-frame looper
// and forwards full scene loads to "OnLevelWasLoaded".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/scene/Component.h"
#include "engine/scene/PersistentSingleton.h"
#include "engine/scene/SceneManager.h"
#include "luabind/LuaLooper.h"
#include "luabind/LuaState.h"
#include "luahost/LuaBroadcast.h"
#include "luahost/LuaLoader.h"

namespace sprout {

class LuaManager : public engine::Component {
 public:
  static constexpr const char* kObjectName = "[LuaManager]";
  // The script bundles registered at start, in order.
  static const std::vector<std::string>& StartBundles();

  // The folder of .lua sources the next hosts read instead of the script bundles (`sprout run
  // --lua DIR`); empty: the bundles. Set by whoever runs the engine, before the host starts.
  static void UseSourceFolder(std::string folder);
  static const std::string& SourceFolder();

  // Creates the manager (and so the whole Lua host) on first use.
  static LuaManager* Instance();
  // The running host, or null: unlike Instance, never makes one.
  static LuaManager* Existing();
  static bool IsInited();

  ~LuaManager() override;

  const std::shared_ptr<luabind::LuaState>& Lua() const { return _lua; }
  // Focus and pause to every component in one call; null once the host is closed.
  LuaBroadcast* broadcast() const { return broadcast_.get(); }
  LuaLoader* loader() const { return _loader.get(); }

  std::vector<engine::Value> DoFile(const std::string& filename);
  std::shared_ptr<luabind::LuaTable> RequireFile(const std::string& filename);
  std::vector<engine::Value> DoLuaString(const std::string& data,
                                         const std::string& chunkName = "LuaManager");
  std::optional<std::vector<engine::Value>> CallFunction(const std::string& funcName,
                                                         const std::vector<engine::Value>& args = {});
  // Empty unless Comm/Main.lua or its Main raised; the error (with traceback) was logged.
  const std::string& mainError() const { return mainError_; }
  // Whether the game registered anything that runs per frame (event handlers, waiting
  // coroutines): after a failed Main the host keeps running only for that.
  bool HasFrameWork();
  void LuaGC();
  void Close();
  // For scripts: the state cannot close under the Lua code that asks, so this waits for the frame.
  void CloseLater();
  void OpenLibs();

 protected:
  void onCreate() override;
  void onDestroy() override;

 private:
  void OpenCJson();
  void InitStart();
  void InitLuaPath();
  void InitLuaBundle();
  void StartMain();
  void StartLooper();
  void OnLevelLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
  void unsubscribe();

  static engine::PersistentSingleton<LuaManager> m_instance;
  static std::string s_sourceFolder;
  std::shared_ptr<luabind::LuaState> _lua;
  std::unique_ptr<LuaLoader> _loader;
  std::unique_ptr<LuaBroadcast> broadcast_;
  engine::Handle<luabind::LuaLooper> _loop;
  int levelLoadedToken_ = 0;
  std::string mainError_;
};

}  // namespace sprout
