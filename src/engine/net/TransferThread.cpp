/*
 * Drives curl transfers on one dedicated thread. Start, Resume and Abort only queue a command and
 * wake the loop in run(), which applies the commands, lets curl call onHeader and onData, and
 * reaps what has ended. Those callbacks write into the Transfer under its mutex and post a
 * delivery for the main thread. The running_ list belongs to the loop's thread and needs no lock;
 * the destructor touches it only after the join.
 */
#include "engine/net/TransferThread.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "engine/scene/Runtime.h"

namespace engine {

// Curl keeps raw pointers to this object and its errorBuffer, and reads the headers list without
// copying it, so they must outlive the easy handle.
struct TransferThread::Running {
  CURL* easy = nullptr;
  std::shared_ptr<Transfer> transfer;
  curl_slist* headers = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

// Called with the transfer's mutex held.
void postDelivery(Transfer& t) {
  // One pending delivery is enough, since it takes the whole state when it runs. A null engine
  // means the request has detached.
  if (!t.engine || t.deliveryPosted || !t.deliver) return;
  t.deliveryPosted = true;
  t.engine->Post(t.deliver);
}

std::int64_t contentLengthOf(CURL* easy) {
  curl_off_t length = -1;
  if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) return -1;
  return length;
}

std::string filePathOf(std::string_view url) {
  std::string_view rest = url.substr(std::strlen("file://"));
  if (rest.starts_with("localhost/")) rest.remove_prefix(std::strlen("localhost"));
  char* decoded = curl_easy_unescape(nullptr, rest.data(), static_cast<int>(rest.size()), nullptr);
  std::string path = decoded ? decoded : std::string(rest);
  curl_free(decoded);
  return path;
}

std::string describeFailure(const Transfer& t, CURLcode code, const char* errorBuffer) {
  std::string detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return "Request timeout";
    case CURLE_FILE_COULDNT_READ_FILE: {
      std::string path = filePathOf(t.url);
      std::error_code ec;
      if (!std::filesystem::exists(path, ec)) return "File not found: " + path;
      return "Cannot read file: " + path;
    }
    case CURLE_COULDNT_CONNECT:
      return "Cannot connect to destination host: " + detail;
    case CURLE_COULDNT_RESOLVE_HOST:
      return "Cannot resolve destination host: " + detail;
    default:
      return detail;
  }
}

// A file has no status line: a readable file answers like a 200.
void markFileHeaders(Transfer& t, CURL* easy) {
  t.headersReady = true;
  t.status = 200;
  t.reason = "OK";
  t.contentLength = contentLengthOf(easy);
}

// Returning n lets curl go on; the 0 returned for an aborted transfer makes curl fail it.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* r = static_cast<TransferThread::Running*>(user);
  Transfer& t = *r->transfer;
  const size_t n = size * count;
  std::string_view line(data, n);
  std::lock_guard lock(t.mutex);
  if (t.aborted) return 0;
  if (t.isFile) return n;
  if (line.starts_with("HTTP/")) {
    // A status line opens a new response, so headers collected from an earlier one are dropped.
    t.responseHeaders.clear();
    // "HTTP/1.1 404 Not Found" has its first spaces at 8 and 12, which leaves "Not Found"; without
    // a second space the reason is empty.
    auto firstSpace = line.find(' ');
    auto secondSpace = firstSpace == std::string_view::npos ? firstSpace : line.find(' ', firstSpace + 1);
    t.reason = secondSpace == std::string_view::npos ? "" : std::string(line.substr(secondSpace + 1));
    while (!t.reason.empty() && (t.reason.back() == '\r' || t.reason.back() == '\n')) t.reason.pop_back();
    return n;
  }
  if (line == "\r\n" || line == "\n") {
    long status = 0;
    curl_easy_getinfo(r->easy, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    curl_easy_getinfo(r->easy, CURLINFO_REDIRECT_URL, &location);
    bool followed = status / 100 == 3 && location != nullptr;
    // An interim answer such as 103 gives 103 / 100 == 1 and publishes nothing, because another
    // response follows it.
    if (status / 100 != 1 && !followed) {
      t.headersReady = true;
      t.status = status;
      t.contentLength = contentLengthOf(r->easy);
      postDelivery(t);
    }
    return n;
  }
  auto colon = line.find(':');
  if (colon != std::string_view::npos) {
    auto value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.remove_suffix(1);
    t.responseHeaders.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  return n;
}

size_t onData(char* data, size_t size, size_t count, void* user) {
  auto* r = static_cast<TransferThread::Running*>(user);
  Transfer& t = *r->transfer;
  const size_t n = size * count;
  std::lock_guard lock(t.mutex);
  if (t.aborted) return 0;
  if (t.isFile && !t.headersReady) markFileHeaders(t, r->easy);
  // An empty inbox takes a piece of whatever size, or one above the limit could never get through.
  // With a limit of 4194304, 4000000 bytes waiting and 262144 arriving make 4262144, so the
  // transfer pauses.
  if (!t.inbox.empty() && t.inbox.size() + n > t.inboxLimit) {
    // Back-pressure: a main thread that drains slowly slows the transfer instead of growing memory.
    t.paused = true;
    postDelivery(t);
    // Curl keeps the refused bytes and hands them over again after the resume, so they are not
    // stored here.
    return CURL_WRITEFUNC_PAUSE;
  }
  t.ReserveInboxFor(n);
  t.inbox.insert(t.inbox.end(), data, data + n);
  postDelivery(t);
  return n;
}

}  // namespace

