/*
 * Runs the content server on real loopback sockets and checks its answers to ordinary, malformed,
 * slow and surplus requests. The fixture lays out a served folder `site` with one small file, and
 * a second file beside it that must not be reachable. Servers started inside the test process
 * listen on port 0 and the test asks for the port they got; limits are set before `Start`.
 * Requests go out in two ways: `fetch` uses the engine's own client and has to step the engine,
 * while the raw helpers write exact bytes and block until the answer ends or a timeout passes.
 */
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
#include "support/FreePort.h"
#include "support/StepUntil.h"
#include "support/TempDir.h"

namespace {

class ContentServerTest : public testing_support::EngineTest {
 protected:
  // `secret.txt` lies next to `site`, not in it, and its text "outside" is what the path test
  // searches answers for. The served file is five bytes long, the length that the header and log
  // checks expect.
  ContentServerTest() {
    std::filesystem::create_directories(dir.path("site/v1"));
    std::ofstream(dir.path("site/v1/files.txt")) << "a|b|3";
    std::ofstream(dir.path("secret.txt")) << "outside";
  }
  // The request only advances while the engine steps. If it is not done within the default ten
  // seconds of `StepUntil`, the test is marked failed but the unfinished request is still
  // returned.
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
  // `Connection: close` matters here: the loop below reads until the server closes and has no
  // timeout of its own.
  std::string req = "GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  (void)!::write(fd, req.data(), req.size());
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, n);
  ::close(fd);
  return out;
}

// Returns an open socket that the caller must close, or -1 when the connection fails.
int connectTo(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Everything the server sends until it closes, gives up for `seconds` or passes `limit` bytes.
std::string readAll(int fd, double seconds, std::size_t limit = 64 << 20) {
  // Splits the time into whole seconds and microseconds: 0.25 becomes 0 s and 250000 us. The
  // timeout applies to each read, not to the whole answer, so a server that keeps sending can hold
  // the call for longer.
  timeval timeout{static_cast<time_t>(seconds), static_cast<suseconds_t>((seconds - int(seconds)) * 1e6)};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string out;
  char buf[65536];
  // A close, an error and a timeout all end the loop alike, and the caller gets whatever arrived.
  // The limit is checked before each read, so the result may pass it by just under one buffer.
  for (ssize_t n; out.size() < limit && (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, n);
  return out;
}

// One raw request (head included) and its whole response.
std::string rawRequest(int port, const std::string& request, double seconds = 10) {
  // A failed connection gives an empty string, the same as a server that sends nothing, so callers
  // look for a status line.
  int fd = connectTo(port);
  if (fd < 0) return {};
  (void)!::write(fd, request.data(), request.size());
  std::string out = readAll(fd, seconds);
  ::close(fd);
  return out;
}

// The leading line break makes the name match only at the start of a line, and a match beyond the
// blank line belongs to the body and counts as absent. The name's case must match exactly.
std::string header(const std::string& response, const std::string& name) {
  std::size_t at = response.find("\r\n" + name + ": ");
  if (at == std::string::npos || at > response.find("\r\n\r\n")) return "<none>";
  // Skips the two bytes of the line break, the name, and the two bytes of ": ".
  at += 4 + name.size();
  return response.substr(at, response.find("\r\n", at) - at);
}

std::string bodyOf(const std::string& response) {
  std::size_t at = response.find("\r\n\r\n");
  return at == std::string::npos ? "" : response.substr(at + 4);
}


}  // namespace

TEST_F(ContentServerTest, ServesFilesWithLengthAndLogsEachRequest) {
  tools::ContentServer server(dir.path("site"));
  auto started = server.Start("127.0.0.1", 0);
  ASSERT_TRUE(started) << started.error();
  engine::LogCapture logs;
  auto found = fetch(server.baseUrl() + "/v1/files.txt");
  EXPECT_EQ(found.responseCode(), 200);
  EXPECT_EQ(found.text(), "a|b|3");
  EXPECT_EQ(found.GetResponseHeader("Content-Length"), "5");
  auto missing = fetch(server.baseUrl() + "/v1/none.txt");
  EXPECT_EQ(missing.responseCode(), 404);
  // The log is read after `Stop`, so the checks do not depend on how soon after its answer a
  // request is logged.
  server.Stop();
  EXPECT_TRUE(logs.contains("ContentServer>> GET /v1/files.txt 200 5"));
  EXPECT_TRUE(logs.contains("ContentServer>> GET /v1/none.txt 404"));
}

TEST_F(ContentServerTest, RefusesPathsLeavingTheFolder) {
  // The link's own path has no dots in it, so a check of the path text alone would let it through;
  // the server has to look at where the link leads.
  std::filesystem::create_symlink(dir.path("secret.txt"), dir.path("site/link.txt"));
  tools::ContentServer server(dir.path("site"));
  ASSERT_TRUE(server.Start("127.0.0.1", 0));
  // Plain dots, dots behind a real folder, percent-encoded dots, the link, and backslashes as
  // separators.
  for (const char* path : {"/../secret.txt", "/v1/../../secret.txt", "/%2e%2e/secret.txt", "/link.txt",
                           "/v1\\..\\..\\secret.txt"}) {
    SCOPED_TRACE(path);
    std::string response = rawGet(server.port(), path);
    // Neither the outside text nor a success status may appear; which refusal the server picks is
    // left open.
    EXPECT_EQ(response.find("outside"), std::string::npos);
    EXPECT_EQ(response.find("200 OK"), std::string::npos);
  }
}

TEST_F(ContentServerTest, TakenPortIsAClearError) {
  tools::ContentServer first(dir.path("site"));
  ASSERT_TRUE(first.Start("127.0.0.1", 0));
  tools::ContentServer second(dir.path("site"));
  // `first` is still running, so its port is certain to be taken.
  auto taken = second.Start("127.0.0.1", first.port());
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error(),
            fmt::format("cannot listen on 127.0.0.1:{}: the port is already in use", first.port()));

  tools::ContentServer nowhere(dir.path("no-such-folder"));
  // A missing folder is reported by `Start`; constructing the server with it is allowed.
  auto missing = nowhere.Start("127.0.0.1", 0);
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("not a folder"), std::string::npos);
}

