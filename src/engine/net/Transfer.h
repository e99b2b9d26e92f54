// The part of a web request shared with the transfer thread. The thread fills the inbox; the main
// thread empties it once per frame through a posted delivery. Everything below the mutex is
// guarded by it.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Runtime;

struct Transfer {
  // Fixed before the transfer starts.
  std::string url;
  std::vector<std::string> headerLines;  // "Name: value"
  long timeoutSeconds = 0;
  bool isFile = false;
  std::size_t inboxLimit = 4u << 20;  // received bytes waiting for the main thread, at most

  std::mutex mutex;
  std::vector<std::uint8_t> inbox;
  bool headersReady = false;  // status and length of the final response are known
  long status = 0;
  std::string reason;
  std::int64_t contentLength = -1;
  std::vector<std::pair<std::string, std::string>> responseHeaders;
  bool finished = false;
  int curlResult = 0;
  std::string errorText;
  bool paused = false;   // the transfer waits for the inbox to drain
  bool aborted = false;  // the main thread gave it up
  bool deliveryPosted = false;
  Runtime* engine = nullptr;       // null once the main side is gone: nothing may be posted then
  std::function<void()> deliver;  // runs on the main thread, set with `engine`

  // Makes room in the inbox for `incoming` more bytes without growing it past the limit (unless
  // one piece alone is larger). A stream at least as long as the limit takes the limit at once, so
  // it holds two buffers of the limit (this one and the one being drained) and never a growth copy.
  void ReserveInboxFor(std::size_t incoming);
};

}  // namespace engine
