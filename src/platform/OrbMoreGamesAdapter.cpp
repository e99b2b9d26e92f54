/*
 * Forwards the more-games requests to the SDK's manager object in Java and turns its answers into
 * C++ values. Strings come back with null read as empty, which lets SplitIconList treat a missing
 * list and an empty one alike.
 */
#include "platform/OrbMoreGamesAdapter.h"

#include "platform/AndroidHelper.h"

namespace sprout {
namespace {
using engine::JavaType;
using engine::JavaValue;

JavaValue call(const char* method, JavaType result, const std::vector<JavaValue>& args = {}) {
  return AndroidHelper::Call(AndroidHelper::getMoregamesManagerAndroidObject(), method, result, args);
}
std::string callString(const char* method) {
  JavaValue v = call(method, JavaType::String);
  return v.isNull() ? std::string() : v.asString();
}
}  // namespace

OrbMoreGamesAdapter& OrbMoreGamesAdapter::Instance() {
  static OrbMoreGamesAdapter adapter;
  return adapter;
}

void OrbMoreGamesAdapter::setGameObjectName(const std::string& name) {
  call(kSetGameObjName, JavaType::Void, {JavaValue::String(name)});
}
std::string OrbMoreGamesAdapter::getButtonImagePath() { return callString(kGetButtonImagePath); }
std::string OrbMoreGamesAdapter::getDefaultAppIconPath() { return callString(kGetDefaultAppIconPath); }
std::string OrbMoreGamesAdapter::getFirstAppIconPath() { return callString(kGetFirstAppIconPath); }
std::string OrbMoreGamesAdapter::getSmallButtonImagePath() { return callString(kGetSmallButtonImagePath); }
void OrbMoreGamesAdapter::show(int animation) { call(kShow, JavaType::Void, {JavaValue::Int(animation)}); }
std::optional<std::vector<std::string>> OrbMoreGamesAdapter::getIconsPath() {
  return SplitIconList(callString(kGetIconsPath));
}
// What Java receives is "init"; there is no separate method name for refreshing.
void OrbMoreGamesAdapter::refresh() { call(kInit, JavaType::Void); }
void OrbMoreGamesAdapter::clickedMoreGameButton(int index) {
  call(kClickedMoreGameButton, JavaType::Void, {JavaValue::Int(index)});
}
void OrbMoreGamesAdapter::moreGameIconChanged(int index) {
  call(kMoreGameIconChanged, JavaType::Void, {JavaValue::Int(index)});
}

// "a.png,,b.png" (12 characters) gives characters 0 to 4, skips the empty item at 6, gives 7 to
// 11, and start = 13 ends the loop. A list of commas alone gives an empty vector, not nullopt.
std::optional<std::vector<std::string>> OrbMoreGamesAdapter::SplitIconList(const std::string& list) {
  if (list.empty()) return std::nullopt;
  std::vector<std::string> paths;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    // The last item has no comma after it, so the end of the text closes it.
    if (comma == std::string::npos) comma = list.size();
    if (comma > start) paths.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return paths;
}

}  // namespace sprout
