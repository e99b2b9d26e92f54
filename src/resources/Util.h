// The static toolbox the Lua scripts and the native side share: conversions, identifiers, scene
// lookups, MD5 digests, files and paths, platform tests, logging, calls into Lua, event
// detaching and two bridges to platform services.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/math/Rect.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace sprout {

class Util {
 public:
  // Objects whose events ClearEvents can reach: they name their events and can empty one.
  class EventOwner {
   public:
    virtual ~EventOwner() = default;
    virtual std::vector<std::string> EventNames() const = 0;
    virtual void ClearEvent(const std::string& eventName) = 0;
  };

  // Conversions round to the nearest value, ties to even. Numbers, numeric text, booleans and
  // nil (0) convert; anything else, or a value out of range, is an ArgumentError.
  static std::int32_t Int(const engine::Value& o);
  static std::int64_t Long(const engine::Value& o);
  static float Float(const engine::Value& o);  // then rounded to 2 decimal places
  static int RandomInt(int min, int max);      // min <= n < max
  static float Random(float min, float max);   // min <= x <= max
  static std::string Uid(const std::string& uid);
  static std::string GUID();
  static std::string GetTimeString();

  static engine::SceneObject* Child(engine::SceneObject* go, const std::string& subnode);
  static engine::SceneObject* Peer(engine::SceneObject* go, const std::string& subnode);
  static void Enable(engine::Component* behaviour, bool enable);
  static void ClearChild(engine::SceneObject* go);

  // Native callers only.
  template <class T>
  static T* Add(engine::SceneObject* go) {
    if (!go) return nullptr;
    for (T* existing : go->GetComponents<T>()) engine::DestroyImmediate(existing);
    return go->AddComponent<T>();
  }
  template <class T>
  static T* Get(engine::SceneObject* go, const std::string& subnode) {
    engine::SceneObject* target = Child(go, subnode);
    return target ? target->GetComponent<T>() : nullptr;
  }

  static std::string md5(const std::string& source);
  // An unopenable file is an error to the caller; a read failure logs and answers "".
  static std::string md5file(const std::string& file);
  static bool HaveDirectory(const std::string& dir);
  static void DeleteDirectory(const std::string& dir, bool recursive);
  static void DeleteFile(const std::string& path);
  static std::string GetFileText(const std::string& path);
  static void WriteBytes(const std::string& path, const std::string& bytes);
  static std::string DataPath();
  static std::string GetRelativePath();
  static std::string AppContentPath();

  // Nil without `rt`; otherwise a new RGBA8 texture of the rectangle's size copied from it.
  static std::shared_ptr<engine::Texture2D> RenderTextureToTexture2D(
      std::shared_ptr<engine::RenderTexture> rt, engine::Rect rect);
  static void SaveRenderTexture(const std::string& filePath, std::shared_ptr<engine::RenderTexture> rt);
  static void SaveTexture2D(const std::string& filePath, std::shared_ptr<engine::Texture2D> t);
  // The persistent copy first, then the package's; nil when neither exists or the bytes are no
  // PNG or JPEG image.
  static std::shared_ptr<engine::Texture2D> LoadTexture2D(const std::string& relativePath,
                                                          bool readOnly = true);

  static bool IsMobile();
  static bool IsAndroid();
  static bool IsIOS();
  static bool IsEditor() { return false; }  // the runtime has no development environment
  static bool CheckEnvironment() { return true; }
  static int CheckRuntimeFile() { return 0; }
  static void Log(const std::string& str);
  static void LogWarning(const std::string& str);
  static void LogError(const std::string& str);
  static void ClearMemory();

  // What a running Lua host offers the toolbox; the Lua manager installs it while its state is open
  // and empties it when it closes. Empty members: no Lua host.
  struct LuaHost {
    std::function<void()> collectGarbage;
    // Results of the global (or dotted) function as a list, nil when there is no such function.
    std::function<engine::Value(const std::string& funcName, const engine::ValueList& args)> callFunction;
  };
  static void SetLuaHost(LuaHost host);

  // Calls the Lua function module.func when a Lua manager runs; otherwise nil.
  static engine::Value CallMethod(const std::string& module, const std::string& func,
                                  const engine::ValueList& args);
  static void ClearEvents(engine::Object* objectHasEvents, const std::string& eventName);
  static void ClearAllEvents(engine::Object* objectHasEvents);
  // `table` nil: the action-and-label form with an empty label. Otherwise a map (a string-keyed
  // table; an empty table too) whose string values are sent; anything else is an ArgumentError.
  static void SendEventMap(const std::string& eventName, const engine::Value& table);
  static void SendCanShowInterstitialAd(bool b);

 private:
  static std::map<std::string, std::string>& sharedEventMap();
};

}  // namespace sprout
