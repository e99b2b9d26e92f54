/*
 * Gives handlers that store nothing an empty body, and copies bodies into strings.
 */
#include "engine/net/DownloadHandler.h"

#include <algorithm>

namespace engine {

const std::vector<std::uint8_t>& DownloadHandler::data() const {
  // Static, so the returned reference outlives the call.
  static const std::vector<std::uint8_t> empty;
  return empty;
}

std::string DownloadHandler::text() const {
  const auto& bytes = data();
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace engine
