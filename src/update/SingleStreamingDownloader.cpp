#include "update/SingleStreamingDownloader.h"

namespace sprout {

SingleStreamingDownloader::SingleStreamingDownloader(std::FILE* fs, std::int64_t totalSize)
    : _fs(fs), _total(totalSize > 0 ? totalSize : 0), _buffer(kBufferSize) {}

void SingleStreamingDownloader::ReceiveContentLength(std::uint64_t length) {
  _total = static_cast<std::int64_t>(length);
}

bool SingleStreamingDownloader::ReceiveData(std::span<const std::uint8_t> data) {
  if (data.empty() || !_fs) return false;
  if (std::fwrite(data.data(), 1, data.size(), _fs) != data.size())
    return false;  // disk full: fail the request
  _receivedLen += static_cast<std::int64_t>(data.size());
  return true;
}

void SingleStreamingDownloader::CompleteContent() {
  // Without an announced length the received count is the length, so progress can reach 1.
  if (_total <= 0) _total = _receivedLen;
  _receivedLen = _total;
  _contentComplete = true;
}

float SingleStreamingDownloader::GetProgress() const {
  if (_contentComplete) return 1.0f;
  if (_total <= 0) return 0.0f;
  if (_receivedLen >= _total) return 1.0f;
  return static_cast<float>(static_cast<double>(_receivedLen) / static_cast<double>(_total));
}

}  // namespace sprout
