/*
 * Fills a configuration record from JSON text and formats one for the log. FromJson parses the
 * text, reads the members one by one into a fresh record, and copies that over the caller's at the
 * end. The text is rejected just for failing to parse as an object; a bad member costs a warning.
 */
#include "shell/Config.h"

#include "engine/core/Log.h"
#include "shell/JsonRecordReader.h"

namespace sprout {

namespace {
const char* boolText(bool b) { return b ? "True" : "False"; }

// One member of the wrong type should not cost the whole file: the others still apply.
template <class T>
void readOrKeepDefault(const nlohmann::json& object, const char* name, T* field) {
  std::string error;
  if (!JsonRecordReader::Read(object, name, field, &error))
    engine::Log::Warning(fmt::format("config: {}; keeping the default for \"{}\"", error, name));
}
}  // namespace

bool Config::FromJson(const std::string& text, Config* out, std::string* error) {
  nlohmann::json object;
  if (!JsonRecordReader::ParseObject(text, &object, error)) return false;
  Config c;
  // Names are matched exactly. {"wrapVersion": 3, "resVersion": "7"} gives wrapVersion 3, a
  // warning, resVersion 0 and a true result.
  readOrKeepDefault(object, "wrapVersion", &c.wrapVersion);
  readOrKeepDefault(object, "resVersion", &c.resVersion);
  readOrKeepDefault(object, "prelaunch", &c.prelaunch);
  readOrKeepDefault(object, "testLocalUrl", &c.testLocalUrl);
  readOrKeepDefault(object, "iosLocalPro", &c.iosLocalPro);
  readOrKeepDefault(object, "androidLocalPro", &c.androidLocalPro);
  *out = std::move(c);
  return true;
}

std::string Config::Describe() const {
  return fmt::format(
      "wrapVersion:{}     resVersion:{}   isPrelaunch:{}   testLocalUrl:{}  iosLocalPro:{}  "
      "androidLocalPro:{}",
      wrapVersion, resVersion, boolText(prelaunch), boolText(testLocalUrl), iosLocalPro, androidLocalPro);
}

void Config::Print() const { engine::Log::Info(Describe()); }

}  // namespace sprout
