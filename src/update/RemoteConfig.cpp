/*
 * Parses JSON text into the two server lists, with readEntry as the per-entry reader, and fills a
 * local config so that a failure in either list returns an error and no half-read result.
 */
#include "update/RemoteConfig.h"

#include "engine/core/JsonRecordReader.h"

namespace sprout {

namespace {

engine::Status readEntry(const nlohmann::json& entry, ConfigUrls* out) {
  if (entry.is_null()) return engine::Ok();
  if (!entry.is_object()) return engine::Fail("a server entry is not an object");
  // Stops at the first field that fails; the fields before it may already be written to out.
  for (auto [name, field] : {std::pair{"url", &out->url}, {"slash", &out->slash}, {"suffix", &out->suffix}})
    if (engine::Status read = engine::JsonRecordReader::Read(entry, name, field); !read) return read;
  return engine::Ok();
}

}  // namespace

engine::Result<RemoteConfig> RemoteConfig::FromJson(const std::string& text) {
  auto object = engine::JsonRecordReader::ParseObject(text);
  if (!object) return engine::Fail(object.error());
  RemoteConfig config;
  if (auto urls = engine::JsonRecordReader::ReadArray(*object, "urls", &config.urls, readEntry); !urls)
    return engine::Fail(urls.error());
  if (auto urls = engine::JsonRecordReader::ReadArray(*object, "test_urls", &config.test_urls, readEntry); !urls)
    return engine::Fail(urls.error());
  return config;
}

}  // namespace sprout
