/*
 * Runs the main-thread side of a web request. Send builds a Transfer and gives it to the engine's
 * transfer thread, whose posted deliveries run Core::Deliver; that drains the inbox, feeds the
 * download handler and ends in Finish, which releases whoever awaits the request. Core's own
 * fields are used without a lock, while those shared with the thread are reached under the
 * Transfer's mutex. Callbacks hold Core weakly, so one that fires after the request is gone does
 * nothing.
 */
#include "engine/net/WebRequest.h"

#include <fmt/format.h>
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "engine/net/DownloadBuffer.h"
#include "engine/net/Transfer.h"
#include "engine/net/TransferThread.h"
#include "engine/scene/Runtime.h"

namespace engine {

// Lives behind a shared_ptr so that the weak references taken by Send and Wait stay valid when the
// WebRequest is moved.
struct WebRequest::Core {
  std::string url;
  std::vector<std::string> headerLines;
  int timeoutSeconds = 0;
  std::shared_ptr<DownloadHandler> handler = std::make_shared<DownloadBuffer>();
  bool disposeHandler = true;

  std::shared_ptr<Transfer> transfer;
  std::weak_ptr<TransferThread> thread;  // the sending engine's; gone with that engine
  bool sent = false;
  bool done = false;
  bool seenHeaders = false;
  Result result = Result::InProgress;
  long status = 0;
  std::string reason;
  std::string error;
  std::vector<std::pair<std::string, std::string>> headers;
  std::int64_t contentLength = -1;
  std::uint64_t received = 0;
  std::vector<std::uint8_t> spare;  // the drained inbox, kept for its capacity

  void Deliver();
  bool Feed(std::span<const std::uint8_t> bytes);
  void Finish(Result r, std::string message);
  void Detach();
};

namespace {

bool hasScheme(const std::string& url, const char* scheme) {
  return url.size() > std::strlen(scheme) && strncasecmp(url.c_str(), scheme, std::strlen(scheme)) == 0;
}

}  // namespace

// postDelivery checks both fields under this mutex, so nothing new is posted afterwards. A
// delivery already posted may still run.
void WebRequest::Core::Detach() {
  if (!transfer) return;
  std::lock_guard lock(transfer->mutex);
  transfer->engine = nullptr;
  transfer->deliver = nullptr;
}

void WebRequest::Core::Finish(Result r, std::string message) {
  done = true;
  result = r;
  error = std::move(message);
  Detach();
}

bool WebRequest::Core::Feed(std::span<const std::uint8_t> bytes) {
  received += bytes.size();
  // Held locally: a handler callback may dispose the request, and with it the handler.
  std::shared_ptr<DownloadHandler> target = handler;
  if (!target) return true;
  // The span is fetched once per call and refilled for each piece, so the handler must use the
  // bytes before it returns. Ten bytes through a 4-byte buffer arrive as 4, 4 and 2.
  std::span<std::uint8_t> buffer = target->receiveBuffer();
  if (buffer.empty()) return target->ReceiveData(bytes);
  while (!bytes.empty()) {
    std::size_t n = std::min(bytes.size(), buffer.size());
    std::memcpy(buffer.data(), bytes.data(), n);
    if (!target->ReceiveData(buffer.first(n))) return false;
    bytes = bytes.subspan(n);
  }
  return true;
}

void WebRequest::Core::Deliver() {
  // A delivery posted before the request was finished or aborted can still arrive here.
  if (!transfer || done) return;
  // The old buffer goes to the inbox in the swap below, so two buffers alternate and keep their
  // capacity. It must be cleared first, or the previous bytes would be delivered again.
  std::vector<std::uint8_t> chunk = std::move(spare);
  chunk.clear();
  bool headersReady = false, finished = false, resume = false;
  int curlResult = 0;
  std::string errorText;
  {
    std::lock_guard lock(transfer->mutex);
    // Reset under the same lock as the swap, so bytes that arrive later post a new delivery.
    transfer->deliveryPosted = false;
    chunk.swap(transfer->inbox);
    headersReady = transfer->headersReady;
    if (headersReady && !seenHeaders) {
      status = transfer->status;
      reason = transfer->reason;
      headers = transfer->responseHeaders;
      contentLength = transfer->contentLength;
    }
    finished = transfer->finished;
    curlResult = transfer->curlResult;
    errorText = transfer->errorText;
    resume = transfer->paused;
  }
  if (auto t = thread.lock(); resume && t) t->Resume(transfer);
  // The length is announced once, before the first bytes, so that the handler can reserve room; -1
  // means unknown and is not passed on.
  if (headersReady && !seenHeaders) {
    seenHeaders = true;
    if (contentLength >= 0 && handler)
      handler->ReceiveContentLength(static_cast<std::uint64_t>(contentLength));
  }
  // On refusal the flag stops curl's next callback at once, and the queued Abort then removes the
  // handle.
  if (!chunk.empty() && !Feed(chunk)) {
    {
      std::lock_guard lock(transfer->mutex);
      transfer->aborted = true;
    }
    if (auto t = thread.lock()) t->Abort(transfer);
    Finish(Result::DataProcessingError, "The download handler refused the received data");
    return;
  }
  spare = std::move(chunk);
  if (!finished) return;
  spare = {};
  // A transport failure outranks the status. A 404 that arrived whole has curlResult 0 and becomes
  // "HTTP 404 Not Found"; its body has been fed to the handler, but CompleteContent is not called.
  if (curlResult != 0) {
    Finish(Result::ConnectionError, errorText);
  } else if (status >= 400) {
    Finish(Result::ProtocolError,
           reason.empty() ? fmt::format("HTTP {}", status) : fmt::format("HTTP {} {}", status, reason));
  } else {
    // Runs before Finish sets done, so code awaiting the request finds the content already
    // processed.
    if (handler) handler->CompleteContent();
    Finish(Result::Success, {});
  }
}

WebRequest::WebRequest(std::string url) : core_(std::make_shared<Core>()) { core_->url = std::move(url); }

// core_ is null after a move, and then there is nothing to dispose.
WebRequest::~WebRequest() {
  if (core_) Dispose();
}

WebRequest::WebRequest(WebRequest&& other) noexcept : core_(std::move(other.core_)) {}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
  if (this != &other) {
    if (core_) Dispose();
    core_ = std::move(other.core_);
  }
  return *this;
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  // curl drops a header given as "Name:"; "Name;" sends it with an empty value.
  core_->headerLines.push_back(value.empty() ? name + ";" : name + ": " + value);
}

