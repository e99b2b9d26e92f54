// Receives a web request's response body on the main thread, piece by piece. The request calls
// ReceiveContentLength once the length is known, ReceiveData for every piece and CompleteContent
// when the whole body has arrived. Decoders for textures and audio clips plug in here as further
// handlers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class DownloadHandler {
 public:
  virtual ~DownloadHandler() = default;

  // A handler with a preallocated buffer gets every piece copied into it, never a larger one.
  virtual std::span<std::uint8_t> receiveBuffer() { return {}; }

  virtual void ReceiveContentLength(std::uint64_t /*length*/) {}
  // Returning false aborts the request with a data-processing error.
  virtual bool ReceiveData(std::span<const std::uint8_t> data) = 0;
  virtual void CompleteContent() {}

  // The whole body, for handlers that keep it; empty for streaming ones.
  virtual const std::vector<std::uint8_t>& data() const;
  std::string text() const;
};

}  // namespace engine
