// A GET request whose transfer runs on the transfer thread while everything the caller sees (status,
// headers, body pieces, completion) changes only on the main thread, at the start of a frame. So a
// frame task can read a request without locks, and a handler writing to disk runs in the frame loop.
//
//   engine::WebRequest request("http://host/file.txt");
//   request.SetRequestHeader("Accept-Encoding", "");
//   co_await request.Send();
//   if (!request.isNetworkError() && !request.isHttpError()) use(request.text());
//
// http(s):// and file:// URLs (the package folder's URL form included) go through the same path; a
// readable file answers 200, a missing one is a network error naming the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/DownloadHandler.h"
#include "engine/tasks/FrameTask.h"

namespace engine {

class WebRequest {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

  explicit WebRequest(std::string url);
  ~WebRequest();  // disposes
  WebRequest(WebRequest&&) noexcept;
  WebRequest& operator=(WebRequest&&) noexcept;

  // Settings; they take effect at Send.
  void SetRequestHeader(const std::string& name, const std::string& value);
  void setTimeout(int seconds);  // whole transfer; 0: none
  int timeout() const;
  // The default handler keeps the body in memory.
  void setDownloadHandler(std::shared_ptr<DownloadHandler> handler);
  DownloadHandler* downloadHandler() const;
  // When true (the default) Dispose releases the handler and so the body.
  void setDisposeDownloadHandlerOnDispose(bool dispose);

  // Starts the transfer (once); the result is awaitable in a frame task and ends the wait in the
  // frame in which the request is done.
  ConditionAwaiter Send();
  ConditionAwaiter Wait() const;
  void Abort();
  void Dispose();

  const std::string& url() const;
  bool isDone() const;
  Result result() const;
  long responseCode() const;  // 0 until the response's status is known
  bool isNetworkError() const;
  bool isHttpError() const;          // a status of 400 or above
  const std::string& error() const;  // empty on success
  std::string GetResponseHeader(std::string_view name) const;

  float downloadProgress() const;  // 0..1; 0 while the length is unknown, 1 once done
  std::uint64_t downloadedBytes() const;
  const std::vector<std::uint8_t>& bytes() const;
  std::string text() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace engine
