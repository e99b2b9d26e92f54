#include "luabind/LuaApiDoc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/Registration.h"
#include "engine/reflect/Registry.h"

namespace {

TEST(LuaApiDocTest, CheckedInReferenceMatchesTheRegistry) {
  app::RegisterAllTypes();
  // Only the application's own registrations: the test types above are not part of the API.
  std::ifstream in(std::string(SPROUT_SOURCE_DIR) + "/docs/LUA_API.md");
  std::stringstream text;
  text << in.rdbuf();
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
}

}  // namespace
