/*
 * Turns configuration text into a Config and a Config into its log line. FromJson parses the text
 * once, then reads the members one by one into a record that starts with the defaults. Only a
 * failed parse makes it fail; nothing here touches the current configuration, which AppConst
 * replaces after a successful read.
 */
#include "config/Config.h"

#include "engine/core/Log.h"
#include "engine/core/JsonRecordReader.h"

namespace sprout {

namespace {
const char* boolText(bool b) { return b ? "True" : "False"; }

// One member of the wrong type should not cost the whole file: the others still apply.
template <class T>
void readOrKeepDefault(const nlohmann::json& object, const char* name, T* field) {
  // The error is logged and not passed on: a list given for resVersion leaves it at 0, while a
  // valid wrapVersion beside it still applies.
  if (auto read = engine::JsonRecordReader::Read(object, name, field); !read)
    engine::Log::Warning(fmt::format("config: {}; keeping the default for \"{}\"", read.error(), name));
}
}  // namespace

engine::Result<Config> Config::FromJson(const std::string& text) {
  auto parsed = engine::JsonRecordReader::ParseObject(text);
  if (!parsed) return engine::Fail(parsed.error());
  const nlohmann::json& object = *parsed;
  Config c;
  readOrKeepDefault(object, "wrapVersion", &c.wrapVersion);
  readOrKeepDefault(object, "resVersion", &c.resVersion);
  readOrKeepDefault(object, "prelaunch", &c.prelaunch);
  readOrKeepDefault(object, "testLocalUrl", &c.testLocalUrl);
  readOrKeepDefault(object, "iosLocalPro", &c.iosLocalPro);
  readOrKeepDefault(object, "androidLocalPro", &c.androidLocalPro);
  return c;
}

std::string Config::Describe() const {
  return fmt::format(
      "wrapVersion:{}     resVersion:{}   isPrelaunch:{}   testLocalUrl:{}  iosLocalPro:{}  "
      "androidLocalPro:{}",
      wrapVersion, resVersion, boolText(prelaunch), boolText(testLocalUrl), iosLocalPro, androidLocalPro);
}

void Config::Print() const { engine::Log::Info(Describe()); }

}  // namespace sprout
