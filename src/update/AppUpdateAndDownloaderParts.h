// What the updater's jobs share inside its implementation: the log prefix, the roots of the store
// and the package, and the error line of a step the job goes on after. The jobs themselves are
// split by what they do: AppUpdateAndDownloader.cpp (the manager, servers, downloads and packages),
// ...Install.cpp (the packaged content), ...Update.cpp (the file-by-file update) and
// ...SubApps.cpp (sub-apps).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Result.h"
#include "update/ContentStore.h"

namespace sprout::updater {

inline constexpr const char* kLog = "AppUpdateAndDownload>> ";

inline engine::Application& application() { return engine::Engine::Require().application(); }
inline std::string store() { return ContentStore::PersistentRoot(); }
inline std::string packageFolder() { return ContentStore::PackageFolder(); }
inline std::string packageUrl(const std::string& name) {
  return application().paths().packageFolderUrl() + "/" + name;
}

inline std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
    parts.emplace_back(text.substr(start, at - start));
  parts.emplace_back(text.substr(start));
  return parts;
}

// A failed step after which the job goes on, as the installation does: said at error level.
inline void logFailure(const engine::Status& status) {
  if (!status) engine::Log::Error(std::string(kLog) + status.error());
}

}  // namespace sprout::updater
