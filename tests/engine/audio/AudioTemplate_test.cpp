// Sources set up by templates: fields by name, the clip from a bundle beside the scene.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/BundleAssetResolver.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateLoader.h"
#include "support/AudioFiles.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/ZipFiles.h"

namespace {

class AudioTemplateTest : public testing_support::EngineTest {};

TEST_F(AudioTemplateTest, TemplateSourceTakesItsBundleClipAndPlaysOnAwake) {
  testing_support::TempDir dir;
  const std::string wavPath = dir.path("ring.wav");
  ASSERT_TRUE(testing_support::WriteSound(wavPath, testing_support::Tone(0.5, 22050, 1, 0.5f, 440), 22050, 1,
                                          SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  auto wav = testing_support::FileBytes(wavPath);
  auto zip = testing_support::MakeZip(
      {{"bundle.json", R"({"name": "sfx", "assets": [{"name": "ring", "kind": "audio", "entry": "ring.wav"},
                                                    {"name": "junk", "kind": "audio", "entry": "junk.wav"}]})"},
       {"ring.wav", std::string(wav.begin(), wav.end())},
       {"junk.wav", "this is not a sound"}});
  std::ofstream(dir.path("sfx.abx"), std::ios::binary)
      .write(reinterpret_cast<const char*>(zip.data()), zip.size());
  engine::BundleAssetResolver resolver(dir.root());
  auto resolve = [&](const std::string& name, const engine::TypeDesc& type) {
    return resolver.Resolve(name, type);
  };

  auto made = engine::TemplateLoader::Instantiate(nlohmann::json::parse(R"({"name": "bell", "components": [
      {"type": "Engine.AudioSource", "fields": {"clip": {"asset": "sfx/ring"}, "volume": 0.5, "loop": true}}]})"),
                                                  nullptr, resolve);
  ASSERT_TRUE(made) << made.error();
  auto* source = (*made)->GetComponent<engine::AudioSource>();
  ASSERT_NE(source, nullptr);
  ASSERT_NE(source->clip(), nullptr);
  EXPECT_EQ(source->clip()->name(), "ring");
  EXPECT_EQ(source->clip()->frequency(), 22050);
  EXPECT_FLOAT_EQ(source->volume(), 0.5f);
  EXPECT_TRUE(source->loop());
  EXPECT_TRUE(source->isPlaying());  // playOnAwake by default
  step(60);
  EXPECT_TRUE(source->isPlaying());

  engine::LogCapture log;
  auto broken = engine::TemplateLoader::Instantiate(nlohmann::json::parse(R"({"name": "dud", "components": [
      {"type": "Engine.AudioSource", "fields": {"clip": {"asset": "sfx/junk"}}}]})"),
                                                    nullptr, resolve);
  ASSERT_TRUE(broken);
  EXPECT_EQ((*broken)->GetComponent<engine::AudioSource>()->clip(), nullptr);
  EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "sfx/junk"));
}

}  // namespace
