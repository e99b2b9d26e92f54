// A stand-in for the maker's native SDK, so the host runs as a simulated Android device
// (`sprout run --platform android`). It serves the Java classes, static fields and methods the
// host calls, with exactly the signatures the real SDK declares, so a caller passing the wrong
// argument types fails here as it would on a phone. Answers come from an SdkProfile; every
// call is recorded (and written to the SDK log when one is given), and the SDK's callback
// messages reach the named scene objects at the start of a later frame, between frames as the
// native side delivers them.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/java/JavaBridge.h"
#include "platform/substitute/SdkProfile.h"

namespace engine {
class Engine;
}

namespace sprout {

struct SdkCall {
  std::string className;
  std::string method;
  std::string signature;
  std::vector<engine::JavaValue> args;
};

struct SdkMessage {
  std::int64_t frame = 0;  // frame of delivery
  std::string object;
  std::string message;
  std::string argument;
  bool delivered = false;  // false: no active scene object of that name
};

class SubstituteSdk final : public engine::JavaBridge {
 public:
  // Registers itself on the engine's frame loop; the engine must outlive it. `logPath` empty:
  // no SDK log file.
  SubstituteSdk(engine::Engine& engine, SdkProfile profile, std::string logPath = {});
  ~SubstituteSdk() override;

  // False when the SDK log could not be opened.
  bool logOpen() const { return logPath_.empty() || log_.is_open(); }

  engine::JavaClass FindClass(const std::string& dottedName) override;
  engine::JavaValue GetStaticField(const engine::JavaClass& cls, const std::string& field,
                                   const std::string& descriptor) override;
  engine::JavaValue CallMethod(const engine::JavaObject& target, const std::string& method,
                               const std::string& signature,
                               const std::vector<engine::JavaValue>& args) override;
  engine::JavaValue CallStaticMethod(const engine::JavaClass& cls, const std::string& method,
                                     const std::string& signature,
                                     const std::vector<engine::JavaValue>& args) override;

  const std::vector<SdkCall>& calls() const { return calls_; }
  const std::vector<SdkMessage>& messages() const { return sent_; }
  void clearRecords();
  int classLookups(const std::string& className) const;
  int staticFieldReads(const std::string& className) const;
  const SdkProfile& profile() const { return profile_; }
  SdkProfile& profile() { return profile_; }
  bool quitRequested() const { return quitRequested_; }
  bool canShowAd() const { return canShowAd_; }

  // Queues a callback message for the start of the next frame (or `frame`, when later).
  void Send(const std::string& object, const std::string& message, const std::string& argument,
            std::int64_t frame = 0);

 private:
  using Handler = std::function<engine::JavaValue(const std::vector<engine::JavaValue>&)>;
  void on(const std::string& className, const std::string& method, const std::string& signature,
          Handler handler);
  void addInternalMethods();
  void addInternalQueries();
  void addAdsMethods();
  void addAnalyticsMethods();
  void addPermissionAndMoreGamesMethods();
  void addActivityAndReadiness();
  void adShown(int adType);
  void deliverDue();
  std::string callbackObject() const;
  std::int64_t frameNow() const;
  void writeLog(const std::string& line);

  engine::Engine& engine_;
  // Crash reports call in from the thread an exception escaped on; calls and queued messages are
  // kept under one lock (answers may queue messages, so it is recursive).
  mutable std::recursive_mutex mutex_;
  SdkProfile profile_;
  std::string logPath_;
  std::ofstream log_;
  int frameHook_ = 0;
  int pauseToken_ = 0;

  std::map<std::string, std::uint64_t> classes_;  // name -> class handle and service object handle
  std::map<std::uint64_t, std::string> objects_;  // object handle -> class name
  std::map<std::string, Handler> methods_;        // "class.method signature"
  std::map<std::string, int> classLookups_;
  std::map<std::string, int> staticFieldReads_;

  std::vector<SdkCall> calls_;
  std::vector<SdkMessage> pending_;
  std::vector<SdkMessage> sent_;

  std::string internalObject_;
  std::string adsObject_;
  std::string permissionObject_;
  std::string moreGamesObject_;
  std::set<int> adsOnScreen_;
  int nextAdId_ = 1;
  bool microphoneOn_ = false;
  bool quitRequested_ = false;
  bool canShowAd_ = true;
  bool analyticsDebug_ = false;
};

}  // namespace sprout
