/*
 * Serves a temp folder over loopback and applies the fault set for a path to its requests. The
 * server calls faultFor through its hook for each request, which counts the request and turns the
 * stored Fault into the server's own form. One mutex guards both maps, since tests set faults and
 * read counts while requests are served.
 */
#include "support/FaultServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testing_support {

namespace {

// The fault hook cannot reach the connection's socket, so find it: the one accepted socket of this
// process whose local port is the server's and that is still connected. An abortive close then
// turns the server's close into a reset.
void resetConnectionsOn(int serverPort) {
  DIR* fds = ::opendir("/proc/self/fd");
  if (!fds) return;
  while (dirent* entry = ::readdir(fds)) {
    int fd = std::atoi(entry->d_name);
    // Skips the standard streams, and also "." and "..", which atoi turns into 0.
    if (fd <= 2) continue;
    sockaddr_in local{}, peer{};
    socklen_t len = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) != 0 || local.sin_family != AF_INET)
      continue;
    // getsockname overwrote len with the size it used, so it is set again for the next call.
    len = sizeof peer;
    // The listening socket has the same local port but no peer, so getpeername fails and it is
    // left alone.
    if (ntohs(local.sin_port) != serverPort ||
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0)
      continue;
    // Linger on with a zero timeout makes close send a reset.
    linger abortive{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
  }
  ::closedir(fds);
}

}  // namespace

FaultServer::FaultServer() : server_(dir_.root()) {
  server_.SetKeepAlive(false);
  server_.SetFaultHook([this](const std::string& path) { return faultFor(path); });
  if (auto started = server_.Start("127.0.0.1", 0); !started)
    throw std::runtime_error("fault server: " + started.error());
}

// Stopped explicitly because the mutex and maps the hook uses are declared after server_ and so
// are destroyed before it.
FaultServer::~FaultServer() { server_.Stop(); }

std::string FaultServer::AddFile(const std::string& path, const std::string& content) {
  std::filesystem::path file = std::filesystem::path(dir_.root()) / path;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
  return url(path);
}

std::string FaultServer::url(const std::string& path) const { return server_.baseUrl() + "/" + path; }

void FaultServer::SetFault(const std::string& path, const Fault& fault) {
  std::lock_guard lock(mutex_);
  // Callers leave out the leading slash, but request paths carry it.
  faults_["/" + path] = fault;
}

int FaultServer::requestCount(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = counts_.find("/" + path);
  return it == counts_.end() ? 0 : it->second;
}

tools::ServeFault FaultServer::faultFor(const std::string& requestPath) {
  std::lock_guard lock(mutex_);
  // Counted before the fault is looked up, so with fromRequest = 2 the first request is served
  // normally and the second is hit.
  const int count = ++counts_[requestPath];
  tools::ServeFault out;
  auto it = faults_.find(requestPath);
  if (it == faults_.end() || count < it->second.fromRequest) return out;
  const Fault& f = it->second;
  out.status = f.status;
  out.delaySeconds = f.delaySeconds;
  out.noContentLength = f.noContentLength;
  // A reset without a length cuts at 0, before any body byte; without a reset, -1 passes through
  // unchanged.
  out.cutAfter = f.resetConnection && f.truncateAfter < 0 ? 0 : f.truncateAfter;
  if (f.resetConnection) out.beforeCut = [port = server_.port()] { resetConnectionsOn(port); };
  return out;
}

}  // namespace testing_support
