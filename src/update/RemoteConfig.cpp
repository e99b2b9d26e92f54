#include "update/RemoteConfig.h"

#include "shell/JsonRecordReader.h"

namespace sprout {

namespace {

bool readEntry(const nlohmann::json& entry, ConfigUrls* out, std::string* error) {
  if (entry.is_null()) return true;
  if (!entry.is_object()) {
    if (error) *error = "a server entry is not an object";
    return false;
  }
  return JsonRecordReader::Read(entry, "url", &out->url, error) &&
         JsonRecordReader::Read(entry, "slash", &out->slash, error) &&
         JsonRecordReader::Read(entry, "suffix", &out->suffix, error);
}

}  // namespace

engine::Result<RemoteConfig> RemoteConfig::FromJson(const std::string& text) {
  nlohmann::json object;
  std::string error;
  RemoteConfig config;
  if (!JsonRecordReader::ParseObject(text, &object, &error) ||
      !JsonRecordReader::ReadArray(object, "urls", &config.urls, readEntry, &error) ||
      !JsonRecordReader::ReadArray(object, "test_urls", &config.test_urls, readEntry, &error))
    return engine::Fail(error.empty() ? "not a server configuration" : error);
  return config;
}

}  // namespace sprout
