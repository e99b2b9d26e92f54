#include "engine/net/DownloadBuffer.h"

#include <algorithm>

namespace engine {

void DownloadBuffer::ReceiveContentLength(std::uint64_t length) {
  // An announced length is a hint, not a promise: cap what it may reserve up front.
  constexpr std::uint64_t kMaxReserve = 64u << 20;
  data_.reserve(static_cast<std::size_t>(std::min(length, kMaxReserve)));
}

bool DownloadBuffer::ReceiveData(std::span<const std::uint8_t> data) {
  data_.insert(data_.end(), data.begin(), data.end());
  return true;
}

}  // namespace engine
