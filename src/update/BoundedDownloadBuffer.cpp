/*
 * Counts the received bytes and refuses the piece that would pass the limit; once tooLarge_ is
 * set, later pieces are refused as well.
 */
#include "update/BoundedDownloadBuffer.h"

#include <fmt/format.h>

#include "engine/core/Text.h"

namespace sprout {

std::shared_ptr<BoundedDownloadBuffer> BoundedDownloadBuffer::On(engine::WebRequest& request,
                                                                 std::uint64_t maxBytes) {
  auto buffer = std::make_shared<BoundedDownloadBuffer>(maxBytes);
  request.setDownloadHandler(buffer);
  return buffer;
}

void BoundedDownloadBuffer::ReceiveContentLength(std::uint64_t length) {
  if (length > maxBytes_) {
    tooLarge_ = true;
    return;
  }
  DownloadBuffer::ReceiveContentLength(length);
}

bool BoundedDownloadBuffer::ReceiveData(std::span<const std::uint8_t> data) {
  // Compared with the room left, so the sum cannot overflow; received_ never exceeds maxBytes_. At
  // 90 of 100 bytes, a piece of 10 fits and 11 is refused.
  if (tooLarge_ || data.size() > maxBytes_ - received_) {
    tooLarge_ = true;
    return false;
  }
  received_ += data.size();
  return DownloadBuffer::ReceiveData(data);
}

std::string BoundedDownloadBuffer::TooLargeError(const std::string& url) const {
  return fmt::format("{} is larger than the limit of {} bytes", engine::QuoteForLog(url), maxBytes_);
}

}  // namespace sprout
