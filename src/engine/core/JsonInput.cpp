#include "engine/core/JsonInput.h"

#include <string>

namespace engine {
namespace {

struct TooDeep {};

// The reader's reason without its tag ("[json.exception.parse_error.101] "), which names the
// library's internals rather than the text.
std::string PlainReason(const char* what) {
  std::string_view text(what);
  if (text.starts_with("[json.exception.")) {
    auto close = text.find("] ");
    if (close != std::string_view::npos) text.remove_prefix(close + 2);
  }
  return std::string(text);
}

}  // namespace

Result<nlohmann::json> ParseJsonInput(std::string_view text, std::size_t depthLimit) {
  using json = nlohmann::json;
  // Stop at the first container past the limit instead of building the rest of a hostile tree.
  json::parser_callback_t depthCheck = [depthLimit](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        static_cast<std::size_t>(depth) >= depthLimit)
      throw TooDeep{};
    return true;
  };
  try {
    return json::parse(text.begin(), text.end(), depthCheck);
  } catch (const TooDeep&) {
    return Fail("JSON nested deeper than " + std::to_string(depthLimit) + " levels");
  } catch (const json::exception& e) {
    return Fail(PlainReason(e.what()));
  }
}

}  // namespace engine
