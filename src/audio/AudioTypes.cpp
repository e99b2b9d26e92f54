// What scripts and templates see of the audio manager and the audio controller.
#include "audio/AudioTypes.h"

#include "audio/AudioManager.h"
#include "audio/PimoAudioController.h"
#include "engine/reflect/Registry.h"

namespace sprout {
namespace {

using engine::Defaults;
using engine::Value;
using M = AudioManager;
using C = PimoAudioController;
using Clip = std::shared_ptr<engine::AudioClip>;

// The static properties are registered from plain functions, which these two supply.
AudioManager* managerInstance() { return M::Instance(); }
bool managerInited() { return M::IsInited(); }
// PlaySoundEffect, PlayMusic and PlayBgMusic are overloaded, so a bare member pointer would be
// ambiguous. These wrappers give each overload a function of its own to register. A function
// pointer carries no default arguments either, which is why the registration below lists them
// again.
void effectByPath(M& m, std::string path, float volume, float delay, bool useSearchPath) {
  m.PlaySoundEffect(path, volume, delay, useSearchPath);
}
// The clip comes by value and is moved on, so this wrapper adds no further shared owner.
void effectByClip(M& m, Clip clip, float volume, float delay) {
  m.PlaySoundEffect(std::move(clip), volume, delay);
}
// Passes the GUID or nil on unchanged. A script that gets nil because the clip comes by web
// request can ask GetMusicByPath in a later frame.
Value musicByPath(M& m, std::string path, float volume, bool isLoop, bool dontDestroy, bool useSearchPath) {
  return m.PlayMusic(path, volume, isLoop, dontDestroy, useSearchPath);
}
Value musicByClip(M& m, Clip clip, float volume, bool isLoop, bool dontDestroy) {
  return m.PlayMusic(std::move(clip), volume, isLoop, dontDestroy);
}
// isContinue comes before useSearchPath, so a script that wants no prefix has to give both.
void bgByPath(M& m, std::string path, bool isContinue, bool useSearchPath) {
  m.PlayBgMusic(path, isContinue, useSearchPath);
}
void bgByClip(M& m, Clip clip, bool isContinue) { m.PlayBgMusic(std::move(clip), isContinue); }

// Getter and setter together make the controller's Instance writable from scripts, while the
// manager's is registered with a getter alone.
C* controllerInstance() { return C::Instance(); }
void setControllerInstance(C* c) { C::SetInstance(c); }

}  // namespace

// Each doc call describes the entry registered just before it, so a new entry goes in together
// with its text, and moving one without the other would attach the text to the wrong member.
void RegisterAudioTypes(engine::Registry& r) {
  // The numbers are written out by hand and have to match the values in the LoadPath declaration.
  r.enumeration<M::LoadPath>("AudioManager.LoadPath", {{"Resources", 0}, {"StreamingAssets", 1}});
  // Overloads share one script name and differ in the first argument, a path or a clip. Defaults
  // fill the last parameters in order: for PlaySoundEffect by path, 1.0, 0.0 and true stand for
  // volume, delay and useSearchPath, leaving only the path required. They repeat the defaults in
  // AudioManager's header, so a change there has to be made here as well, or scripts and C++ would
  // behave differently. BgmAudioSource has no setter, so scripts can use the source but not
  // replace it.
  r.cls<M>("AudioManager")
      .doc("Background music, music channels by GUID or path, and sound effects.")
      .base<engine::Component>()
      .staticProperty("Instance", &managerInstance)
      .doc("The manager; the first call creates it on its own object \"[AudioManager]\".")
      .staticProperty("IsInited", &managerInited)
      .doc("Whether the manager exists, without creating it.")
      .field("loadPath", &M::loadPath)
      .doc("Where clips named by a path come from: Resources (built in) or StreamingAssets (web request).")
      .field("searchPath", &M::searchPath)
      .doc("Put before every clip path when a call's useSearchPath is set.")
      .property("BgmAudioSource", &M::BgmAudioSource)
      .doc("The background-music channel.")
      .property("volume", &M::volume, &M::setVolume)
      .doc("The listener's volume: the master volume of all sound.")
      .property("bgMusicVolume", &M::bgMusicVolume, &M::setBgMusicVolume)
      .doc("The background channel's volume.")
      .method("PlaySoundEffect", &effectByPath, Defaults{Value(1.0), Value(0.0), Value(true)})
      .doc(
          "Loads a clip by path and plays it once after `delay` seconds; nothing below listener volume 0.01.")
      .method("PlaySoundEffect", &effectByClip, Defaults{Value(1.0), Value(0.0)})
      .doc("Plays a clip once after `delay` seconds on its own object, gone when the clip ends.")
      .method("StopSoundEffect", &M::StopSoundEffect)
      .doc("Stops the first playing effect whose object name contains the path.")
      .method("PlayMusic", &musicByPath, Defaults{Value(1.0), Value(true), Value(false), Value(true)})
      .doc("A music channel for a path: its GUID, or nil (always nil when loaded by web request).")
      .method("PlayMusic", &musicByClip, Defaults{Value(1.0), Value(true), Value(false)})
      .doc("A music channel for a clip: its GUID, or nil without a clip.")
      .method("StopMusicByGUID", &M::StopMusicByGUID)
      .doc("Stops and removes the channel of that GUID.")
      .method("StopMusicByPath", &M::StopMusicByPath)
      .doc("Stops and removes the channel started with that path.")
      .method("GetMusicByGUID", &M::GetMusicByGUID)
      .doc("The channel's audio source, or nil.")
      .method("GetMusicByPath", &M::GetMusicByPath)
      .doc("The channel's audio source, or nil.")
      .method("PlayBgMusic", &bgByPath, Defaults{Value(true), Value(true)})
      .doc("Plays a clip by path on the background channel; isContinue keeps the same music going.")
      .method("PlayBgMusic", &bgByClip, Defaults{Value(true)})
      .doc("Plays a clip on the background channel; isContinue keeps the same clip going.")
      .method("StopBgMusic", &M::StopBgMusic)
      .doc("Stops the background channel (its clip stays).")
      .method("StopAll", &M::StopAll, Defaults{Value(false)})
      .doc("Stops every channel and effect, and the background music when asked.");
  // Registered with a constructor, so scripts can make records themselves and fill in key and clip
  // before adding them to a controller's list. The two component classes register none here.
  r.cls<AudioRec>("AudioRec")
      .doc("A key and the clip it plays, one entry of a PimoAudioController's list.")
      .constructor<>()
      .doc("An empty record.")
      .field("key", &AudioRec::key)
      .doc("The key scripts play it by.")
      .field("clip", &AudioRec::clip)
      .doc("The clip; nil makes the key warn when played.");
  // These methods are registered straight from their member pointers, with no wrapper between. The
  // single default of PlayOnce is its delay, so a key alone plays at once. Play returns a GUID
  // that Stop takes back, so a script has to keep it to end that one channel.
  r.cls<C>("PimoAudioController")
      .doc("Plays sounds by key from its list of clips or its extra clip bundle.")
      .base<engine::Component>()
      .staticProperty("Instance", &controllerInstance, &setControllerInstance)
      .doc("The controller created last; nil once it is destroyed.")
      .field("audios", &C::audios)
      .doc("The key and clip records (AudioRec); keys are unique, empty keys are skipped.")
      .field("_audioAssetBundleName", &C::_audioAssetBundleName)
      .doc("Bundle URL of an extra clip bundle; loaded when longer than 8 characters.")
      .field("maxCountAtSameTime", &C::maxCountAtSameTime)
      .doc("Most copies of one key playing as effects at once (3 by default).")
      .method("PlayOnce", &C::PlayOnce, Defaults{Value(0.0)})
      .doc("Plays the key once as an effect after `delay` seconds.")
      .method("Play", &C::Play, Defaults{Value(false)})
      .doc("Starts a music channel with the key's clip; its GUID, or nil.")
      .method("Stop", &C::Stop)
      .doc("Stops the music channel of that GUID.")
      .method("StopAll", &C::StopAll)
      .doc("Stops every channel and effect; the background music goes on.");
}

}  // namespace sprout
