#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>

#include "engine/audio/ClipResampler.h"
#include "engine/core/Paths.h"
#include "engine/net/DownloadHandlerAudioClip.h"
#include "engine/net/WebRequest.h"
#include "support/AudioFiles.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/StepUntil.h"
#include "support/TempDir.h"

namespace {

using engine::AudioClip;
using testing_support::FileBytes;
using testing_support::Tone;
using testing_support::WriteSound;

class AudioClipTest : public testing_support::EngineTest {
 protected:
  // A failed write marks the test as failed but does not stop it; the path is returned either way.
  std::string writeSound(const std::string& name, double seconds, int rate, int channels, int format,
                         float level = 0.5f) {
    std::string path = dir_.path(name);
    EXPECT_TRUE(WriteSound(path, Tone(seconds, rate, channels, level, 440), rate, channels, format)) << name;
    return path;
  }
  testing_support::TempDir dir_;
};

TEST_F(AudioClipTest, DecodesEachFormatWithItsShape) {
  struct Case {
    const char* file;
    int format, rate, channels;
  } cases[] = {
      {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1},
      {"b.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2},
      {"c.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2},
      {"d.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 32000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto bytes = FileBytes(writeSound(c.file, 0.5, c.rate, c.channels, c.format));
    auto clip = AudioClip::Decode(bytes, c.file);
    ASSERT_TRUE(clip) << clip.error();
    EXPECT_EQ((*clip)->channels(), c.channels);
    EXPECT_EQ((*clip)->frequency(), c.rate);
    // samples() counts per channel: half a second of the 48000 Hz stereo file is 24000, not 48000.
    EXPECT_EQ((*clip)->samples(), c.rate / 2);
    EXPECT_NEAR((*clip)->length(), 0.5, 1e-9);
    float peak = 0;
    for (float v : (*clip)->data()) peak = std::max(peak, std::fabs(v));
    // The tolerance leaves room for lossy Vorbis and for samples that fall just beside the crest
    // of the sine.
    EXPECT_NEAR(peak, 0.5f, 0.02f);
  }
}

TEST_F(AudioClipTest, CorruptOrUnsupportedBytesGiveNoClipAndNameTheSource) {
  auto wav = FileBytes(writeSound("good.wav", 0.1, 8000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  std::vector<std::uint8_t> garbage(4096);
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 7919 % 251);
  std::vector<std::uint8_t> badFormat = wav;
  badFormat[20] = 0x77;  // the format tag of the fmt chunk
  badFormat[21] = 0x77;
  // The fmt chunk's sample rate and byte rate, little-endian.
  auto withRate = [&](std::uint32_t rate) {
    std::vector<std::uint8_t> out = wav;
    for (int i = 0; i < 4; ++i) {
      out[24 + i] = static_cast<std::uint8_t>(rate >> (8 * i));
      out[28 + i] = static_cast<std::uint8_t>((rate * 2) >> (8 * i));
    }
    return out;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"garbage", garbage},
      {"header only", std::vector<std::uint8_t>(wav.begin(), wav.begin() + 12)},
      {"unknown format tag", badFormat},
      {"a rate of 1 Hz", withRate(1)},
      {"a rate of 3999 Hz", withRate(3999)},
      {"a rate of 384001 Hz", withRate(384001)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = std::string("sounds/") + c.name + ".wav";
    auto clip = AudioClip::Decode(c.bytes, source);
    ASSERT_FALSE(clip);
    EXPECT_NE(clip.error().find(source + ": "), std::string::npos) << clip.error();
    EXPECT_GT(clip.error().size(), source.size() + 4);  // the library's reason follows
    engine::LogCapture log;
    EXPECT_EQ(AudioClip::Load(c.bytes, source), nullptr);
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, source)) << c.name;
  }
}

TEST_F(AudioClipTest, ClipsTooLongToConvertAreRefusedBeforeAllocating) {
  // 2M frames at the lowest rate become more than kMaxMixSamples at the highest.
  auto clip = AudioClip::Create("long", std::vector<float>(std::size_t{1} << 21, 0.1f), 1, engine::kMinClipRate);
  ASSERT_NE(clip, nullptr);
  engine::LogCapture log;
  EXPECT_EQ(clip->MixData(engine::kMaxClipRate), nullptr);
  EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "AudioClip: long: 2097152 frames at 4000 Hz are too long"));
  auto lowest = AudioClip::Create("low", std::vector<float>(4000, 0.1f), 1, engine::kMinClipRate);
  ASSERT_NE(lowest, nullptr);
  auto mixed = lowest->MixData(engine::kMaxClipRate);
  ASSERT_NE(mixed, nullptr);
  EXPECT_NEAR(static_cast<double>(mixed->size()), 2.0 * engine::kMaxClipRate, 256);
  for (int rate : {0, 1, engine::kMinClipRate - 1, engine::kMaxClipRate + 1}) {
    SCOPED_TRACE(rate);
    EXPECT_EQ(AudioClip::Create("bad", std::vector<float>(100, 0.0f), 1, rate), nullptr);
  }
}

TEST_F(AudioClipTest, WebRequestHandlerDecodesTheBodyOrReportsTheUrl) {
  const std::string good =
      engine::Paths::FileUrl(writeSound("ok.ogg", 0.25, 44100, 1, SF_FORMAT_OGG | SF_FORMAT_VORBIS));
  const std::string badPath = dir_.path("bad.ogg");
  { std::ofstream(badPath) << "not a sound at all"; }
  const std::string bad = engine::Paths::FileUrl(badPath);

  engine::WebRequest request(good);
  auto handler = std::make_shared<engine::DownloadHandlerAudioClip>(good);
  request.setDownloadHandler(handler);
  request.Send();
  ASSERT_TRUE(testing_support::StepUntil(engine(), [&] { return request.isDone(); }));
  ASSERT_TRUE(handler->audioClip());
  EXPECT_EQ(handler->audioClip()->name(), good);
  // A quarter of a second at 44100 Hz is exactly 11025 samples, although Vorbis codes in blocks.
  EXPECT_EQ(handler->audioClip()->samples(), 44100 / 4);

  // Capturing starts after the good request, so nothing it logged can satisfy the check at the
  // end.
  engine::LogCapture log;
  engine::WebRequest broken(bad);
  auto brokenHandler = std::make_shared<engine::DownloadHandlerAudioClip>(bad);
  broken.setDownloadHandler(brokenHandler);
  broken.Send();
  ASSERT_TRUE(testing_support::StepUntil(engine(), [&] { return broken.isDone(); }));
  EXPECT_TRUE(broken.error().empty());  // the transfer itself worked
  EXPECT_EQ(brokenHandler->audioClip(), nullptr);
  EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, bad));
}

TEST_F(AudioClipTest, BuiltInResourcesAreFoundByNameInThePackage) {
  std::filesystem::create_directories(dir_.path("package/Resources/Sounds"));
  writeSound("package/Resources/Sounds/click.wav", 0.1, 16000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  writeSound("package/Resources/theme.ogg", 0.1, 16000, 1, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  ASSERT_TRUE(
      engine().application().paths().Set({dir_.path("package"), dir_.path("data"), dir_.path("cache"), ""}));

  // The extension may be left out: "theme" and "theme.ogg" reach the same file, and the clip keeps
  // the name it was asked for.
  for (const char* name : {"Sounds/click", "theme", "theme.ogg"}) {
    SCOPED_TRACE(name);
    auto clip = AudioClip::LoadResource(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), name);
    EXPECT_EQ(clip->frequency(), 16000);
  }
  engine::LogCapture log;
  // Unknown, empty and parent-relative names all give a null clip.
  for (const char* name : {"missing", "", "../package/Resources/theme"})
    EXPECT_EQ(AudioClip::LoadResource(name), nullptr) << name;
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
