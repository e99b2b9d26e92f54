// The audio manager and controller as scripts reach them, through the real binder.
#include <gtest/gtest.h>

#include "audio/AudioFixture.h"
#include "audio/AudioManager.h"
#include "engine/scene/Transform.h"
#include "support/ScriptFixture.h"

namespace {

using AudioLuaTest = testing_support::ScriptTest<testing_support::AudioHostTest>;

// The file lands where the script's settings point: Resources, then the search path music/, then
// the name theme without its extension.
TEST_F(AudioLuaTest, ScriptsPlayMusicAndEffectsAndSetVolumes) {
  sound("package/Resources/music/theme.wav", 1.0);
  // The numbers differ per setting so the results can be told apart: 0.5 for the channel, 0.25 for
  // the background source, and the manager's own volume is read back through the listener.
  auto out = lua.DoString(R"(
    local m = AudioManager.Instance
    m.loadPath = AudioManager.LoadPath.Resources
    m.searchPath = "music/"
    local guid = m:PlayMusic("theme", 0.5, false)
    local channel = m:GetMusicByGUID(guid)
    m:PlaySoundEffect(channel.clip, 1, 0.25)
    m:PlayBgMusic(channel.clip)
    m.volume = 0.5
    m.bgMusicVolume = 0.25
    return guid, channel.isPlaying, channel.volume, channel.clip.length, Engine.AudioListener.volume,
           m.BgmAudioSource.volume, m:PlayMusic("") == nil
  )");
  ASSERT_EQ(out.size(), 7u);
  // A GUID in its usual text form has 32 hex digits and four hyphens, hence 36.
  EXPECT_EQ(out[0].asString().size(), 36u);
  EXPECT_TRUE(out[1].asBool());
  EXPECT_DOUBLE_EQ(out[2].asNumber(), 0.5);
  EXPECT_NEAR(out[3].asNumber(), 1.0, 1e-6);
  EXPECT_DOUBLE_EQ(out[4].asNumber(), 0.5);
  EXPECT_DOUBLE_EQ(out[5].asNumber(), 0.25);
  EXPECT_TRUE(out[6].asBool());
  // Background music adds no child, and neither does the empty name.
  EXPECT_EQ(sprout::AudioManager::Instance()->transform()->childCount(), 2);  // the channel and the effect
}

}  // namespace
