// The receive handler of a streaming download: writes each piece to the open file as it arrives,
// through one preallocated buffer, so a file is never held in memory. It can stop a body that
// grows past a limit and digest the body as it passes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/DownloadHandler.h"

namespace sprout {

class SingleStreamingDownloader : public engine::DownloadHandler {
 public:
  static constexpr std::size_t kBufferSize = 262144;

  // `fs` stays owned by the caller and open while the request runs. maxBytes 0: no limit.
  SingleStreamingDownloader(std::FILE* fs, std::int64_t totalSize, std::int64_t maxBytes = 0,
                            bool digestMd5 = false);
  ~SingleStreamingDownloader() override;

  std::span<std::uint8_t> receiveBuffer() override { return _buffer; }
  void ReceiveContentLength(std::uint64_t length) override;
  bool ReceiveData(std::span<const std::uint8_t> data) override;
  void CompleteContent() override;

  float GetProgress() const;
  bool isComplete() const { return _total > 0 && _receivedLen >= _total; }
  std::int64_t total() const { return _total; }
  std::int64_t receivedLen() const { return _receivedLen; }
  // The body (or its announced length) went past maxBytes; the request was stopped.
  bool tooLarge() const { return _tooLarge; }
  // Lower-case hex MD5 of the whole body once it is complete; empty otherwise or when not asked for.
  const std::string& md5() const { return _md5; }

 private:
  struct Digest;

  std::FILE* _fs;
  // 64-bit: packages may exceed 2 GiB.
  std::int64_t _total;
  std::int64_t _receivedLen = 0;
  std::int64_t _maxBytes;
  bool _contentComplete = false;
  bool _tooLarge = false;
  std::vector<std::uint8_t> _buffer;
  std::unique_ptr<Digest> _digest;
  std::string _md5;
};

}  // namespace sprout
