// A static HTTP server for a content-server folder: what `sprout serve` runs for studios testing
// their content on their network, and what the tests download from. GET only; every response
// carries its length, every request is logged, and no path may leave the folder.
//
// It is its own small HTTP/1.1 server rather than a general library's, because what a studio
// network needs is bounds on every resource a client can hold: a deadline for a request's headers
// (a client dripping a byte at a time holds nothing for long), a read and write timeout on every
// transfer, a cap on connections well above what one studio uses, and at most one byte range per
// request, so a response is never larger than the file.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/Result.h"

namespace tools {

// How to answer one request instead of serving it plainly; the test fixture injects faults here.
struct ServeFault {
  int status = 0;                   // answer with this status and a short body instead of the file
  double delaySeconds = 0;          // before answering
  bool noContentLength = false;     // send the body chunked, with no length announced
  std::int64_t cutAfter = -1;       // announce the full length but stop after this many body bytes
  std::function<void()> beforeCut;  // runs on the serving thread just before the cut
};

struct ServeLimits {
  // At the cap, a new connection takes the place of the one that has waited longest for its
  // request head, if that one has sent part of a head or nothing for `idleGraceSeconds`; with
  // none such, the new one is answered 503 and closed. So clients that hold connections with
  // half a head cannot shut others out.
  int maxConnections = 64;
  double idleGraceSeconds = 1;
  double headerSeconds = 10;  // from a connection's start (or its previous response) to a whole request head
  double ioSeconds = 5;       // longest wait for the peer to send or take bytes
  double keepAliveSeconds = 2;  // idle time before a kept-alive connection is closed
  // The request head as sent, from the request line to the blank line that ends it, included;
  // a longer one is answered 431.
  std::size_t maxHeaderBytes = 16 * 1024;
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
  void SetLimits(const ServeLimits& limits) { limits_ = limits; }

  // Binds and starts serving on a thread; port 0 picks a free one.
  engine::Status Start(const std::string& host, int port);
  void Stop();
  // Blocks until Stop (from another thread or a signal handler's flag watcher).
  void Wait();
  int port() const { return port_; }
  std::string baseUrl() const;

 private:
  struct Connection;
  void acceptLoop();
  void serve(Connection& connection);
  void reapFinished();
  // At the cap: closes the connection to give way to a new one; false when none may go.
  bool evictWaitingHead();

  std::string folder_;
  std::string root_;
  std::string host_;
  int port_ = 0;
  FaultHook faultHook_;
  bool keepAlive_ = true;
  ServeLimits limits_;
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable waitDone_;
  bool stopped_ = true;  // until Start
  std::list<std::unique_ptr<Connection>> connections_;
};

}  // namespace tools
