// The receive handler of a streaming download: writes each piece to the open file as it arrives,
// through one preallocated buffer, so a package is never held in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/net/DownloadHandler.h"

namespace sprout {

class SingleStreamingDownloader : public engine::DownloadHandler {
 public:
  static constexpr std::size_t kBufferSize = 262144;

  // `fs` stays owned by the caller and open while the request runs.
  SingleStreamingDownloader(std::FILE* fs, std::int64_t totalSize);

  std::span<std::uint8_t> receiveBuffer() override { return _buffer; }
  void ReceiveContentLength(std::uint64_t length) override;
  bool ReceiveData(std::span<const std::uint8_t> data) override;
  void CompleteContent() override;

  float GetProgress() const;
  bool isComplete() const { return _total > 0 && _receivedLen >= _total; }
  std::int64_t total() const { return _total; }
  std::int64_t receivedLen() const { return _receivedLen; }

 private:
  std::FILE* _fs;
  // 64-bit: packages may exceed 2 GiB.
  std::int64_t _total;
  std::int64_t _receivedLen = 0;
  bool _contentComplete = false;
  std::vector<std::uint8_t> _buffer;
};

}  // namespace sprout
