// The content-server lists: production servers and test servers, each in order of preference.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "update/ConfigUrls.h"

namespace sprout {

struct RemoteConfig {
  std::vector<ConfigUrls> urls;
  std::vector<ConfigUrls> test_urls;

  // Reads the native SDK's JSON form ({"urls": [...], "test_urls": [...]}, entries with "url",
  // "slash" and "suffix"). A null entry reads as an entry without a URL, which the update check
  // skips. An error saying why when the text is not such an object.
  static engine::Result<RemoteConfig> FromJson(const std::string& text);
};

}  // namespace sprout
