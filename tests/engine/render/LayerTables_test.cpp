/*
 * Feeds JSON configurations to LayerTables and reads the outcome back through LayerMask and
 * SortingLayer. Good input names layers and sets the order of sorting layers; bad input must give
 * an error and change neither table. Both tables are global, so the fixture puts them back after
 * each test.
 */
#include "engine/render/LayerTables.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/LayerMask.h"
#include "engine/render/SortingLayer.h"

using namespace engine;

namespace {

// The second test expects layer 9 to have no name and Default to be the sole sorting layer. It
// holds after the first test because TearDown clears the names of 8 and 9 and defines the sorting
// layers anew.
class LayerTablesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int layer : {8, 9}) LayerMask::Define(layer, "");
    SortingLayer::Define({"Default"});
  }
};

// Keeps the order of SortingLayer::layers(), so comparing the result checks the order as well as
// the names.
std::vector<std::string> SortingNames() {
  std::vector<std::string> names;
  for (const auto& l : SortingLayer::layers()) names.push_back(l.name);
  return names;
}

TEST_F(LayerTablesTest, ConfigurationNamesLayersAndOrdersSortingLayers) {
  // Layer 2 is given the name it already has, which is accepted; giving built-in layer 4 a
  // different name is an error in the next test.
  ASSERT_TRUE(
      LayerTables::ApplyConfig(R"({"appId": 3, "layers": {"8": "Water", "9": "Mirror", "2": "Ignore Raycast"},
                                         "sortingLayers": ["Back", "Default", "Front"]})"));
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 8);
  // A mask has one bit for each layer number: 256 for Water and 512 for Mirror.
  EXPECT_EQ(LayerMask::GetMask({"Water", "Mirror"}), (1u << 8) | (1u << 9));
  EXPECT_EQ(SortingNames(), (std::vector<std::string>{"Back", "Default", "Front"}));
  EXPECT_GT(SortingLayer::GetLayerValueFromName("Front"), SortingLayer::GetLayerValueFromName("Back"));
  // The built-in numbers stay, and ray casts skip layer 2 by default.
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("Unreflected"), 4);
  EXPECT_EQ(LayerMask::kDefaultRaycastLayers & (1u << 2), 0u);
  // A configuration without tables leaves them as they are.
  ASSERT_TRUE(LayerTables::ApplyConfig(R"({"appId": 3})"));
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 8);
}

TEST_F(LayerTablesTest, BadEntriesAreErrorsThatApplyNothing) {
  struct Case {
    const char* json;
    const char* error;
  };
  // The last case pairs a valid layer 9 with a broken sorting list. Mirror must still be unknown
  // afterwards, so the whole input has to be checked before anything is applied.
  for (const Case& c : {
           Case{R"({"layers": {"32": "Far"}})", "layer \"32\" is not a number 0..31"},
           Case{R"({"layers": {"x": "Far"}})", "layer \"x\" is not a number 0..31"},
           Case{R"({"layers": {"4": "Water"}})", "layer 4 is built in as \"Unreflected\""},
           Case{R"({"layers": {"8": ""}})", "layer 8 needs a non-empty name"},
           Case{R"({"layers": ["Water"]})", "\"layers\" is not an object"},
           Case{R"({"sortingLayers": "Back"})", "\"sortingLayers\" is not an array"},
           Case{R"({"layers": {"9": "Mirror"}, "sortingLayers": ["Back", 3]})",
                "holds something that is not a name"},
       }) {
    SCOPED_TRACE(c.json);
    auto applied = LayerTables::Apply(nlohmann::json::parse(c.json));
    ASSERT_FALSE(applied);
    EXPECT_NE(applied.error().find(c.error), std::string::npos) << applied.error();
    EXPECT_EQ(LayerMask::NameToLayer("Mirror"), -1);
    EXPECT_EQ(SortingNames(), (std::vector<std::string>{"Default"}));
  }
  // ApplyConfig takes text, so malformed JSON has to come back as a failed result; Apply, used
  // above, takes JSON that is already parsed.
  EXPECT_FALSE(LayerTables::ApplyConfig("{not json"));
}

}  // namespace
