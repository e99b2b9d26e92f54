#include "tools/ContentServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/net/WebRequest.h"
#include "support/EngineFixture.h"
#include "support/StepUntil.h"
#include "support/TempDir.h"

namespace {

class ContentServerTest : public testing_support::EngineTest {
 protected:
  ContentServerTest() {
    std::filesystem::create_directories(dir.path("site/v1"));
    std::ofstream(dir.path("site/v1/files.txt")) << "a|b|3";
    std::ofstream(dir.path("secret.txt")) << "outside";
  }
  engine::WebRequest fetch(const std::string& url) {
    engine::WebRequest request(url);
    request.Send();
    EXPECT_TRUE(testing_support::StepUntil(engine(), [&] { return request.isDone(); }));
    return request;
  }
  testing_support::TempDir dir;
};

// A raw request line, so that no client tidies the path before it reaches the server.
std::string rawGet(int port, const std::string& path) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return {};
  std::string req = "GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  (void)!::write(fd, req.data(), req.size());
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, n);
  ::close(fd);
  return out;
}

int freePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace

TEST_F(ContentServerTest, ServesFilesWithLengthAndLogsEachRequest) {
  tools::ContentServer server(dir.path("site"));
  std::string error;
  ASSERT_TRUE(server.Start("127.0.0.1", 0, &error)) << error;
  engine::LogCapture logs;
  auto found = fetch(server.baseUrl() + "/v1/files.txt");
  EXPECT_EQ(found.responseCode(), 200);
  EXPECT_EQ(found.text(), "a|b|3");
  EXPECT_EQ(found.GetResponseHeader("Content-Length"), "5");
  auto missing = fetch(server.baseUrl() + "/v1/none.txt");
  EXPECT_EQ(missing.responseCode(), 404);
  server.Stop();
  EXPECT_TRUE(logs.contains("ContentServer>> GET /v1/files.txt 200 5"));
  EXPECT_TRUE(logs.contains("ContentServer>> GET /v1/none.txt 404"));
}

TEST_F(ContentServerTest, RefusesPathsLeavingTheFolder) {
  std::filesystem::create_symlink(dir.path("secret.txt"), dir.path("site/link.txt"));
  tools::ContentServer server(dir.path("site"));
  ASSERT_TRUE(server.Start("127.0.0.1", 0, nullptr));
  for (const char* path : {"/../secret.txt", "/v1/../../secret.txt", "/%2e%2e/secret.txt", "/link.txt",
                           "/v1\\..\\..\\secret.txt"}) {
    SCOPED_TRACE(path);
    std::string response = rawGet(server.port(), path);
    EXPECT_EQ(response.find("outside"), std::string::npos);
    EXPECT_EQ(response.find("200 OK"), std::string::npos);
  }
}

TEST_F(ContentServerTest, TakenPortIsAClearError) {
  tools::ContentServer first(dir.path("site"));
  ASSERT_TRUE(first.Start("127.0.0.1", 0, nullptr));
  tools::ContentServer second(dir.path("site"));
  std::string error;
  EXPECT_FALSE(second.Start("127.0.0.1", first.port(), &error));
  EXPECT_EQ(error, fmt::format("cannot listen on 127.0.0.1:{}: the port is already in use", first.port()));

  tools::ContentServer nowhere(dir.path("no-such-folder"));
  EXPECT_FALSE(nowhere.Start("127.0.0.1", 0, &error));
  EXPECT_NE(error.find("not a folder"), std::string::npos);
}

TEST_F(ContentServerTest, SproutServeServesAFolder) {
  int port = freePort();
  std::string binary = std::string(SPROUT_BINARY_DIR) + "/sprout";
  std::string folder = dir.path("site");
  std::string portText = std::to_string(port);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::execl(binary.c_str(), binary.c_str(), "serve", folder.c_str(), "--port", portText.c_str(), nullptr);
    ::_exit(127);
  }
  std::string url = fmt::format("http://127.0.0.1:{}/v1/files.txt", port);
  std::string body;
  for (int attempt = 0; attempt < 100 && body.empty(); ++attempt) {
    auto request = fetch(url);
    if (request.responseCode() == 200)
      body = request.text();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_EQ(body, "a|b|3");
  EXPECT_TRUE(WIFEXITED(status));
}
