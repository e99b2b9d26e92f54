/*
 * A small HTTP file server for GET and HEAD, with byte ranges, that can be told through a hook to
 * misbehave for a given path. Start binds the socket and launches acceptLoop; that thread admits
 * clients up to a limit, makes room with evictWaitingHead or refuses with 503, and gives each
 * client a thread that runs serve. The threads share connections_, whose sockets are shut down and
 * closed under mutex_. Stop wakes the accepting thread through a pipe and the others by shutting
 * their sockets, then joins them all before it releases the descriptors.
 */
#include "tools/ContentServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "tools/HttpRequestHead.h"

namespace fs = std::filesystem;

namespace tools {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kChunkBytes = 256 * 1024;
constexpr int kMaxRequestsPerConnection = 1000;
constexpr std::size_t kMaxLoggedPathBytes = 512;

std::string forLog(const std::string& text) { return engine::EscapeForLog(text, kMaxLoggedPathBytes); }

// The folder-relative file a request path names, or empty when the path would leave the folder.
fs::path resolveInside(const fs::path& root, const std::string& requestPath) {
  if (requestPath.empty() || requestPath[0] != '/') return {};
  if (requestPath.find('\0') != std::string::npos || requestPath.find('\\') != std::string::npos) return {};
  // Normalising folds inner dots first, so "/a/../b" names b, while "/../b" keeps a leading ".."
  // and is refused below.
  fs::path relative = fs::path(requestPath.substr(1)).lexically_normal();
  for (const auto& part : relative)
    if (part == "..") return {};
  std::error_code ec;
  fs::path full = fs::weakly_canonical(root / relative, ec);
  if (ec) return {};
  // Compares whole path components, so with the root /srv/a the path /srv/ab is outside. It also
  // catches an absolute path: "//etc" leaves "/etc", which replaces the root when the two are
  // joined.
  auto [rootEnd, _] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
  if (rootEnd != root.end()) return {};  // a link leading out of the folder
  return full;
}

const char* reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 206:
      return "Partial Content";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 416:
      return "Range Not Satisfiable";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

// Why reading a request head ended without one.
enum class HeadEnd { Complete, Closed, TimedOut, TooLarge };

double secondsUntil(Clock::time_point deadline) {
  return std::chrono::duration<double>(deadline - Clock::now()).count();
}

// Waits for `events` on `fd` for at most `seconds`; false on timeout or error.
bool waitFor(int fd, short events, double seconds) {
  if (seconds <= 0) return false;
  pollfd p{fd, events, 0};
  for (;;) {
    // Rounding up keeps a wait of less than a millisecond from becoming a poll that returns at
    // once. After a signal the full time is waited again.
    int n = ::poll(&p, 1, static_cast<int>(std::ceil(seconds * 1000)));
    if (n < 0 && errno == EINTR) continue;
    // A hang-up or socket error also makes poll return above 0; the send or recv that follows then
    // reports it.
    return n > 0;
  }
}

std::string bindFailure(const std::string& host, int port, int error) {
  const std::string reason = error == EADDRINUSE ? "the port is already in use" : std::strerror(error);
  return fmt::format("cannot listen on {}:{}: {}", host, port, reason);
}

bool resolveIpv4(const std::string& host, in_addr* address) {
  if (::inet_pton(AF_INET, host.c_str(), address) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  *address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
  ::freeaddrinfo(found);
  return true;
}

}  // namespace

// What one client's thread shares with the server. The server owns it through connections_ while
// the thread works on a reference, so the object may be destroyed only after the thread is joined.
// The socket is closed by that same thread.
struct ContentServer::Connection {
  int fd = -1;
  std::thread thread;
  // Set as the thread's last act, after the socket is closed, so joining a finished connection
  // hardly waits.
  std::atomic<bool> finished{false};
  // Set when the connection has to give up its place; it stops counting as open at once, before
  // its thread has ended.
  std::atomic<bool> evicted{false};
  // Since when it waits for a request head (steady clock ticks; 0 while a request is served) and
  // whether part of one has come; read by the accepting thread to choose whom to evict.
  std::atomic<Clock::rep> waitingSince{0};
  std::atomic<bool> partialHead{false};
  std::mutex* mutex = nullptr;  // the server's; guards fd against Stop's shutdown
  std::string pending;          // bytes read past the previous request head

