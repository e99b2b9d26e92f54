#pragma once

#include "engine/net/DownloadHandler.h"

namespace engine {

// Keeps the body in memory: the request's default handler.
class DownloadBuffer : public DownloadHandler {
 public:
  void ReceiveContentLength(std::uint64_t length) override;
  bool ReceiveData(std::span<const std::uint8_t> data) override;
  const std::vector<std::uint8_t>& data() const override { return data_; }

 private:
  std::vector<std::uint8_t> data_;
};

}  // namespace engine