// Negative values become 0, for which the transfer thread sets no time limit.
void WebRequest::setTimeout(int seconds) { core_->timeoutSeconds = std::max(0, seconds); }
int WebRequest::timeout() const { return core_->timeoutSeconds; }
void WebRequest::setDownloadHandler(std::shared_ptr<DownloadHandler> handler) {
  core_->handler = std::move(handler);
}
DownloadHandler* WebRequest::downloadHandler() const { return core_->handler.get(); }
void WebRequest::setDisposeDownloadHandlerOnDispose(bool dispose) { core_->disposeHandler = dispose; }

// A second call starts nothing new and just waits for the same transfer.
ConditionAwaiter WebRequest::Send() {
  Core& c = *core_;
  if (c.sent) return Wait();
  c.sent = true;
  bool isFile = hasScheme(c.url, "file:");
  if (!isFile && !hasScheme(c.url, "http://") && !hasScheme(c.url, "https://")) {
    c.Finish(Result::ConnectionError, "Unsupported URL: " + c.url);
    return Wait();
  }
  // Filled without its mutex, since the transfer thread cannot see it before Start. Headers and
  // timeout are copies, so later changes do not reach it.
  auto t = std::make_shared<Transfer>();
  t->url = c.url;
  t->headerLines = c.headerLines;
  t->timeoutSeconds = c.timeoutSeconds;
  t->isFile = isFile;
  Runtime& engine = Runtime::Require();
  t->engine = &engine;
  // A strong reference would form a cycle, as Core owns the Transfer that holds this function.
  t->deliver = [weak = std::weak_ptr<Core>(core_)] {
    if (auto core = weak.lock()) core->Deliver();
  };
  c.transfer = t;
  c.thread = engine.SharedService<TransferThread>();
  engine.SharedService<TransferThread>()->Start(std::move(t));
  return Wait();
}

ConditionAwaiter WebRequest::Wait() const {
  return WaitUntil([weak = std::weak_ptr<Core>(core_)] {
    auto core = weak.lock();
    // An unsent or destroyed request counts as finished, so waiting on it does not hang.
    return !core || core->done || !core->sent;
  });
}

void WebRequest::Abort() {
  Core& c = *core_;
  // Keeps the result of a request that has already finished.
  if (!c.sent || c.done) return;
  if (c.transfer) {
    {
      std::lock_guard lock(c.transfer->mutex);
      c.transfer->aborted = true;
    }
    if (auto thread = c.thread.lock()) thread->Abort(c.transfer);
  }
  c.Finish(Result::ConnectionError, "Request aborted");
}

// Status, headers and error stay readable afterwards, but the body is gone if the handler was
// released here.
void WebRequest::Dispose() {
  Abort();
  core_->Detach();
  core_->spare = {};
  if (core_->disposeHandler) core_->handler.reset();
}

const std::string& WebRequest::url() const { return core_->url; }
bool WebRequest::isDone() const { return core_->done; }
WebRequest::Result WebRequest::result() const { return core_->result; }
long WebRequest::responseCode() const { return core_->status; }
bool WebRequest::isNetworkError() const {
  return core_->result == Result::ConnectionError || core_->result == Result::DataProcessingError;
}
bool WebRequest::isHttpError() const { return core_->status >= 400; }
const std::string& WebRequest::error() const { return core_->error; }

// Names match without regard to case; for a repeated header the first value is returned.
std::string WebRequest::GetResponseHeader(std::string_view name) const {
  for (const auto& [key, value] : core_->headers)
    if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) return value;
  return {};
}

// Stays 0 while the length is unknown or zero, and is 1 once done, even after a failure. With 300
// of 1200 bytes received it gives 0.25.
float WebRequest::downloadProgress() const {
  const Core& c = *core_;
  if (c.done) return 1.0f;
  if (c.contentLength <= 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(static_cast<double>(c.received) / c.contentLength));
}

std::uint64_t WebRequest::downloadedBytes() const { return core_->received; }

const std::vector<std::uint8_t>& WebRequest::bytes() const {
  static const std::vector<std::uint8_t> empty;
  return core_->handler ? core_->handler->data() : empty;
}

std::string WebRequest::text() const { return core_->handler ? core_->handler->text() : std::string(); }

}  // namespace engine
