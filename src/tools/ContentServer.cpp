#include "tools/ContentServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace tools {

struct ContentServer::Impl {
  httplib::Server server;
  fs::path root;
};

namespace {

constexpr std::size_t kReadChunk = 256 * 1024;

// The folder-relative file a request path names, or empty when the path would leave the folder.
fs::path resolveInside(const fs::path& root, const std::string& requestPath) {
  if (requestPath.empty() || requestPath[0] != '/') return {};
  if (requestPath.find('\0') != std::string::npos || requestPath.find('\\') != std::string::npos) return {};
  fs::path relative = fs::path(requestPath.substr(1)).lexically_normal();
  for (const auto& part : relative)
    if (part == "..") return {};
  std::error_code ec;
  fs::path full = fs::weakly_canonical(root / relative, ec);
  if (ec) return {};
  auto [rootEnd, _] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
  if (rootEnd != root.end()) return {};  // a link leading out of the folder
  return full;
}

// httplib reports only that binding failed; probing first tells a taken port from other causes.
std::string bindFailure(const std::string& host, int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  std::string reason = "cannot bind";
  if (fd >= 0) {
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
      reason = "not an IPv4 address";
    } else if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      reason = errno == EADDRINUSE ? "the port is already in use" : std::strerror(errno);
    }
    ::close(fd);
  }
  return fmt::format("cannot listen on {}:{}: {}", host, port, reason);
}

void logRequest(const httplib::Request& req, const httplib::Response& res) {
  std::int64_t length = res.content_length_ ? static_cast<std::int64_t>(res.content_length_)
                                            : static_cast<std::int64_t>(res.body.size());
  engine::Log::Info(fmt::format("ContentServer>> {} {} {} {}", req.method, req.path, res.status, length));
}

void serveFile(const fs::path& file, std::uint64_t size, const ServeFault& fault, httplib::Response& res) {
  auto stream = std::make_shared<std::ifstream>(file, std::ios::binary);
  auto readAt = [stream](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
    std::vector<char> buffer(std::min(length, kReadChunk));
    stream->seekg(static_cast<std::streamoff>(offset));
    stream->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    auto got = static_cast<std::size_t>(stream->gcount());
    return got > 0 && sink.write(buffer.data(), got);
  };
  if (fault.noContentLength) {
    auto offset = std::make_shared<std::size_t>(0);
    res.set_chunked_content_provider("application/octet-stream",
                                     [readAt, offset, size](std::size_t, httplib::DataSink& sink) {
                                       if (*offset >= size) {
                                         sink.done();
                                         return true;
                                       }
                                       std::size_t n = std::min<std::size_t>(kReadChunk, size - *offset);
                                       bool ok = readAt(*offset, n, sink);
                                       *offset += n;
                                       return ok;
                                     });
    return;
  }
  std::int64_t cut = fault.cutAfter;
  auto beforeCut = fault.beforeCut;
  res.set_content_provider(
      size, "application/octet-stream",
      [readAt, cut, beforeCut](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        if (cut >= 0 && static_cast<std::int64_t>(offset + length) > cut) {
          auto keep = static_cast<std::size_t>(std::max<std::int64_t>(0, cut - offset));
          if (keep > 0) readAt(offset, keep, sink);
          if (beforeCut) beforeCut();
          return false;  // drops the connection mid-body
        }
        return readAt(offset, length, sink);
      });
}

}  // namespace

ContentServer::ContentServer(std::string folder)
    : folder_(std::move(folder)), impl_(std::make_unique<Impl>()) {}

ContentServer::~ContentServer() { Stop(); }

std::string ContentServer::baseUrl() const { return fmt::format("http://{}:{}", host_, port_); }

bool ContentServer::Start(const std::string& host, int port, std::string* error) {
  std::error_code ec;
  impl_->root = fs::weakly_canonical(folder_, ec);
  if (ec || !fs::is_directory(impl_->root)) {
    if (error) *error = "not a folder: " + folder_;
    return false;
  }
  host_ = host;
  auto& server = impl_->server;
  server.set_keep_alive_max_count(keepAlive_ ? 1000 : 1);
  server.set_keep_alive_timeout(2);
  server.set_logger(&logRequest);
  // Address reuse only: port sharing would let a second server start silently on a taken port.
  server.set_socket_options([](int sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // Accepted sockets inherit it: without it small responses stall on delayed acknowledgements.
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  });
  server.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    ServeFault fault = faultHook_ ? faultHook_(req.path) : ServeFault{};
    if (fault.delaySeconds > 0)
      std::this_thread::sleep_for(std::chrono::duration<double>(fault.delaySeconds));
    if (fault.status != 0) {
      res.status = fault.status;
      res.set_content(fmt::format("{}\n", fault.status), "text/plain");
      return;
    }
    fs::path file = resolveInside(impl_->root, req.path);
    std::error_code fileError;
    if (file.empty()) {
      res.status = 403;
      res.set_content("403 forbidden\n", "text/plain");
    } else if (!fs::is_regular_file(file, fileError)) {
      res.status = 404;
      res.set_content("404 not found\n", "text/plain");
    } else {
      serveFile(file, fs::file_size(file, fileError), fault, res);
    }
  });
  if (port == 0) {
    port_ = server.bind_to_any_port(host);
    if (port_ <= 0) {
      if (error) *error = fmt::format("cannot listen on {}: no free port", host);
      return false;
    }
  } else if (!server.bind_to_port(host, port)) {
    if (error) *error = bindFailure(host, port);
    return false;
  } else {
    port_ = port;
  }
  thread_ = std::thread([this] { impl_->server.listen_after_bind(); });
  // Stop must find the server running, or it would miss a listen that starts after it.
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void ContentServer::Stop() {
  if (impl_) impl_->server.stop();
  if (thread_.joinable()) thread_.join();
}

void ContentServer::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace tools
