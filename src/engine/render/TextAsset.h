#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// Bytes of a bundle entry (scripts, JSON, any file); `text()` reads them as UTF-8 as they are.
class TextAsset : public Asset {
 public:
  TextAsset(std::string name, std::vector<uint8_t> bytes)
      : Asset(std::move(name)), bytes_(std::move(bytes)) {}
  explicit TextAsset(std::string name, std::string_view text)
      : Asset(std::move(name)), bytes_(text.begin(), text.end()) {}

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
  std::string_view view() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace engine