TEST_F(ContentServerTest, SproutServeServesAFolder) {
  std::string binary = std::string(SPROUT_BINARY_DIR) + "/sprout";
  std::string folder = dir.path("site");
  std::string body;
  int status = 0;
  // Another test may take the free port before the child binds it; the child then exits and we
  // try another. A loaded machine may take seconds to start the child.
  for (int start = 0; start < 3 && body.empty(); ++start) {
    std::string portText = std::to_string(testing_support::FreeLoopbackPort());
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // In the child, `execl` returns only when it fails. `_exit` then ends this copy of the test
    // process at once, so that it does not go on running tests.
    if (pid == 0) {
      ::execl(binary.c_str(), binary.c_str(), "serve", folder.c_str(), "--port", portText.c_str(), nullptr);
      ::_exit(127);
    }
    std::string url = "http://127.0.0.1:" + portText + "/v1/files.txt";
    bool exited = false;
    // Up to 300 tries with 50 ms pauses give the child at least 15 seconds to begin answering,
    // unless it exits first.
    for (int attempt = 0; attempt < 300 && body.empty() && !exited; ++attempt) {
      auto request = fetch(url);
      if (request.responseCode() == 200)
        body = request.text();
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      // With WNOHANG the call returns 0 while the child runs and its pid once it has ended. That
      // also reaps the child, so the pid must not be signalled or waited for afterwards; `exited`
      // guards this.
      exited = ::waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!exited) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, &status, 0);
    }
  }
  EXPECT_EQ(body, "a|b|3");
  // True only if the last child ended by exiting, not by being killed, so `sprout serve` has to
  // handle SIGTERM and leave in an orderly way.
  EXPECT_TRUE(WIFEXITED(status));
}

TEST_F(ContentServerTest, ClientsDrippingHeadersDoNotBlockOtherRequests) {
  tools::ContentServer server(dir.path("site"));
  ASSERT_TRUE(server.Start("127.0.0.1", 0));
  const std::string request = "GET /v1/files.txt HTTP/1.1\r\nHost: x\r\n\r\n";
  std::vector<int> drippers;
  // These 14 connections stay open through both rounds without ever completing a request.
  for (int i = 0; i < 14; ++i) drippers.push_back(connectTo(server.port()));
  for (int round = 0; round < 2; ++round) {
    if (round > 0) std::this_thread::sleep_for(std::chrono::seconds(3));
    // One byte for each round: every connection sends "G" first and, three seconds later, "E".
    for (int fd : drippers) (void)!::write(fd, &request[round], 1);
    SCOPED_TRACE(round);
    for (int i = 0; i < 4; ++i) {
      // Given up after a few seconds: a blocked server would hold it until the drippers stop.
      std::string response =
          rawRequest(server.port(), "GET /v1/files.txt HTTP/1.1\r\nConnection: close\r\n\r\n", 3);
      EXPECT_TRUE(response.starts_with("HTTP/1.1 200")) << response;
      EXPECT_EQ(bodyOf(response), "a|b|3");
    }
  }
  for (int fd : drippers) ::close(fd);
}

