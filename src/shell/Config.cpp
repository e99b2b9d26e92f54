#include "shell/Config.h"

#include "engine/core/Log.h"
#include "shell/JsonRecordReader.h"

namespace sprout {

namespace {
const char* boolText(bool b) { return b ? "True" : "False"; }
}  // namespace

bool Config::FromJson(const std::string& text, Config* out, std::string* error) {
  nlohmann::json object;
  if (!JsonRecordReader::ParseObject(text, &object, error)) return false;
  Config c;
  bool ok = JsonRecordReader::Read(object, "wrapVersion", &c.wrapVersion, error) &&
            JsonRecordReader::Read(object, "resVersion", &c.resVersion, error) &&
            JsonRecordReader::Read(object, "prelaunch", &c.prelaunch, error) &&
            JsonRecordReader::Read(object, "testLocalUrl", &c.testLocalUrl, error) &&
            JsonRecordReader::Read(object, "iosLocalPro", &c.iosLocalPro, error) &&
            JsonRecordReader::Read(object, "androidLocalPro", &c.androidLocalPro, error);
  if (!ok) return false;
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
