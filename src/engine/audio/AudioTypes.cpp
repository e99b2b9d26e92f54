// What scripts and templates see of the sound system.
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/Registry.h"

namespace engine {
namespace {

// Returns a string by value, so the caller gets its own copy of the name.
std::string clipName(AudioClip& c) { return c.name(); }
std::shared_ptr<AudioClip> loadResource(std::string name) { return AudioClip::LoadResource(name); }
// Takes the source as an explicit first parameter. A function pointer carries no default
// arguments, so the scale's default is given again at registration as Defaults{Value(1.0)}; keep
// it equal to the one in AudioSource.h.
void playOneShot(AudioSource& s, std::shared_ptr<AudioClip> clip, float scale) {
  s.PlayOneShot(std::move(clip), scale);
}

}  // namespace

// Registers the clip, the source and the listener as chains in which each doc text directly
// follows the class or member it describes. Keep the pairs together when adding or moving an
// entry.
void RegisterAudioTypes(Registry& r) {
  // The properties here have a getter and no setter, and the class names no Component base: a clip
  // is shared data that sources point to, not a part of an object.
  r.cls<AudioClip>("Engine.AudioClip")
      .doc("Decoded sound: samples per channel at the clip's frequency.")
      .method("GetName", &clipName)
      .doc("The clip's name (a file's name, a resource name or a URL).")
      .property("length", &AudioClip::length)
      .doc("Length in seconds.")
      .property("samples", &AudioClip::samples)
      .doc("Samples per channel.")
      .property("channels", &AudioClip::channels)
      .doc("Channels (1 mono, 2 stereo).")
      .property("frequency", &AudioClip::frequency)
      .doc("Samples per second of each channel.")
      .staticMethod("LoadResource", &loadResource)
      .doc("A built-in clip by name from the package's Resources folder; nil when there is none.");
  // Properties are bound to the real setters, so a write from a script is clamped and reaches the
  // playing voices just as in C++: a volume of 1.5 is stored as 1. playOnAwake is a plain field
  // because changing it has no immediate effect; onEnable reads it the next time the source
  // becomes active.
  r.cls<AudioSource>("Engine.AudioSource")
      .doc("Plays clips from its object; silent at once when the object goes inactive or away.")
      .base<Component>()
      .property("clip", &AudioSource::clip, &AudioSource::setClip)
      .doc("The clip Play plays; a new clip stops the playing one.")
      .property("volume", &AudioSource::volume, &AudioSource::setVolume)
      .doc("0..1 (1 by default), times the listener's volume.")
      .property("pitch", &AudioSource::pitch, &AudioSource::setPitch)
      .doc("Playback speed, 0..3 (1 by default); 0 holds the sound.")
      .property("loop", &AudioSource::loop, &AudioSource::setLoop)
      .doc("Whether the clip starts over at its end (false by default).")
      .property("mute", &AudioSource::mute, &AudioSource::setMute)
      .doc("Silences the source without stopping it.")
      .field("playOnAwake", &AudioSource::playOnAwake)
      .doc("Plays the clip whenever the source becomes active (true by default).")
      .property("time", &AudioSource::time, &AudioSource::setTime)
      .doc("Seconds into the clip; set while stopped, where the next Play starts.")
      .property("isPlaying", &AudioSource::isPlaying)
      .doc("True while the clip plays or waits out its delay, and is not paused.")
      .method("Play", &AudioSource::Play)
      .doc("Plays the clip from the start (or from a time set while stopped).")
      .method("PlayDelayed", &AudioSource::PlayDelayed)
      .doc("Plays the clip after `delay` seconds.")
      .method("PlayOneShot", &playOneShot, Defaults{Value(1.0)})
      .doc("Plays a clip once over whatever the source plays; one-shots overlap.")
      .method("Stop", &AudioSource::Stop)
      .doc("Stops the clip and the one-shots.")
      .method("Pause", &AudioSource::Pause)
      .doc("Holds the clip and the one-shots where they are.")
      .method("UnPause", &AudioSource::UnPause)
      .doc("Goes on after Pause.");
  // The volume is a static property, so it is set on the type and not on one listener object.
  r.cls<AudioListener>("Engine.AudioListener")
      .doc("The scene's ears.")
      .base<Component>()
      .staticProperty("volume", &AudioListener::volume, &AudioListener::setVolume)
      .doc("The master volume of all sound, 0..1 (1 by default).");
}

}  // namespace engine
