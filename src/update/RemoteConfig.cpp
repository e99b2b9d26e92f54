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

bool RemoteConfig::FromJson(const std::string& text, RemoteConfig* out, std::string* error) {
  nlohmann::json object;
  if (!JsonRecordReader::ParseObject(text, &object, error)) return false;
  RemoteConfig config;
  if (!JsonRecordReader::ReadArray(object, "urls", &config.urls, readEntry, error) ||
      !JsonRecordReader::ReadArray(object, "test_urls", &config.test_urls, readEntry, error))
    return false;
  *out = std::move(config);
  return true;
}

}  // namespace sprout
