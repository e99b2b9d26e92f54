/*
 * Describes the particle emitter, its settings, its two hosting components and a mirror component
 * to the registry that scenes and scripts share. RegisterParticle2DTypes is the entry point and
 * calls one helper per class. Each helper chains calls that tie a string name to a member, with
 * the doc text following the entry it describes. A field exposes the member directly, while a
 * property goes through a getter and, where one is passed, a setter. The strings act as a
 * contract: renaming one breaks the scenes and scripts that use it.
 */
#include "play/Particle2DTypes.h"

#include <cmath>
#include <limits>

#include "engine/reflect/GradientValue.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "play/Particle2D.h"
#include "play/Particle2DConfig.h"
#include "play/Particle2DSystem.h"
#include "play/Particle2DUGUI.h"
#include "play/VexMirrorReflection.h"

namespace sprout {
namespace {

using engine::Defaults;
using engine::Value;

// Registers the two enumerations along with the settings, since no other helper does so. The
// variances are half-widths around their base, with r running from 0 up to but not including 1:
// the default startSize 70 with variance 49.53 gives widths from 20.47 to just under 119.53, and
// lifespan 2 with variance 1.9 gives lives from 0.1 to just under 3.9 seconds. A negative
// variance, such as the default of emitAngle, covers the same spread with its ends swapped.
void registerConfig(engine::Registry& r) {
  using C = Particle2DConfig;
  // Names and numbers are written out by hand and must match the C++ enum; a new or renumbered
  // enumerator has to be changed in both places.
  r.enumeration<EmitterType>("PimoParticle2D.EmitterType", {{"GRAVITY", 0}, {"RADIAL", 1}});
  // Declared beside the emitter rather than the settings, yet registered here, so it is known
  // before the emitter and both hosting components add their simulationSpace fields.
  r.enumeration<SimulationSpace>("PimoParticle2D.SimulationSpace", {{"World", 0}, {"Self", 1}});
  // Scenes store the settings as an object of these fields, so each string is also a key in saved
  // data. That includes the spelling isLooop with three o's: correcting it here would stop
  // existing data from matching. Entries without a doc of their own are the variances of the field
  // just before them.
  r.cls<C>("PimoParticle2D.Particle2DConfig")
      .doc("An emitter's settings; each birth value varies by base + variance * (2r - 1).")
      .constructor<>()
      .doc("The default settings.")
      .field("sprite", &C::sprite)
      .doc("Each particle shows this sprite's rectangle of its texture.")
      .field("texture", &C::texture)
      .doc("The particle texture; sizes apply only when it is set.")
      .field("emitterType", &C::emitterType)
      .doc("GRAVITY or RADIAL.")
      .field("maxParticles", &C::maxParticles)
      .doc("Capacity, 0..16383.")
      .field("emitterXVariance", &C::emitterXVariance)
      .doc("Spread of the birth x.")
      .field("emitterYVariance", &C::emitterYVariance)
      .doc("Spread of the birth y.")
      .field("defaultDuration", &C::defaultDuration)
      .doc("Emission time of a play without a duration when not looping.")
      .field("isLooop", &C::isLooop)
      .doc("Emit without end.")
      .field("lifespan", &C::lifespan)
      .doc("Particle life in seconds.")
      .field("lifespanVariance", &C::lifespanVariance)
      .field("startSize", &C::startSize)
      .doc("Quad width at birth in local units.")
      .field("startSizeVariance", &C::startSizeVariance)
      .field("endSize", &C::endSize)
      .doc("Quad width at death.")
      .field("endSizeVariance", &C::endSizeVariance)
      .field("emitAngle", &C::emitAngle)
      .doc("Direction of the initial velocity, radians.")
      .field("emitAngleVariance", &C::emitAngleVariance)
      .field("startRotation", &C::startRotation)
      .doc("Quad rotation at birth, radians.")
      .field("startRotationVariance", &C::startRotationVariance)
      .field("enableEndRotation", &C::enableEndRotation)
      .doc("Rotate towards an end rotation over the life.")
      .field("endRotation", &C::endRotation)
      .doc("Quad rotation at death.")
      .field("endRotationVariance", &C::endRotationVariance)
      .field("speed", &C::speed)
      .doc("Initial speed, units per second.")
      .field("speedVariance", &C::speedVariance)
      .field("gravityX", &C::gravityX)
      .doc("Constant acceleration, x.")
      .field("gravityY", &C::gravityY)
      .doc("Constant acceleration, y.")
      .field("radialAcceleration", &C::radialAcceleration)
      .doc("Acceleration away from the birth point.")
      .field("radialAccelerationVariance", &C::radialAccelerationVariance)
      .field("tangentialAcceleration", &C::tangentialAcceleration)
      .doc("Acceleration at right angles to it.")
      .field("tangentialAccelerationVariance", &C::tangentialAccelerationVariance)
      .field("maxRadius", &C::maxRadius)
      .doc("Radial mode: radius at birth.")
      .field("maxRadiusVariance", &C::maxRadiusVariance)
      .field("minRadius", &C::minRadius)
      .doc("Radial mode: radius at death.")
      .field("minRadiusVariance", &C::minRadiusVariance)
      .field("rotatePerSecond", &C::rotatePerSecond)
      .doc("Radial mode: angular speed, radians per second.")
      .field("rotatePerSecondVariance", &C::rotatePerSecondVariance)
      .field("startColor", &C::startColor)
      .doc("Colour at birth.")
      .field("startColorVariance", &C::startColorVariance)
      .field("endColor", &C::endColor)
      .doc("Colour at death.")
      .field("endColorVariance", &C::endColorVariance)
      .field("enableLifeColor", &C::enableLifeColor)
      .doc("Multiply by lifeColors over the life.")
      .field("lifeColors", &C::lifeColors)
      .doc("Gradient evaluated at currentTime / totalTime.");
}

// Gives the registry a plain function whose duration is always passed explicitly. The default
// registered for it below is not-a-number, which survives the conversion from double to float and
// reaches Particle2D::Play as its own default would, so a script calling Play without arguments
// gets the settings' time or endless emission. Zero would not do as that default, because it is
// itself a number and so a real duration.
void play(Particle2D& e, float duration) { e.Play(duration); }

// Exposes the emitter for direct use and for scripts that reach it through a component's Emitter
// property. In an emitter hosted by Particle2DSystem, the component overwrites color, material and
// simulationSpace before each step, so a script has to change those on the component; a value
// written here lasts only until the next update.
void registerEmitter(engine::Registry& r) {
  using P = Particle2D;
  // Capacity is a property because writing it has to go through setCapacity, which remakes pool
  // and mesh; a bare field would leave them at the old size. Every slot takes four vertices, so
  // 100 slots mean 400 positions, and the upper bound of 16383 slots means 65532, within the range
  // of a 16-bit index. State such as numParticles and isOver has a getter only, as the simulation
  // alone decides it.
  r.cls<P>("PimoParticle2D.Particle2D")
      .doc("The emitter: a pool of particles and one mesh of a quad per slot, rebuilt every step.")
      .constructor<>()
      .doc("An emitter without a mesh; Init, then SetParticle2DConfigVO.")
      .staticField("MAX_NUM_PARTICLES", &P::MAX_NUM_PARTICLES)
      .doc("Upper bound of the capacity.")
      .field("emissionRate", &P::emissionRate)
      .doc("Particles per second.")
      .field("emissionTime", &P::emissionTime)
      .doc("Seconds of emission left; the largest float: without end.")
      .field("emitterX", &P::emitterX)
      .doc("Emitter point x in the object's local plane.")
      .field("emitterY", &P::emitterY)
      .doc("Emitter point y.")
      .field("color", &P::color)
      .doc("Tint multiplied into every particle.")
      .field("material", &P::material)
      .doc("Set by the hosting component.")
      .field("simulationSpace", &P::simulationSpace)
      .doc("World leaves live particles behind when the object moves.")
      .field("OnComplete", &P::OnComplete)
      .doc("Called when emission has ended and the last particle died.")
      .property("capacity", &P::capacity, &P::setCapacity)
      .doc("Slots; writing makes a new pool and mesh.")
      .property("isEmitting", &P::isEmitting)
      .doc("Emission time and rate are above 0.")
      .property("numParticles", &P::numParticles)
      .doc("Live particles.")
      .property("mesh", &P::mesh)
      .doc("The emitter's mesh.")
      .property("vertices", &P::vertices)
      .doc("4 positions per slot.")
      .property("uvs", &P::uvs)
      .doc("4 texture coordinates per slot.")
      .property("colors", &P::colors)
      .doc("4 colours per slot.")
      .property("config", &P::config)
      .doc("The settings.")
      .property("isOver", &P::isOver)
      .doc("No particle was alive after the last step.")
      .property("isPlaying", &P::isPlaying)
      .doc("Play was called (or Init played at once).")
      .property("textureWidth", &P::textureWidth)
      .doc("Sprite rectangle or texture width, else 2.")
      .property("textureHeight", &P::textureHeight)
      .doc("Sprite rectangle or texture height, else 2.")
      .method("Init", &P::Init)
      .doc("Makes the mesh and remembers the transform; plays at once when asked.")
      .method("SetParticle2DConfigVO", &P::SetParticle2DConfigVO, Defaults{Value(false)})
      .doc("Takes the settings and builds the pool and the mesh.")
      .method("Play", &play, Defaults{Value(std::numeric_limits<double>::quiet_NaN())})
      .doc("Emits for a duration (without one: the settings' time, or without end when they loop).")
      .method("Stop", &P::Stop, Defaults{Value(false)})
      .doc("Stops emitting; with true also clears.")
      .method("Populate", &P::Populate)
      .doc("Fills up to count free slots with particles of random age.")
      .method("Clear", &P::Clear)
      .doc("No live particles; every slot collapsed.")
      .method("UpdateUV", &P::UpdateUV)
      .doc("Recomputes the quad texture coordinates from the sprite.")
      .method("AdvanceTime", &P::AdvanceTime)
      .doc("One simulation step.")
      .method("Destroy", &P::Destroy)
      .doc("Forgets mesh, pool, settings and transform.");
}

// Some settings appear twice with different effects. Writing m_Material, m_SortingLayerName or
// m_SortingOrder changes only the component's member, which Init later hands to the renderer; this
// suits values loaded before the component starts. Writing material, sortingLayerName or
// sortingOrder runs the setter, which updates the member and the renderer together, so running
// scripts should use these.
void registerSystem(engine::Registry& r) {
  using S = Particle2DSystem;
  // The name has to equal what Particle2DSystem::typeName returns. Two getters have side effects:
  // reading meshFilter or meshRenderer adds that component to the object when it is absent.
  // mainTexture is bound to mainTextureValue, which wraps the shared base-class texture pointer in
  // a Value for scripts.
  r.cls<S>("PimoParticle2D.Particle2DSystem")
      .doc("Shows an emitter in the scene through the object's mesh filter and renderer.")
      .base<engine::Component>()
      .field("color", &S::color)
      .doc("Tint of every particle.")
      .field("m_SortingLayerName", &S::m_SortingLayerName)
      .doc("Sorting layer of the renderer.")
      .field("m_SortingOrder", &S::m_SortingOrder)
      .doc("Order in the sorting layer.")
      .field("speedScale", &S::speedScale)
      .doc("Multiplies the frame time.")
      .field("playOnAwake", &S::playOnAwake)
      .doc("Play when the component starts.")
      .field("delayPlay", &S::delayPlay)
      .doc("Seconds before that play.")
      .field("prewarm", &S::prewarm)
      .doc("Start a looping emitter one life in.")
      .field("autoRemove", &S::autoRemove)
      .doc("Destroy the object once a one-shot emitter is over.")
      .field("simulationSpace", &S::simulationSpace)
      .doc("World or Self.")
      .field("configValues", &S::configValues)
      .doc("The emitter's settings.")
      .field("m_Material", &S::m_Material)
      .doc("The particle material.")
      .field("effectConfig", &S::effectConfig)
      .doc("Kept for scripts; not used.")
      .property("material", &S::material, &S::setMaterial)
      .doc("The material; also the renderer's.")
      .property("sortingLayerName", &S::sortingLayerName, &S::setSortingLayerName)
      .doc("The renderer's layer.")
      .property("sortingOrder", &S::sortingOrder, &S::setSortingOrder)
      .doc("The renderer's order.")
      .property("Emitter", &S::Emitter)
      .doc("Its Particle2D (nil without material and texture).")
      .property("mainTexture", &S::mainTextureValue)
      .doc("Sprite texture, else texture, else the material's.")
      .property("meshFilter", &S::meshFilter)
      .doc("Added when missing.")
      .property("meshRenderer", &S::meshRenderer)
      .doc("Added when missing.")
      .method("Play", &S::Play)
      .doc("Plays without a duration.")
      .method("Stop", &S::Stop, Defaults{Value(false)})
      .doc("Stops emitting; with true also clears.")
      .method("UpdateParticles", &S::UpdateParticles)
      .doc("Advances the emitter by the frame time.")
      .method("ResetParticle", &S::ResetParticle)
      .doc("Stops, clears and sets the emitter up again.");
}

// Mirrors the scene component's playback entries, so that a script can drive either host with the
// same calls: Play, Stop, UpdateParticles and ResetParticle. Keep the two lists in step when
// adding such an entry.
void registerUgui(engine::Registry& r) {
  using U = Particle2DUGUI;
  // Tint and material are not listed because they come from the graphic, and there are no sorting
  // or mesh entries like those of Particle2DSystem. Stop takes false by default here too, so a
  // bare call lets live particles finish.
  r.cls<U>("PimoParticle2D.Particle2DUGUI")
      .doc("Shows an emitter inside a UI canvas with the graphic's material and colour.")
      .base<engine::MaskableGraphic>()
      .field("speedScale", &U::speedScale)
      .doc("Multiplies the frame time.")
      .field("playOnAwake", &U::playOnAwake)
      .doc("Play when the graphic starts.")
      .field("delayPlay", &U::delayPlay)
      .doc("Seconds before that play.")
      .field("prewarm", &U::prewarm)
      .doc("Start a looping emitter one life in.")
      .field("autoRemove", &U::autoRemove)
      .doc("Destroy the object once a one-shot emitter is over.")
      .field("simulationSpace", &U::simulationSpace)
      .doc("World or Self.")
      .field("rectTransAutosize", &U::rectTransAutosize)
      .doc("Kept for scripts; not used.")
      .field("effectConfig", &U::effectConfig)
      .doc("Kept for scripts; not used.")
      .field("configValues", &U::configValues)
      .doc("The emitter's settings.")
      .property("Emitter", &U::Emitter)
      .doc("Its Particle2D (nil without material and texture).")
      .property("mainTexture", &U::mainTextureValue)
      .doc("Sprite texture, else texture, else the material's.")
      .method("Play", &U::Play)
      .doc("Plays without a duration.")
      .method("Stop", &U::Stop, Defaults{Value(false)})
      .doc("Stops emitting; with true also clears.")
      .method("UpdateParticles", &U::UpdateParticles)
      .doc("Advances the emitter by the frame time.")
      .method("ResetParticle", &U::ResetParticle)
      .doc("Clears and sets the emitter up again.");
}

// Scenes set these; scripts see them only because scenes and scripts share one registry.
void registerMirror(engine::Registry& r) {
  using M = VexMirrorReflection;
  // Registered by its bare name, without the PimoParticle2D prefix of the other types, and with
  // fields only: there is nothing for a script to call.
  r.cls<M>("VexMirrorReflection")
      .doc("Shows the scene mirrored in the object's plane on its mesh, seen from copyCamera.")
      .base<engine::Component>()
      .field("copyCamera", &M::copyCamera)
      .doc("The camera whose view is mirrored; without it nothing happens.")
      .field("m_DisablePixelLights", &M::m_DisablePixelLights)
      .doc("Reflect with per-pixel lights off.")
      .field("m_TextureSize", &M::m_TextureSize)
      .doc("Width and height of the reflection texture.")
      .field("m_ClipPlaneOffset", &M::m_ClipPlaneOffset)
      .doc("Push of the clip plane along the normal.")
      .field("m_ReflectLayers", &M::m_ReflectLayers)
      .doc("Layers drawn in the reflection (never layer 4).");
}

}  // namespace

// The only function here visible to other source files; the helpers sit in the unnamed namespace,
// so a new type needs both a helper and a call in this list.
void RegisterParticle2DTypes(engine::Registry& r) {
  registerMirror(r);
  // Comes before the emitter and the two hosts, whose entries refer to the settings class and to
  // the SimulationSpace enumeration registered with it.
  registerConfig(r);
  registerEmitter(r);
  registerSystem(r);
  registerUgui(r);
}

}  // namespace sprout
