/*
 * Wraps file-system steps and request errors so that a failure comes back as a status or a text,
 * with the path or URL quoted for the log. The functions share no state; the error_code overloads
 * keep file-system errors from being thrown.
 */
#include "update/StoreFiles.h"

#include <fmt/format.h>

#include <filesystem>

#include "engine/core/AtomicFile.h"
#include "engine/core/Text.h"

namespace fs = std::filesystem;

namespace sprout {

// A path that cannot be examined counts as missing, since the error is dropped.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// A file that is already gone is a success: remove sets no error for it.
engine::Status RemoveStoreFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) return engine::Fail(fmt::format("cannot delete {}: {}", engine::QuoteForLog(path), ec.message()));
  return engine::Ok();
}

engine::Status RemoveStoreFolder(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) return engine::Fail(fmt::format("cannot delete {}: {}", engine::QuoteForLog(path), ec.message()));
  return engine::Ok();
}

engine::Status WriteStoreFile(const std::string& path, std::string_view data) {
  auto written = engine::WriteFileAtomically(path, data);
  if (written) return engine::Ok();
  return engine::Fail(fmt::format("cannot write {}: {}", engine::QuoteForLog(path), written.error()));
}

// Both paths must be on one file system and the target's folder must exist, as rename neither
// copies data nor creates folders.
engine::Status MoveIntoPlace(const std::string& from, const std::string& target) {
  std::error_code ec;
  fs::rename(from, target, ec);
  if (!ec) return engine::Ok();
  return engine::Fail(fmt::format("cannot move {} into place: {}", engine::QuoteForLog(from), ec.message()));
}

std::string RequestFailure(const engine::WebRequest& request) {
  if (request.responseCode() != 0)
    return fmt::format("{}: HTTP status {}", engine::QuoteForLog(request.url()), request.responseCode());
  return fmt::format("{}: no response: {}", engine::QuoteForLog(request.url()),
                     engine::QuoteForLog(request.error().empty() ? "timed out" : request.error()));
}

}  // namespace sprout
