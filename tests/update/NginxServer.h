// nginx serving a content-server folder on a free loopback port, as a studio would publish it
// (the caching headers of the README's example): started in the foreground as the current user,
// with its configuration, pid, logs and temp folders in a temp folder of its own, and stopped at
// the end. Absent when the nginx binary is not installed.
#pragma once

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/FreePort.h"
#include "support/TempDir.h"

namespace testing_support {

class NginxServer {
 public:
  // The binary, or empty when nginx is not installed.
  static std::string Binary() {
    for (const char* candidate : {"/usr/sbin/nginx", "/usr/local/sbin/nginx", "/usr/bin/nginx"})
      if (::access(candidate, X_OK) == 0) return candidate;
    return {};
  }

  // Serves `folder`; started() is false when nginx is absent or does not come up.
  explicit NginxServer(const std::string& folder) {
    const std::string binary = Binary();
    if (binary.empty()) return;
    // A free port may be taken again before nginx binds it; then nginx exits and another is tried.
    for (int attempt = 0; attempt < 3 && pid_ <= 0; ++attempt) start(binary, folder, testing_support::FreeLoopbackPort());
  }
  ~NginxServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGQUIT);  // graceful stop
    for (int i = 0; i < 100 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (::kill(pid_, 0) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  bool started() const { return pid_ > 0; }
  // The base URL of the folder, ending with "/".
  std::string url() const { return fmt::format("http://127.0.0.1:{}/", port_); }
  std::string accessLog() const { return dir_.path("access.log"); }
  std::string errorLog() const { return dir_.path("error.log"); }

 private:
  static bool answers(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return connected;
  }

  void start(const std::string& binary, const std::string& folder, int port) {
    const std::string d = dir_.root();
    std::ofstream(dir_.path("nginx.conf")) << fmt::format(R"(daemon off;
master_process off;
pid {d}/nginx.pid;
error_log {d}/error.log warn;
events {{ worker_connections 256; }}
http {{
  access_log {d}/access.log;
  client_body_temp_path {d}/body;
  proxy_temp_path {d}/proxy;
  fastcgi_temp_path {d}/fastcgi;
  uwsgi_temp_path {d}/uwsgi;
  scgi_temp_path {d}/scgi;
  types {{ text/plain txt sig; application/zip zip; }}
  default_type application/octet-stream;
  server {{
    listen 127.0.0.1:{port};
    root {folder};
    # Listings, zip metas and signatures change in place: never from a cache.
    location ~ \.(txt|sig)$ {{ add_header Cache-Control "no-cache, no-store, must-revalidate" always; }}
    # Packages and listed files are fetched by a URL that changes with their content.
    location / {{ add_header Cache-Control "public, max-age=86400" always; }}
  }}
}}
)",
                                                          fmt::arg("d", d), fmt::arg("port", port),
                                                          fmt::arg("folder", folder));
    const pid_t pid = ::fork();
    if (pid < 0) return;
    if (pid == 0) {
      ::execl(binary.c_str(), binary.c_str(), "-p", d.c_str(), "-e", (d + "/error.log").c_str(), "-c",
              (d + "/nginx.conf").c_str(), nullptr);
      ::_exit(127);
    }
    for (int i = 0; i < 250; ++i) {
      if (::waitpid(pid, nullptr, WNOHANG) == pid) return;  // it could not start (port taken)
      if (answers(port)) {
        pid_ = pid;
        port_ = port;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }

  TempDir dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace testing_support
