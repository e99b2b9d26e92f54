// Downloads one URL into memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"
#include "update/BaseCustomWebRequest.h"

namespace sprout {

class SimpleDownload : public BaseDownloader {
 public:
  // Starts at once. The progress callback is accepted for the callers' sake and not used.
  explicit SimpleDownload(const std::string& url, std::function<void(float)> OnProgress = nullptr);
  ~SimpleDownload() override;

  const std::vector<std::uint8_t>& Data() const;
  void Dispose() override;
  bool keepWaiting() override;
  bool isLoading() const { return _isLoading; }

 private:
  bool _isLoading = false;
  std::unique_ptr<engine::WebRequest> _request;
};

}  // namespace sprout
