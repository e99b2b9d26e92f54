// A content server over a fresh temp folder on a free loopback port, with faults injectable per
// path and a count of the requests each path received.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "support/TempDir.h"
#include "tools/ContentServer.h"

namespace testing_support {

class FaultServer {
 public:
  struct Fault {
    int status = 0;
    double delaySeconds = 0;
    bool noContentLength = false;
    std::int64_t truncateAfter = -1;  // close the connection after this many body bytes
    bool resetConnection = false;     // with truncateAfter: an abortive close (RST), not a FIN
    int fromRequest = 1;              // the fault applies from this request of the path on
  };

  FaultServer();
  ~FaultServer();

  // Writes a file into the served folder (folders created) and returns its URL.
  std::string AddFile(const std::string& path, const std::string& content);
  std::string url(const std::string& path) const;  // path without the leading "/"
  const std::string& folder() const { return dir_.root(); }
  int port() const { return server_.port(); }

  void SetFault(const std::string& path, const Fault& fault);
  int requestCount(const std::string& path) const;

 private:
  tools::ServeFault faultFor(const std::string& requestPath);

  TempDir dir_;
  tools::ContentServer server_;
  mutable std::mutex mutex_;
  std::map<std::string, Fault> faults_;
  std::map<std::string, int> counts_;
};

}  // namespace testing_support
