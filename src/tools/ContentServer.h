// A static HTTP server for a content-server folder: what `sprout serve` runs for studios testing
// their content, and what the tests download from. GET only; every response carries its length,
// every request is logged, and no path may leave the folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace tools {

// How to answer one request instead of serving it plainly; the test fixture injects faults here.
struct ServeFault {
  int status = 0;                   // answer with this status and a short body instead of the file
  double delaySeconds = 0;          // before answering
  bool noContentLength = false;     // send the body chunked, with no length announced
  std::int64_t cutAfter = -1;       // announce the full length but stop after this many body bytes
  std::function<void()> beforeCut;  // runs on the serving thread just before the cut
};

class ContentServer {
 public:
  using FaultHook = std::function<ServeFault(const std::string& path)>;

  explicit ContentServer(std::string folder);
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  void SetFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }
  // Off: one request per connection, so Stop never waits for idle kept-alive connections.
  void SetKeepAlive(bool keepAlive) { keepAlive_ = keepAlive; }

  // Binds and starts serving on a thread; port 0 picks a free one. False with a reason on failure.
  bool Start(const std::string& host, int port, std::string* error);
  void Stop();
  // Blocks until Stop (from another thread or a signal handler's flag watcher).
  void Wait();
  int port() const { return port_; }
  std::string baseUrl() const;

 private:
  struct Impl;
  std::string folder_;
  std::string host_;
  int port_ = 0;
  FaultHook faultHook_;
  bool keepAlive_ = true;
  std::unique_ptr<Impl> impl_;
  std::thread thread_;
};

}  // namespace tools