TransferThread::TransferThread() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
  thread_ = std::thread([this] { run(); });
}

// The flag is set before the wakeup so that the loop sees it on its next check. Transfers still
// running are dropped without being marked finished.
TransferThread::~TransferThread() {
  stop_ = true;
  curl_multi_wakeup(multi_);
  thread_.join();
  for (auto& r : running_) {
    curl_multi_remove_handle(multi_, r->easy);
    curl_easy_cleanup(r->easy);
    curl_slist_free_all(r->headers);
  }
  running_.clear();
  curl_multi_cleanup(multi_);
}

void TransferThread::Start(std::shared_ptr<Transfer> transfer) { push(Op::Start, std::move(transfer)); }
void TransferThread::Resume(std::shared_ptr<Transfer> transfer) { push(Op::Resume, std::move(transfer)); }
void TransferThread::Abort(std::shared_ptr<Transfer> transfer) { push(Op::Abort, std::move(transfer)); }

void TransferThread::push(Op op, std::shared_ptr<Transfer> transfer) {
  {
    std::lock_guard lock(mutex_);
    commands_.push_back({op, std::move(transfer)});
  }
  curl_multi_wakeup(multi_);
}

void TransferThread::run() {
  while (!stop_) {
    runCommands();
    int active = 0;
    curl_multi_perform(multi_, &active);
    finishDone();
    // Sleeps until a socket is ready, push() wakes it, or 200 ms have passed.
    curl_multi_poll(multi_, nullptr, 0, 200, nullptr);
  }
}

void TransferThread::runCommands() {
  std::vector<Command> commands;
  {
    std::lock_guard lock(mutex_);
    // Swapping keeps the lock short: callers of push() never wait for curl work.
    commands.swap(commands_);
  }
  for (auto& c : commands) {
    // Looked up afresh for each command, since starting and removing change running_. A transfer
    // that has already ended is not found, and Resume and Abort then do nothing.
    auto it = std::find_if(running_.begin(), running_.end(),
                           [&](const auto& r) { return r->transfer == c.transfer; });
    switch (c.op) {
      case Op::Start:
        startTransfer(c.transfer);
        break;
      case Op::Resume:
        if (it != running_.end()) {
          {
            std::lock_guard lock(c.transfer->mutex);
            c.transfer->paused = false;
          }
          // Curl may call onData from inside this call. That locks the same mutex and may set
          // paused again, so the flag is cleared first and the lock released.
          curl_easy_pause((*it)->easy, CURLPAUSE_CONT);
        }
        break;
      case Op::Abort:
        if (it != running_.end()) remove((*it)->easy);
        break;
    }
  }
}

void TransferThread::startTransfer(const std::shared_ptr<Transfer>& t) {
  auto r = std::make_unique<Running>();
  r->transfer = t;
  r->easy = curl_easy_init();
  CURL* e = r->easy;
  curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 32L);
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r->errorBuffer);
  // Lets finishDone get from the curl handle back to its Running. The pointer survives growth of
  // running_, which holds unique_ptrs.
  curl_easy_setopt(e, CURLOPT_PRIVATE, r.get());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onData);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, r.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, r.get());
  // Redirects stay on the web: a server must not send a request to a local file or elsewhere.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
  if (t->timeoutSeconds > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t->timeoutSeconds * 1000L);
  for (const auto& line : t->headerLines) r->headers = curl_slist_append(r->headers, line.c_str());
  if (r->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, r->headers);
  curl_multi_add_handle(multi_, e);
  running_.push_back(std::move(r));
}

void TransferThread::finishDone() {
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Running* r = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
    Transfer& t = *r->transfer;
    CURLcode code = msg->data.result;
    {
      std::lock_guard lock(t.mutex);
      // Reached when no headers were published: an empty file never calls onData and is marked
      // here, while a connection that failed before any response has status 0 and leaves
      // headersReady false.
      if (!t.headersReady) {
        if (t.isFile && code == CURLE_OK) {
          markFileHeaders(t, r->easy);
        } else if (!t.isFile) {
          curl_easy_getinfo(r->easy, CURLINFO_RESPONSE_CODE, &t.status);
          t.headersReady = t.status != 0;
          t.contentLength = contentLengthOf(r->easy);
        }
      }
      t.finished = true;
      t.curlResult = code;
      if (code != CURLE_OK) t.errorText = describeFailure(t, code, r->errorBuffer);
      postDelivery(t);
    }
    // Comes after the lock is released, because it may drop the last reference to the Transfer and
    // its mutex. It also invalidates msg, so the result was copied earlier.
    remove(msg->easy_handle);
  }
}

void TransferThread::remove(void* easy) {
  auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& r) { return r->easy == easy; });
  if (it == running_.end()) return;
  curl_multi_remove_handle(multi_, (*it)->easy);
  curl_easy_cleanup((*it)->easy);
  curl_slist_free_all((*it)->headers);
  running_.erase(it);
}

}  // namespace engine