  // Closing here, not only at the end, lets a fault drop the connection mid-body.
  void close() {
    std::lock_guard lock(*mutex);
    // Clearing fd under the same lock keeps Stop and the eviction from shutting down a number the
    // system may already have given to another socket.
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

namespace {

// Timed reading and writing on one socket. Calls are non-blocking and each is preceded by waitFor,
// so no send or recv holds the thread by itself. It neither closes the socket nor copies the
// limits, which must outlive it.
class Peer {
 public:
  Peer(int fd, const ServeLimits& limits) : fd_(fd), limits_(limits) {}

  bool sendAll(const char* data, std::size_t size) {
    while (size > 0) {
      // ioSeconds bounds each wait for room, not the whole transfer, so a slow client that keeps
      // taking bytes may go on.
      if (!waitFor(fd_, POLLOUT, limits_.ioSeconds)) return false;
      // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE,
      // which by default ends the process.
      ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return false;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  bool sendAll(const std::string& text) { return sendAll(text.data(), text.size()); }

  // Reads a request head into `head`; `idleDeadline` bounds the wait for its first byte and
  // `headDeadline` for the whole of it.
  HeadEnd readHead(std::string& pending, Clock::time_point idleDeadline, Clock::time_point headDeadline,
                   std::string* head, std::atomic<bool>& partial) {
    char buffer[4096];
    for (;;) {
      partial = !pending.empty();
      // The limit counts the head with its closing blank line, however the reads fell.
      if (std::size_t end = pending.find("\r\n\r\n"); end != std::string::npos) {
        // With a limit of 8192, a head whose closing blank line is found at offset 8188 just fits;
        // at 8189 it is refused.
        if (end + 4 > limits_.maxHeaderBytes) return HeadEnd::TooLarge;
        *head = pending.substr(0, end);
        // What follows the head stays in pending, since a client may send its next request without
        // waiting for the answer.
        pending.erase(0, end + 4);
        return HeadEnd::Complete;
      }
      if (pending.size() >= limits_.maxHeaderBytes) return HeadEnd::TooLarge;
      // The idle limit counts only while nothing has arrived; from the first byte on, the head
      // limit rules.
      const Clock::time_point deadline =
          pending.empty() ? std::min(idleDeadline, headDeadline) : headDeadline;
      // Silence up to the idle limit is an ordinary end and gets no answer, while a head begun and
      // not finished is a timeout that serve answers with 408.
      if (!waitFor(fd_, POLLIN, std::min(limits_.ioSeconds, secondsUntil(deadline))))
        return pending.empty() && Clock::now() >= idleDeadline ? HeadEnd::Closed : HeadEnd::TimedOut;
      ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return HeadEnd::Closed;
      pending.append(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_;
  const ServeLimits& limits_;
};

// After an error answer to a request not read to its end: closing at once with unread bytes
// resets the connection, and the client may lose the answer before it reads it. So the sending
// side is shut and what the client still sends is read and dropped, for a short while.
void lingeringClose(int fd) {
  ::shutdown(fd, SHUT_WR);
  char drain[4096];
  std::size_t dropped = 0;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(500);
  // Stops after 500 ms or once 256 KiB have been dropped, so a client that keeps sending cannot
  // hold the thread. The socket itself is closed later, when serve has returned.
  while (dropped < (256u << 10) && waitFor(fd, POLLIN, secondsUntil(until))) {
    ssize_t n = ::recv(fd, drain, sizeof drain, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    dropped += static_cast<std::size_t>(n);
  }
}

// An answer before it is sent. For a file, body stays empty and the bytes are streamed from disk;
// announced is the full length, which a HEAD answer reports as well.
struct Reply {
  int status = 200;
  std::string contentType = "application/octet-stream";
  std::vector<std::string> headers;
  std::string body;             // for short answers
  std::uint64_t announced = 0;  // Content-Length
  bool keepAlive = false;
  bool chunked = false;
};

// A chunked answer carries no Content-Length, because HTTP does not allow both in one message.
std::string headOf(const Reply& reply) {
  std::string head = fmt::format("HTTP/1.1 {} {}\r\n", reply.status, reasonPhrase(reply.status));
  head += "Content-Type: " + reply.contentType + "\r\n";
  if (reply.chunked)
    head += "Transfer-Encoding: chunked\r\n";
  else
    head += fmt::format("Content-Length: {}\r\n", reply.announced);
  for (const std::string& h : reply.headers) head += h + "\r\n";
  head += reply.keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  return head;
}

Reply shortReply(int status, const std::string& body, bool keepAlive) {
  Reply reply;
  reply.status = status;
  reply.contentType = "text/plain";
  reply.body = body;
  reply.announced = body.size();
  reply.keepAlive = keepAlive;
  return reply;
}

}  // namespace

ContentServer::ContentServer(std::string folder) : folder_(std::move(folder)) {}

ContentServer::~ContentServer() { Stop(); }

std::string ContentServer::baseUrl() const { return fmt::format("http://{}:{}", host_, port_); }

// Binds, listens and opens the wake pipe before it starts the accepting thread, so after Ok
// clients can already connect. On failure the listening socket is closed and no thread is running.
engine::Status ContentServer::Start(const std::string& host, int port) {
  // The message is formatted before this closes the socket, so it still shows the errno of the
  // call that failed.
  auto failed = [&](std::string message) {
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    return engine::Status(engine::Fail(std::move(message)));
  };
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(folder_, ec);
  if (ec || !fs::is_directory(root)) return failed("not a folder: " + folder_);
  root_ = root.string();
  in_addr address{};
  if (!resolveIpv4(host, &address))
    return failed(fmt::format("cannot listen on {}:{}: not an IPv4 address", host, port));
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0)
    return failed(fmt::format("cannot listen on {}:{}: {}", host, port, std::strerror(errno)));
  // Address reuse only: port sharing would let a second server start silently on a taken port.
  int yes = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_port = htons(static_cast<std::uint16_t>(port));
  bound.sin_addr = address;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0) {
    if (port == 0) return failed(fmt::format("cannot listen on {}: no free port", host));
    return failed(bindFailure(host, port, errno));
  }
  // With port 0 the system picks a free port; getsockname reads it back so that baseUrl can name
  // it.
  socklen_t length = sizeof bound;
  if (::listen(listenFd_, 128) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
    return failed(fmt::format("cannot listen on {}:{}: {}", host, port, std::strerror(errno)));
  if (::pipe2(wakeFds_, O_CLOEXEC) != 0) return failed(fmt::format("cannot start: {}", std::strerror(errno)));
  host_ = host;
  port_ = ntohs(bound.sin_port);
  stopping_ = false;
  {
    std::lock_guard lock(mutex_);
    stopped_ = false;
  }
  thread_ = std::thread([this] { acceptLoop(); });
  return engine::Ok();
}

// Ends in a fixed order: the accepting thread first, so that no connection is added any more, then
// the connections, then the descriptors. Without a running thread it returns at once, so the
// destructor may call it again after an explicit Stop.
void ContentServer::Stop() {
  if (!thread_.joinable()) return;
  // Set before the write, so that the loop sees it when the pipe wakes it.
  stopping_ = true;
  (void)!::write(wakeFds_[1], "x", 1);
  thread_.join();
  {
    // Wakes every connection out of its wait; each closes its own socket.
    std::lock_guard lock(mutex_);
    for (auto& connection : connections_)
      if (connection->fd >= 0) ::shutdown(connection->fd, SHUT_RDWR);
  }
  // Joined without the lock: a connection's thread takes it in close() and could not finish while
  // it was held here.
  for (auto& connection : connections_) connection->thread.join();
  connections_.clear();
  ::close(listenFd_);
  ::close(wakeFds_[0]);
  ::close(wakeFds_[1]);
  listenFd_ = wakeFds_[0] = wakeFds_[1] = -1;
  std::lock_guard lock(mutex_);
  stopped_ = true;
  waitDone_.notify_all();
}

// Blocks until Stop has finished its clean-up; the predicate also covers a Stop that ended before
// this call.
void ContentServer::Wait() {
  std::unique_lock lock(mutex_);
  waitDone_.wait(lock, [this] { return stopped_; });
}

// Runs on the accepting thread, the one that adds connections, so the container does not change
// under the loop. Joining comes before erasing, because the thread uses the object.
void ContentServer::reapFinished() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if ((*it)->finished) {
      (*it)->thread.join();
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

// Makes room by dropping the connection that has waited longest for a request head; one being
// answered has waitingSince 0 and is passed over. The caller holds mutex_, which keeps fd valid
// for the shutdown. Returns false when no connection qualifies.
bool ContentServer::evictWaitingHead() {
  const Clock::rep now = Clock::now().time_since_epoch().count();
  const Clock::rep grace = std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(limits_.idleGraceSeconds))
                               .count();
  Connection* oldest = nullptr;
  for (auto& c : connections_) {
    const Clock::rep since = c->waitingSince;
    if (c->finished || c->evicted || c->fd < 0 || since == 0) continue;
    // With a grace of 2 s, a connection silent for 1.5 s is spared, but one that has sent half a
    // head is a candidate at once.
    if (!c->partialHead && now - since < grace) continue;  // a client that has only just connected
    if (!oldest || since < oldest->waitingSince) oldest = c.get();
  }
  if (!oldest) return false;
  oldest->evicted = true;
  // Wakes its thread out of the wait; it closes its own socket.
  ::shutdown(oldest->fd, SHUT_RDWR);
  engine::Log::Warning(fmt::format(
      "ContentServer>> {} connections open, the one waiting longest for its request head closed for a new one",
      limits_.maxConnections));
  return true;
}

void ContentServer::acceptLoop() {
  while (!stopping_) {
    // The pipe's read end is in the set so that Stop can end a wait that has no time limit.
    pollfd waits[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0 && errno != EINTR) break;
    if (stopping_) break;
    if (!(waits[0].revents & POLLIN)) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      // Out of descriptors or a connection gone before it was taken: wait a little, go on.
      if (errno != EINTR && errno != ECONNABORTED) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    int yes = 1;
    // Without it small responses stall on delayed acknowledgements.
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    reapFinished();
    std::unique_lock lock(mutex_);
    const auto open = std::count_if(connections_.begin(), connections_.end(),
                                    [](const auto& c) { return !c->finished && !c->evicted; });
    if (open >= limits_.maxConnections && !evictWaitingHead()) {
      lock.unlock();
      // Sent after the lock is dropped and with one non-blocking try, so a client that does not
      // read cannot hold up the accepting thread.
      const Reply busy = shortReply(503, "503 busy\n", false);
      const std::string text = headOf(busy) + busy.body;
      (void)!::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      ::close(fd);
      engine::Log::Warning(fmt::format("ContentServer>> {} connections open, one more refused with 503",
                                       limits_.maxConnections));
      continue;
    }
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connection->mutex = &mutex_;
    connection->waitingSince = Clock::now().time_since_epoch().count();
    // The reference stays good while connections_ grows, because the object lives on the heap and
    // is destroyed only after its thread is joined.
    Connection& accepted = *connection;
    connections_.push_back(std::move(connection));
    lock.unlock();
    accepted.thread = std::thread([this, &accepted] {
      serve(accepted);
      accepted.close();
      accepted.finished = true;
    });
  }
}

// Answers the requests of one connection in turn until an error, a deadline, an eviction, Stop or
// an answer without keep-alive ends it. Each round reads a head, settles a Reply, sends its head
// and then the body. It leaves the socket open for the thread's lambda to close.
void ContentServer::serve(Connection& connection) {
  Peer peer(connection.fd, limits_);
  const int fd = connection.fd;
  for (int served = 0; served < kMaxRequestsPerConnection && !stopping_; ++served) {
    const Clock::time_point start = Clock::now();
    const auto seconds = [](double s) {
      return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    };
    // Both limits count from the same start: with 5 s for keep-alive and 10 s for the head, a
    // request whose first byte comes after 4 s has 6 s left to complete.
    const Clock::time_point idleDeadline =
        start + seconds(served == 0 ? limits_.headerSeconds : limits_.keepAliveSeconds);
    std::string head;
    connection.waitingSince = start.time_since_epoch().count();
    const HeadEnd end = peer.readHead(connection.pending, idleDeadline, start + seconds(limits_.headerSeconds),
                                      &head, connection.partialHead);
    // Zero keeps the connection from being chosen for eviction while it is served. An eviction
    // that came just before has already shut the socket, so the check below gives up even with a
    // whole head.
    connection.waitingSince = 0;
    connection.partialHead = false;
    if (end == HeadEnd::Closed || connection.evicted) return;
    if (end != HeadEnd::Complete) {
      const int status = end == HeadEnd::TooLarge ? 431 : 408;
      const Reply reply = shortReply(status, fmt::format("{} {}\n", status, reasonPhrase(status)), false);
      const std::string text = headOf(reply) + reply.body;
      (void)!::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      engine::Log::Warning(
          fmt::format("ContentServer>> connection closed: {}",
                      end == HeadEnd::TooLarge ? "request head too large" : "no whole request in time"));
      lingeringClose(fd);
      return;
    }
    const std::optional<HttpRequestHead> parsed = HttpRequestHead::Parse(head);
    if (!parsed) {
      const Reply reply = shortReply(400, "400 bad request\n", false);
      peer.sendAll(headOf(reply) + reply.body);
      engine::Log::Warning("ContentServer>> bad request: " + forLog(head.substr(0, head.find("\r\n"))));
      lingeringClose(fd);
      return;
    }
    const HttpRequestHead& request = *parsed;
    const std::string connectionHeader = engine::Lower(request.header("connection"));
    // A request body is never read, so the connection cannot carry another request after it.
    const bool hasBody =
        !request.header("transfer-encoding").empty() ||
        (!request.header("content-length").empty() && request.header("content-length") != "0");
    // HTTP/1.1 connections stay open unless the client says close, other versions only when it
    // asks for keep-alive. The last request allowed on a connection is answered with close.
    const bool keepAlive = keepAlive_ && !hasBody && served + 1 < kMaxRequestsPerConnection &&
                           connectionHeader != "close" &&
                           (request.version == "HTTP/1.1" || connectionHeader == "keep-alive");
    const bool head_only = request.method == "HEAD";

    Reply reply;
    std::uint64_t bodyBytes = 0;
    ServeFault fault;
    fs::path file;
    HttpRequestHead::ByteRange range;
    if (request.method != "GET" && !head_only) {
      reply = shortReply(405, "405 method not allowed\n", keepAlive);
      reply.headers.push_back("Allow: GET, HEAD");
    } else {
      fault = faultHook_ ? faultHook_(request.path) : ServeFault{};
      // Sleeps in slices of at most 20 ms, so that Stop does not have to sit out a long delay.
      for (auto until = Clock::now() + seconds(fault.delaySeconds); Clock::now() < until && !stopping_;)
        std::this_thread::sleep_for(
            std::min<Clock::duration>(until - Clock::now(), std::chrono::milliseconds(20)));
      std::error_code ec;
      if (fault.status != 0) {
        reply = shortReply(fault.status, fmt::format("{}\n", fault.status), keepAlive);
      } else if (file = resolveInside(root_, request.path); file.empty()) {
        reply = shortReply(403, "403 forbidden\n", keepAlive);
      } else if (!fs::is_regular_file(file, ec)) {
        reply = shortReply(404, "404 not found\n", keepAlive);
        // An empty file tells the sending part below to use reply.body; left set, it would be
        // opened and streamed instead.
        file.clear();
      } else {
        const std::uint64_t size = fs::file_size(file, ec);
        reply.keepAlive = keepAlive;
        reply.headers.push_back("Accept-Ranges: bytes");
        range = {0, size};
        using Verdict = HttpRequestHead::RangeVerdict;
        // A chunked answer ignores the Range header and sends the whole file.
        const Verdict verdict = fault.noContentLength ? Verdict::Whole : request.RangeOf(size, &range);
        if (verdict == Verdict::Unsatisfiable) {
          reply = shortReply(416, "416 range not satisfiable\n", keepAlive);
          reply.headers.push_back(fmt::format("Content-Range: bytes */{}", size));
          file.clear();
        } else {
          // The last position in Content-Range is inclusive: first 200 and length 100 in a file of
          // 1000 bytes give bytes 200-299/1000.
          if (verdict == Verdict::Partial) {
            reply.status = 206;
            reply.headers.push_back(fmt::format("Content-Range: bytes {}-{}/{}", range.first,
                                                range.first + range.length - 1, size));
          }
          reply.announced = range.length;
          reply.chunked = fault.noContentLength;
        }
      }
    }

    bool ok = peer.sendAll(headOf(reply));
    if (ok && !head_only) {
      if (file.empty()) {
        ok = peer.sendAll(reply.body);
        bodyBytes = reply.body.size();
      } else {
        int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        // The head is already sent, so a file that cannot be opened, or proves shorter while it is
        // read, can no longer become an error status; the connection is dropped instead.
        ok = in >= 0;
        std::vector<char> buffer(kChunkBytes);
        std::uint64_t sent = 0;
        const std::uint64_t cut =
            fault.cutAfter >= 0 ? static_cast<std::uint64_t>(fault.cutAfter) : range.length;
        while (ok && sent < range.length) {
          // With 1000 bytes to send and cutAfter 100, the first round wants 100 and the next wants
          // 0, which leaves the loop with sent at 100.
          const std::size_t want = static_cast<std::size_t>(
              std::min<std::uint64_t>({kChunkBytes, range.length - sent, cut > sent ? cut - sent : 0}));
          if (want == 0) break;
          ssize_t got = ::pread(in, buffer.data(), want, static_cast<off_t>(range.first + sent));
          if (got <= 0) {
            ok = false;
            break;
          }
          // A chunk is its size in hexadecimal, the bytes and a line end; a full buffer of 262144
          // bytes is announced as 40000.
          if (reply.chunked) ok = peer.sendAll(fmt::format("{:x}\r\n", got));
          ok = ok && peer.sendAll(buffer.data(), static_cast<std::size_t>(got));
          if (reply.chunked) ok = ok && peer.sendAll("\r\n");
          sent += static_cast<std::uint64_t>(got);
        }
        if (in >= 0) ::close(in);
        bodyBytes = sent;
        // Reached only by a cut, since a failed read or send has already cleared ok.
        if (ok && sent < range.length) {
          if (fault.beforeCut) fault.beforeCut();
          ok = false;  // drops the connection mid-body
        } else if (ok && reply.chunked) {
          // The chunk of length 0 marks the end; without it the client would take the body as
          // incomplete.
          ok = peer.sendAll("0\r\n\r\n");
        }
      }
    }
    engine::Log::Info(fmt::format("ContentServer>> {} {} {} {}", forLog(request.method), forLog(request.path),
                                  reply.status, file.empty() ? bodyBytes : reply.announced));
    if (!ok || !reply.keepAlive) return;
  }
}

}  // namespace tools