TEST_F(ContentServerTest, RequestHeadNotCompleteByTheDeadlineIsAnswered408AndClosed) {
  tools::ContentServer server(dir.path("site"));
  tools::ServeLimits limits;
  // Short enough that the deadline passes long before the loop below could send all 28 bytes of
  // its line.
  limits.headerSeconds = 1;
  server.SetLimits(limits);
  ASSERT_TRUE(server.Start("127.0.0.1", 0));
  engine::LogCapture logs;
  int fd = connectTo(server.port());
  const std::string request = "GET /v1/files.txt HTTP/1.1\r\n";
  std::string response;
  // A byte well inside every per-read timeout, but never the whole head.
  for (std::size_t i = 0; i < request.size() && response.empty(); ++i) {
    // Once the server has closed the connection, MSG_NOSIGNAL makes the send return an error
    // instead of raising SIGPIPE, which would end the test process.
    if (::send(fd, &request[i], 1, MSG_NOSIGNAL) != 1) break;
    // This read also sets the pace: with no answer it waits 0.25 s, so about four bytes go out
    // before the one-second deadline.
    response = readAll(fd, 0.25);
  }
  // The loop can also end on a failed send, with the answer not read yet.
  if (response.empty()) response = readAll(fd, 5);
  ::close(fd);
  EXPECT_TRUE(response.starts_with("HTTP/1.1 408")) << response;
  EXPECT_TRUE(logs.contains("ContentServer>> connection closed: no whole request in time"));
}

TEST_F(ContentServerTest, ConnectionsOverTheCapAreAnswered503AndRoomComesBack) {
  tools::ContentServer server(dir.path("site"));
  tools::ServeLimits limits;
  limits.maxConnections = 3;
  server.SetLimits(limits);
  ASSERT_TRUE(server.Start("127.0.0.1", 0));
  std::vector<int> idle;
  for (int i = 0; i < 3; ++i) idle.push_back(connectTo(server.port()));
  const std::string get = "GET /v1/files.txt HTTP/1.1\r\nConnection: close\r\n\r\n";
  bool refused = false;
  // The idle connections are taken in the order they came; the one after them finds no room.
  for (int attempt = 0; attempt < 50 && !refused; ++attempt)
    refused = rawRequest(server.port(), get, 3).starts_with("HTTP/1.1 503");
  EXPECT_TRUE(refused);
  // Closing the idle connections should free their places, but the server may take a moment to
  // notice, hence the repeated tries with pauses below.
  for (int fd : idle) ::close(fd);
  std::string response;
  for (int attempt = 0; attempt < 50 && !response.starts_with("HTTP/1.1 200"); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    response = rawRequest(server.port(), get, 3);
  }
  EXPECT_TRUE(response.starts_with("HTTP/1.1 200")) << response;
}

