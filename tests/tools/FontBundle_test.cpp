// Fonts in bundles the real packer writes, referenced by the templates beside them.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleAssetResolver.h"
#include "engine/core/AtomicFile.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tools/BundlePacker.h"

namespace {

using namespace engine;
using testing_support::kFontPath;
using testing_support::TextRenderTest;

// The font is loaded straight from the bundle first and then reached a second time through the
// template, so the two results can be compared as pointers.
TEST_F(TextRenderTest, BundlesCarryFontsThatTemplatesReference) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path("src"));
  std::filesystem::copy_file(kFontPath, dir.path("src/Hei.ttc"));
  // PackBundle does not refuse a font it cannot use: this fake is packed with the rest, and the
  // fault shows only at LoadFont, as null and an Error that names the entry.
  ASSERT_TRUE(WriteFileAtomically(dir.path("src/Broken.ttf"), "not a font"));
  ASSERT_TRUE(WriteFileAtomically(dir.path("src/Label.template.json"), R"({"name": "Label", "rect": true,
    "components": [{"type": "Engine.Text", "fields": {"font": {"asset": "Hei.ttc"}, "text": "你好",
      "fontSize": 30, "alignment": "LowerRight"}}]})"));
  ASSERT_TRUE(tools::PackBundle(dir.path("src"), dir.path("fonts.abx")));
  auto bundle = AssetBundle::LoadFromFile(dir.path("fonts.abx"));
  ASSERT_TRUE(bundle);
  ASSERT_NE(bundle->Find("Hei.ttc"), nullptr);
  EXPECT_EQ(bundle->Find("Hei.ttc")->kind, AssetKind::Font);
  // The name without its extension finds Hei.ttc, and the load by full name below has to give the
  // same object.
  auto font = bundle->LoadFont("Hei");
  ASSERT_TRUE(font);
  EXPECT_EQ(bundle->LoadAsset("Hei.ttc", AssetKind::Font), font);
  LogCapture log;
  EXPECT_EQ(bundle->LoadFont("Broken"), nullptr);
  EXPECT_TRUE(log.containsAt(LogLevel::Error, "Broken.ttf"));

  SceneObject* label = BundleAssetResolver::InstantiateTemplate(*bundle, "Label", nullptr);
  ASSERT_NE(label, nullptr);
  auto* text = label->GetComponent<Text>();
  ASSERT_NE(text, nullptr);
  // Equal pointers mean the template's reference to Hei.ttc was resolved to the font already
  // loaded from this bundle, not to a second copy.
  EXPECT_EQ(text->font(), font);
  EXPECT_EQ(text->alignment(), TextAnchor::LowerRight);
  EXPECT_EQ(text->lineCount(), 1);
}

}  // namespace
