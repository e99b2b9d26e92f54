// Keeps a response body in memory up to a limit and stops the transfer at the first piece past it,
// so a server cannot make the host hold more than the limit of a text it asked for (a listing, a
// signature). An announced length past the limit stops it at its first piece.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/DownloadBuffer.h"
#include "engine/net/WebRequest.h"

namespace sprout {

class BoundedDownloadBuffer : public engine::DownloadBuffer {
 public:
  explicit BoundedDownloadBuffer(std::uint64_t maxBytes) : maxBytes_(maxBytes) {}

  // A buffer of `maxBytes` made the handler of `request`, before it is sent.
  static std::shared_ptr<BoundedDownloadBuffer> On(engine::WebRequest& request, std::uint64_t maxBytes);

  void ReceiveContentLength(std::uint64_t length) override;
  bool ReceiveData(std::span<const std::uint8_t> data) override;

  bool tooLarge() const { return tooLarge_; }
  std::uint64_t maxBytes() const { return maxBytes_; }
  // Why the request failed when the limit stopped it, naming the URL.
  std::string TooLargeError(const std::string& url) const;

 private:
  std::uint64_t maxBytes_;
  std::uint64_t received_ = 0;
  bool tooLarge_ = false;
};

}  // namespace sprout