TEST_F(ContentServerTest, ByteRangesAreOneAtMostAndNeverPastTheEnd) {
  // 5 << 20 is 5242880, the size written out in the expected headers below.
  constexpr std::uint64_t kSize = 5 << 20;
  std::string data(kSize, '\0');
  // The letters repeat every 26 bytes, so a body taken from a wrong offset differs unless the
  // error is a multiple of 26.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
  std::ofstream(dir.path("site/big.bin"), std::ios::binary) << data;
  // One single-byte range followed by 599 that each span the whole file. Honouring them all would
  // send almost 3 GiB; the expected answer is the file once, with status 200.
  std::string manyRanges = "bytes=0-0";
  for (int i = 1; i < 600; ++i) manyRanges += fmt::format(",0-{}", kSize - 1);
  // The last byte is 5242879. A range from 5242000 to 9999999 is cut there and leaves 5242880 -
  // 5242000 = 880 bytes, while "-10" asks for the last ten and so starts at 5242870. A range that
  // starts at or after the size cannot be met and gives 416; one that cannot be read, or runs
  // backwards, is ignored and gives 200.
  struct Case {
    const char* name;
    std::string range;
    int status;
    std::string contentRange;
    std::uint64_t first, length;  // of the body, in the file
  } cases[] = {
      {"first bytes", "bytes=0-99", 206, "bytes 0-99/5242880", 0, 100},
      {"from an offset to the end", "bytes=5242870-", 206, "bytes 5242870-5242879/5242880", kSize - 10, 10},
      {"last bytes", "bytes=-10", 206, "bytes 5242870-5242879/5242880", kSize - 10, 10},
      {"end past the end is cut", "bytes=5242000-9999999", 206, "bytes 5242000-5242879/5242880", 5242000,
       880},
      {"start at the end", "bytes=5242880-", 416, "bytes */5242880", 0, 0},
      {"start far past the end", "bytes=9999999-10000000", 416, "bytes */5242880", 0, 0},
      {"empty suffix", "bytes=-0", 416, "bytes */5242880", 0, 0},
      {"600 ranges: the whole file once", manyRanges, 200, "<none>", 0, kSize},
      {"unreadable: the whole file", "bytes=oops", 200, "<none>", 0, kSize},
      {"backwards: the whole file", "bytes=9-2", 200, "<none>", 0, kSize},
  };
  tools::ContentServer server(dir.path("site"));
  ASSERT_TRUE(server.Start("127.0.0.1", 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string response = rawRequest(
        server.port(), "GET /big.bin HTTP/1.1\r\nConnection: close\r\nRange: " + c.range + "\r\n\r\n");
    EXPECT_TRUE(response.starts_with(fmt::format("HTTP/1.1 {}", c.status))) << response.substr(0, 200);
    EXPECT_EQ(header(response, "Content-Range"), c.contentRange);
    // A 416 answer carries no part of the file, so there is nothing to compare.
    if (c.status == 416) continue;
    EXPECT_EQ(header(response, "Content-Length"), std::to_string(c.length));
    // Compared inside EXPECT_TRUE so that a failure prints the body's size and not megabytes of
    // letters.
    EXPECT_TRUE(bodyOf(response) == data.substr(c.first, c.length))
        << bodyOf(response).size() << " body bytes";
  }
}

TEST_F(ContentServerTest, KeptAliveConnectionServesRequestsInTurn) {
  tools::ContentServer server(dir.path("site"));
  ASSERT_TRUE(server.Start("127.0.0.1", 0));
  const std::string get = "GET /v1/files.txt HTTP/1.1\r\nHost: x\r\n\r\n";
  // All three requests go out in a single write. The first two leave the connection open, as
  // HTTP/1.1 does by default; the last asks for a close, which ends the read without waiting for
  // the timeout.
  const std::string response =
      rawRequest(server.port(), get + get + "GET /v1/files.txt HTTP/1.1\r\nConnection: close\r\n\r\n");
  std::size_t answers = 0;
  // Stepping one past each match keeps the search from finding the same status line again.
  for (std::size_t at = 0; (at = response.find("HTTP/1.1 200 OK", at)) != std::string::npos; ++at) ++answers;
  EXPECT_EQ(answers, 3u);
  // This also fixes the layout: `Connection` is the last header of the final answer, and no bytes
  // follow its body.
  EXPECT_TRUE(response.ends_with("Connection: close\r\n\r\na|b|3")) << response;
}

TEST_F(ContentServerTest, ControlCharactersInARequestAreEscapedInTheLog) {
  tools::ContentServer server(dir.path("site"));
  ASSERT_TRUE(server.Start("127.0.0.1", 0));
  engine::LogCapture logs;
  // The control characters are percent-encoded, so the request line itself is well formed and they
  // appear only when the path is decoded. " 40" accepts any status from 400 to 409; the log check
  // below pins it to 403.
  EXPECT_TRUE(rawGet(server.port(), "/v1/a%0D%0Aforged%1B[31m\\.txt").find(" 40") != std::string::npos);
  // Here the escape byte is sent raw, which makes the request line itself invalid.
  const std::string rawControl =
      rawRequest(server.port(), "GET /v1/\x1b[2J HTTP/1.1\r\nConnection: close\r\n\r\n");
  EXPECT_TRUE(rawControl.starts_with("HTTP/1.1 400")) << rawControl;
  server.Stop();
  // The single backslash of the request is logged as two, so an escaped control character cannot
  // be confused with a backslash and a letter that were really sent.
  EXPECT_TRUE(logs.contains("ContentServer>> GET /v1/a\\r\\nforged\\x1b[31m\\\\.txt 403"));
  EXPECT_TRUE(logs.contains("ContentServer>> bad request: GET /v1/\\x1b[2J HTTP/1.1"));
  // Covers every captured line, so a raw line break or escape byte in any other message fails too.
  for (const auto& line : logs.lines()) {
    SCOPED_TRACE(line.message);
    EXPECT_EQ(line.message.find_first_of("\r\n\x1b"), std::string::npos);
  }
}

TEST_F(ContentServerTest, RequestHeadLimitCountsTheWholeHeadExactly) {
  tools::ContentServer server(dir.path("site"));
  ASSERT_TRUE(server.Start("127.0.0.1", 0));
  // A head of `size` bytes, closing blank line included.
  auto headOf = [](std::size_t size) {
    const std::string start = "GET /v1/files.txt HTTP/1.1\r\nConnection: close\r\nX-Pad: ";
    // The 4 is the line break after the padding plus the blank line. The fixed start is 54 bytes,
    // so a head of 16384 gets 16326 bytes of padding. `size` must be at least 58, or the unsigned
    // subtraction wraps round.
    return start + std::string(size - start.size() - 4, 'p') + "\r\n\r\n";
  };
  // 16384 is the largest head accepted; the sizes one below and one above it pin the limit to the
  // byte.
  struct Case {
    std::size_t size;
    const char* status;
  } cases[] = {{16383, "HTTP/1.1 200"}, {16384, "HTTP/1.1 200"}, {16385, "HTTP/1.1 431"}, {20000, "HTTP/1.1 431"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string head = headOf(c.size);
    ASSERT_EQ(head.size(), c.size);
    const std::string response = rawRequest(server.port(), head, 5);
    EXPECT_TRUE(response.starts_with(c.status)) << response.substr(0, 100);
  }
}

TEST_F(ContentServerTest, SmugglingShapesAreAnswered400) {
  tools::ContentServer server(dir.path("site"));
  ASSERT_TRUE(server.Start("127.0.0.1", 0));
  // In order: two lengths that disagree, a line ended by a bare line feed, a space before the
  // colon, a zero byte and a control character. The zero byte needs the explicit length of 9,
  // since a string built from the literal alone would stop at it.
  const std::string fields[] = {"Content-Length: 0\r\nContent-Length: 5", "X-A: a\nContent-Length: 5",
                                "Content-Length : 0", std::string("Host: x\0y", 9), "Host: x\x01"};
  for (const std::string& field : fields) {
    SCOPED_TRACE(field);
    const std::string response =
        rawRequest(server.port(), "GET /v1/files.txt HTTP/1.1\r\nConnection: close\r\n" + field + "\r\n\r\n", 5);
    EXPECT_TRUE(response.starts_with("HTTP/1.1 400")) << response.substr(0, 100);
  }
}

TEST_F(ContentServerTest, HalfHeadsOnEverySlotDoNotShutOutFreshClients) {
  tools::ContentServer server(dir.path("site"));
  ASSERT_TRUE(server.Start("127.0.0.1", 0));
  const std::string half = "GET /v1/files.txt HTTP/1.1\r\nHost: x\r\n";
  // The default limit, which also applies to the server because this test sets none of its own.
  const int slots = tools::ServeLimits{}.maxConnections;
  std::vector<int> holders(slots, -1);
  // Every slot taken by a client that sends half a head, and sends it again when dropped.
  auto refill = [&] {
    for (int& fd : holders) {
      char probe;
      // Peeks without waiting or consuming anything. Zero means the server closed the connection,
      // so the holder is replaced; any other result, such as nothing to read yet, keeps it.
      if (fd >= 0 && ::recv(fd, &probe, 1, MSG_DONTWAIT | MSG_PEEK) != 0) continue;
      if (fd >= 0) ::close(fd);
      // A failed connection leaves -1 in the slot, and the next refill tries it again.
      fd = connectTo(server.port());
      if (fd >= 0) (void)!::send(fd, half.data(), half.size(), MSG_NOSIGNAL);
    }
  };
  refill();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the server has read every half head
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    // No holder ever completes its head, so a fresh request must be served while they are still
    // trying to keep every place.
    const std::string response =
        rawRequest(server.port(), "GET /v1/files.txt HTTP/1.1\r\nConnection: close\r\n\r\n", 3);
    EXPECT_TRUE(response.starts_with("HTTP/1.1 200")) << response.substr(0, 100);
    EXPECT_EQ(bodyOf(response), "a|b|3");
    // Takes back whatever places came free, so the next round starts against a full set of holders
    // again.
    refill();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  for (int fd : holders)
    if (fd >= 0) ::close(fd);
}
