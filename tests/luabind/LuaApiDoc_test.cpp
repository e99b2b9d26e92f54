#include "luabind/LuaApiDoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "engine/reflect/Registry.h"
#include "support/Files.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(LuaApiDocTest, CheckedInReferenceMatchesTheRegistry) {
  app::RegisterAllTypes();
  // Only the application's own registrations: the test types above are not part of the API.
  std::istringstream text(testing_support::ReadFile(std::string(SPROUT_SOURCE_DIR) + "/docs/LUA_API.md"));
  std::string generated = luabind::GenerateLuaApi(engine::Registry::Global());
  for (const char* section :
       {"### Engine.SceneObject", "### LuaManager", "- `Engine.LoadSceneMode`: Single = 0"}) {
    SCOPED_TRACE(section);
    EXPECT_NE(text.str().find(section), std::string::npos);
    EXPECT_NE(generated.find(section), std::string::npos);
  }
  // Every line of the checked-in file is still generated (regenerate with `sprout lua-api`).
  std::string line;
  while (std::getline(text, line)) EXPECT_NE(generated.find(line), std::string::npos) << line;
  // And nothing generated is missing from it: the two are the same text. The first line that
  // differs is named, rather than the whole file shown.
  std::vector<std::string> have = Lines(text.str()), want = Lines(generated);
  for (std::size_t i = 0; i < std::max(have.size(), want.size()); ++i) {
    std::string h = i < have.size() ? have[i] : "(end of file)";
    std::string w = i < want.size() ? want[i] : "(end of text)";
    if (h != w) {
      ADD_FAILURE() << "docs/LUA_API.md line " << i + 1 << " is\n  " << h << "\nwhere the registry gives\n  "
                    << w << "\n(regenerate with `sprout lua-api > docs/LUA_API.md`)";
      break;
    }
  }
  EXPECT_TRUE(text.str() == generated);
}

}  // namespace

namespace {

struct Till {
  int total = 0;
  int Add(int n) { return total += n; }
  int Add(int n, int times) { return total += n * times; }
  static int Rounded(double x) { return static_cast<int>(x); }
};

// Each description lands on the line of the member registered just before it.
TEST(LuaApiDocTest, DescriptionsFollowTheirMembers) {
  engine::Registry registry;
  registry.cls<Till>("Shop.Till")
      .doc("Counts the day's takings.")
      .constructor<>()
      .doc("An empty till.")
      .field("total", &Till::total)
      .doc("The sum so far.")
      .method("Add", static_cast<int (Till::*)(int)>(&Till::Add))
      .doc("Adds once.")
      .method("Add", static_cast<int (Till::*)(int, int)>(&Till::Add))
      .doc("Adds `times` times.")
      .staticMethod("Rounded", &Till::Rounded);
  std::string text = luabind::GenerateLuaApi(registry);
  for (const char* line :
       {"Class. Counts the day's takings.\n", "- `Shop.Till.New()`. An empty till.\n",
        "- `total`: int. The sum so far.\n", "- `Add(int)` -> int. Adds once.\n",
        "- `Add(int, int)` -> int. Adds `times` times.\n", "- static `Rounded(number)` -> int\n"}) {
    SCOPED_TRACE(line);
    EXPECT_NE(text.find(line), std::string::npos) << text;
  }
}

}  // namespace
