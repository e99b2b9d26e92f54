// What scripts and templates see of the runtime's scene classes.
#include "engine/EngineTypes.h"

#include "engine/Engine.h"
#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/events/EventTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/physics2d/Physics2DTypes.h"
#include "engine/physics3d/PhysicsTypes.h"
#include "engine/reflect/ReflectTypes.h"
#include "engine/reflect/Registry.h"
#include "engine/reflect/SceneCopy.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TextAsset.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/QuitAfterFrames.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiTypes.h"
#include "engine/tween/TweenTypes.h"

namespace engine {
namespace {

SceneObject* createObject(std::string name) { return SceneObject::Create(std::move(name)); }
SceneObject* findObject(std::string name) { return SceneObject::Find(name); }
// The one-argument and timed forms have separate wrappers but are both registered as "Destroy", so
// a script tells them apart only by whether it passes the seconds.
void destroyObject(SceneObject* o) { Destroy(o); }
void destroyObjectAfter(SceneObject* o, float seconds) { Destroy(o, seconds); }
void keepObject(SceneObject* o) { KeepAcrossScenes(o); }
Transform* objectTransform(SceneObject& o) { return o.transform(); }
// The count that SendMessage returns is passed on, so a script can tell 0, nobody handled it, from
// a delivered message. `arg` is nil when the script gives none, through the default set at
// registration.
int sendMessage(SceneObject& o, std::string name, Value arg) { return o.SendMessage(name, arg); }
SceneObject* componentObject(Component& c) { return c.sceneObject(); }
Transform* componentTransform(Component& c) { return c.transform(); }
// A function pointer carries no default arguments, so `stays` has none here; the registration of
// SetParent supplies true.
void setParent(Transform& t, Transform* parent, bool stays) { t.SetParent(parent, stays); }
Transform* findChild(Transform& t, std::string path) { return t.Find(path); }
SceneObject* transformObject(Transform& t) { return t.sceneObject(); }
// Returns a reference to the object's own string, so nothing is copied at this point. It must not
// be kept past the object's life.
const std::string& objectName(SceneObject& o) { return o.name(); }
// GetWorldCorners fills an array that the caller provides, which a script has no way to pass. The
// wrapper owns that array and returns the four points as a list in the same order.
std::vector<Vector3> worldCorners(RectTransform& rt) {
  Vector3 c[4];
  rt.GetWorldCorners(c);
  return {c[0], c[1], c[2], c[3]};
}
void setSize(RectTransform& rt, RectTransform::Axis axis, float size) {
  rt.SetSizeWithCurrentAnchors(axis, size);
}
void setInset(RectTransform& rt, RectTransform::Edge edge, float inset, float size) {
  rt.SetInsetAndSizeFromParentEdge(edge, inset, size);
}

// The format has to be given here, because the RGBA32 default belongs to the registration of "New"
// and not to this function. C++ callers inside this file get no default.
std::shared_ptr<Texture2D> newTexture(int width, int height, TextureFormat format) {
  return Texture2D::Create(width, height, format);
}
// Bytes travel to Lua as a string.
std::string rawTextureData(Texture2D& t) {
  // Held in one local so that the begin and end iterators below belong to the same vector.
  std::vector<uint8_t> bytes = t.GetRawTextureData();
  // Built from the iterator range, so the length is the byte count and zero bytes are kept: the
  // four bytes 255, 0, 0, 255 give a string of length 4, not one cut off at the first zero.
  return {bytes.begin(), bytes.end()};
}
std::string textureName(Texture2D& t) { return t.name(); }
bool resizeTexture(Texture2D& t, int width, int height) { return t.Resize(width, height); }
std::shared_ptr<RenderTexture> newRenderTexture(int width, int height, int depthBits) {
  return RenderTexture::Create(width, height, depthBits);
}
void clearRenderTexture(RenderTexture& t, Color color) { t.Clear(color); }

// Looked up at each call and never stored, so the functions below act on the engine that is
// current when the script calls them, even if another engine was running when the types were
// registered. They all need a current engine, as Require is what they go through.
SceneManager& scenes() { return Engine::Require().scenes(); }
// This and loadSceneByName have different names so that each has one unambiguous address for the
// registration, where both become "LoadScene". The result is that of the manager.
bool loadSceneByIndex(int buildIndex, LoadSceneMode mode) { return scenes().LoadScene(buildIndex, mode); }
bool loadSceneByName(std::string name, LoadSceneMode mode) { return scenes().LoadScene(name, mode); }
// A snapshot, not a live view: scenes are owned by the manager and may be unloaded at any load.
Value sceneInfo(const Scene* scene) {
  // A null scene becomes a nil value, which is how the callers below report "no such scene"
  // without a check of their own.
  if (!scene) return {};
  // A scene called "Arena" at build index 2 with three root objects gives {name = "Arena",
  // buildIndex = 2, rootCount = 3}. Only the count is taken from the root list, so no object
  // pointer leaves with the table, and later changes to the scene do not show in it.
  return ValueMap{{"name", scene->name()},
                  {"buildIndex", scene->buildIndex()},
                  {"rootCount", static_cast<int>(scene->rootObjects().size())}};
}
Value activeScene() { return sceneInfo(scenes().activeScene()); }
Value sceneByName(std::string name) { return sceneInfo(scenes().GetSceneByName(name)); }
// Takes a name because scripts hold only copied tables and never a Scene pointer. The lookup is
// done again on each call, so a table kept from before an unload cannot lead to a dead scene.
bool setActiveScene(std::string name) {
  Scene* scene = scenes().GetSceneByName(name);
  // The && stops at a null scene, so SetActiveScene is called only with a scene that was found.
  // False therefore means either that the name was not found or that the manager did not accept
  // the scene.
  return scene && scenes().SetActiveScene(scene);
}
// Counts the scenes loaded now, while sceneCountInBuild below counts those that could be loaded by
// index. The cast turns the container's unsigned size into the int that scripts receive.
int sceneCount() { return static_cast<int>(scenes().loadedScenes().size()); }
int sceneCountInBuild() { return scenes().sceneCountInBuildSettings(); }

// Each doc() describes the entry just before it, so an entry and its text must be moved together.
// All entries are static, since scripts work with the one manager of the current engine and get no
// instance. In both LoadScene forms the default fills the last parameter, and 0 is Single, so
// LoadScene("Menu") replaces the loaded scenes.
void registerScenes(Registry& r) {
  r.cls<SceneManager>("Engine.SceneManager")
      .doc("Loads, finds and counts the scenes.")
      .staticMethod("LoadScene", &loadSceneByIndex, Defaults{Value(0)})
      .doc(
          "Queues the load of the scene at this build index for the end of the frame; false for an unknown "
          "index.")
      .staticMethod("LoadScene", &loadSceneByName, Defaults{Value(0)})
      .doc(
          "The same by name; single loads replace the loaded scenes and call OnLevelWasLoaded, additive ones "
          "add to them.")
      .staticMethod("GetActiveScene", &activeScene)
      .doc("The active scene as a table {name, buildIndex, rootCount} (a copy).")
      .staticMethod("GetSceneByName", &sceneByName)
      .doc("A loaded scene by name as such a table, or nil.")
      .staticMethod("SetActiveScene", &setActiveScene)
      .doc("Makes the loaded scene of that name the active one; false when none is loaded.")
      .staticProperty("sceneCount", &sceneCount)
      .doc("How many scenes are loaded.")
      .staticProperty("sceneCountInBuildSettings", &sceneCountInBuild)
      .doc("How many scenes the package lists.");
}

// The numbers in these tables are written out by hand, so a change to the C++ enumerators has to
// be repeated here or scripts will pass the wrong value. The default format of "New" is cast from
// the enumerator itself and follows such a change without help.
void registerTextures(Registry& r) {
  r.enumeration<TextureWrapMode>("Engine.TextureWrapMode", {{"Repeat", 0}, {"Clamp", 1}, {"Mirror", 2}});
  r.enumeration<FilterMode>("Engine.FilterMode", {{"Point", 0}, {"Bilinear", 1}, {"Trilinear", 2}});
  r.enumeration<TextureFormat>("Engine.TextureFormat",
                               {{"Alpha8", 0}, {"RGB24", 1}, {"RGBA32", 2}, {"ARGB32", 3}, {"RGBAFloat", 4}});
  // No base is declared for this class, so hideFlags is entered here again instead of coming from
  // Engine.Object. Its cast is there for the type of the member pointer: for a member inherited in
  // C++, &Texture2D::hideFlags has the type of the base class that declares it, and the cast makes
  // Texture2D the owner. Width, height, format and isReadable have no setter and are read-only for
  // scripts; the size changes through Resize.
  r.cls<Texture2D>("Engine.Texture2D")
      .doc("A texture in memory; pixel reads need isReadable.")
      .staticMethod("New", &newTexture,
                    Defaults{Value(std::int64_t{static_cast<int>(TextureFormat::RGBA32)})})
      .doc("A new transparent texture of this size, RGBA32 unless a format is given.")
      .property("format", &Texture2D::format)
      .doc("How pixels are stored: RGBA32 bytes are r, g, b, a; ARGB32 bytes are a, r, g, b.")
      .field("hideFlags", static_cast<HideFlags Texture2D::*>(&Texture2D::hideFlags))
      .doc("Hidden and/or not saved (HideFlags).")
      .method("GetRawTextureData", &rawTextureData)
      .doc("The pixel bytes in the texture's own format, bottom row first; needs isReadable.")
      .method("GetName", &textureName)
      .doc("The texture's name.")
      .property("width", &Texture2D::width)
      .doc("In pixels.")
      .property("height", &Texture2D::height)
      .doc("In pixels.")
      .property("isReadable", &Texture2D::isReadable)
      .doc("Whether scripts may read and write its pixels.")
      .field("wrapMode", &Texture2D::wrapMode)
      .doc("How coordinates outside the texture sample.")
      .field("filterMode", &Texture2D::filterMode)
      .doc("How samples between pixels blend.")
      .method("GetPixel", &Texture2D::GetPixel)
      .doc("The colour at (x, y), row 0 at the bottom.")
      .method("GetPixelBilinear", &Texture2D::GetPixelBilinear)
      .doc("A blended sample at normalised (u, v).")
      .method("SetPixel", &Texture2D::SetPixel)
      .doc("Sets one pixel; outside the texture nothing happens.")
      .method("Fill", &Texture2D::Fill)
      .doc("Sets every pixel.")
      .method("Apply", &Texture2D::Apply, Defaults{true, false})
      .doc("Commits pixel changes; makeNoLongerReadable ends script access.")
      .method("Resize", &resizeTexture)
      .doc("New size, contents cleared; false for a size out of range.");
  // Has neither a "New" nor a setter, so through this class a script can only read an asset it was
  // handed.
  r.cls<TextAsset>("Engine.TextAsset")
      .doc("The bytes of a bundle entry (a script, JSON, any file).")
      .property("text", &TextAsset::text)
      .doc("The bytes as UTF-8 text.");
  // Declares no base either, and hideFlags needs the same cast as in Texture2D. The default of
  // "New" fills the last parameter, so New(256, 256) asks for 0 depth bits, a target without a
  // depth buffer.
  r.cls<RenderTexture>("Engine.RenderTexture")
      .doc("A render target.")
      .field("hideFlags", static_cast<HideFlags RenderTexture::*>(&RenderTexture::hideFlags))
      .doc("Hidden and/or not saved (HideFlags).")
      .staticMethod("New", &newRenderTexture, Defaults{0})
      .doc("A new render texture of this size (depth bits 0, 16 or 24).")
      .property("width", &RenderTexture::width)
      .doc("In pixels.")
      .property("height", &RenderTexture::height)
      .doc("In pixels.")
      .property("depthBits", &RenderTexture::depthBits)
      .doc("Depth buffer precision, 0 for none.")
      .method("IsCreated", &RenderTexture::IsCreated)
      .doc("Whether its buffers exist.")
      .method("Release", &RenderTexture::Release)
      .doc("Frees its buffers.")
      .method("Clear", &clearRenderTexture)
      .doc("Fills the colour buffer.")
      .method("GetPixel", &RenderTexture::GetPixel)
      .doc("The colour at (x, y); clear black outside.")
      .method("SetPixel", &RenderTexture::SetPixel)
      .doc("Sets one pixel; outside nothing happens.")
      .method("ToTexture2D", &RenderTexture::ToTexture2D)
      .doc("The colour buffer as a new texture.");
}

}  // namespace

// Classes are entered from base to derived: Object, then SceneObject and Component, then
// Transform, then RectTransform. Each base<>() thus names a class that is already registered, and
// a new class belongs after its base. Enumerations of this function come before the classes whose
// methods take them.
void RegisterEngineTypes(Registry& r) {
  // The values up to 32 are single bits and can be combined. The last two are sums of them:
  // DontSave is 4 + 16 + 32 = 52, and HideAndDontSave adds HideInHierarchy and NotEditable, 52 + 1
  // + 8 = 61. HideInInspector (2) is not part of 61, so a test for that bit fails on it.
  r.enumeration<HideFlags>("Engine.HideFlags", {{"None", 0},
                                                {"HideInHierarchy", 1},
                                                {"HideInInspector", 2},
                                                {"DontSaveInEditor", 4},
                                                {"NotEditable", 8},
                                                {"DontSaveInBuild", 16},
                                                {"DontUnloadUnusedAsset", 32},
                                                {"DontSave", 52},
                                                {"HideAndDontSave", 61}});
  // What is entered here is shared by the classes that declare base<Object>(), so SceneObject and
  // Component do not repeat it. The id is offered as a method without a setter, while hideFlags is
  // a plain field that scripts may write.
  r.cls<Object>("Engine.Object")
      .doc("The base of every runtime-owned object.")
      .method("GetInstanceID", &Object::instanceID)
      .doc("A number unique to this object for the whole run, never reused.")
      .field("hideFlags", &Object::hideFlags)
      .doc("Hidden and/or not saved (HideFlags); kept for the code that asks, there is no editor.");
  // Both active flags are read-only properties, so a script can switch an object only through
  // SetActive. Create without an argument names the object "SceneObject", and SendMessage without
  // one passes nil. Instantiate is wrapped in std::function because its lambda captures the
  // registry and so cannot become a plain function pointer.
  r.cls<SceneObject>("Engine.SceneObject")
      .doc("An object of the scene: a name, a transform and components.")
      .base<Object>()
      .property("activeSelf", &SceneObject::activeSelf)
      .doc("Its own active flag.")
      .property("activeInHierarchy", &SceneObject::activeInHierarchy)
      .doc("Active with all its parents.")
      .field("layer", &SceneObject::layer)
      .doc("Its layer, 0..31: cameras draw the layers in their culling mask.")
      .method("SetActive", &SceneObject::SetActive)
      .doc("Switches the object (and so its children) on or off.")
      .method("GetName", &objectName)
      .doc("The object's name.")
      .method("GetTransform", &objectTransform)
      .doc("Its transform.")
      .method("SendMessage", &sendMessage, Defaults{Value()})
      .doc("Calls every component of the object that handles the message; how many did.")
      .staticMethod("Create", &createObject, Defaults{std::string("SceneObject")})
      .doc("A new empty object in the active scene.")
      .staticMethod("Find", &findObject)
      .doc("An active object of a loaded scene by name or by path (\"Root/Child\"), or nil.")
      .staticMethod("Instantiate", std::function<SceneObject*(SceneObject*, Transform*)>(
                                       [&r](SceneObject* original, Transform* parent) {
                                         // The copy needs the registry to know which fields each
                                         // component has. It is captured by reference, so the
                                         // registry must outlive every script that can call
                                         // Instantiate. `parent` is nil by default, which puts the
                                         // copy at the root.
                                         return SceneCopy::Instantiate(original, parent, r);
                                       }),
                    Defaults{Value()})
      .doc("A copy of the object and its children with every component and field, references inside the "
           "tree pointing into the copy; under `parent` (or at the root) with the original's local position.")
      .staticMethod("Destroy", &destroyObject)
      .doc("Destroys the object and its children at the end of the frame.")
      .staticMethod("Destroy", &destroyObjectAfter)
      .doc("Destroys the object and its children after this many seconds of scaled time.")
      .staticMethod("KeepAcrossScenes", &keepObject)
      .doc("Keeps the (root) object alive through single scene loads.");
  // `enabled` is bound as a getter and setter pair and not as a field, so a script's assignment
  // goes through setEnabled. isActiveAndEnabled is derived from the component and its object, and
  // has no setter for that reason.
  r.cls<Component>("Engine.Component")
      .doc("A behaviour attached to a scene object.")
      .base<Object>()
      .property("enabled", &Component::enabled, &Component::setEnabled)
      .doc("Whether it runs.")
      .property("isActiveAndEnabled", &Component::isActiveAndEnabled)
      .doc("Enabled, and its object active.")
      .method("GetSceneObject", &componentObject)
      .doc("The object it is attached to.")
      .method("GetTransform", &componentTransform)
      .doc("The transform of its object.");
  // The local position, rotation and scale are stored fields that scripts write directly. World
  // values and Euler angles are bound through getters and setters, because they have to be
  // converted to and from the stored ones. `parent` and childCount can only be read: the tree
  // changes through SetParent, which keeps the world placement unless false is passed.
  r.cls<Transform>("Engine.Transform")
      .doc("Position, rotation, scale and the parent-child tree.")
      .base<Component>()
      .field("localPosition", &Transform::localPosition)
      .doc("Relative to the parent.")
      .field("localRotation", &Transform::localRotation)
      .doc("Relative to the parent.")
      .field("localScale", &Transform::localScale)
      .doc("Relative to the parent.")
      .property("position", &Transform::position, &Transform::setPosition)
      .doc("In world space.")
      .property("rotation", &Transform::rotation, &Transform::setRotation)
      .doc("In world space.")
      .property("eulerAngles", &Transform::eulerAngles, &Transform::setEulerAngles)
      .doc("World rotation in degrees.")
      .property("localEulerAngles", &Transform::localEulerAngles, &Transform::setLocalEulerAngles)
      .doc("Local rotation in degrees.")
      .property("parent", &Transform::parent)
      .doc("The parent transform, nil at the root.")
      .property("childCount", &Transform::childCount)
      .doc("How many direct children.")
      .method("SetParent", &setParent, Defaults{true})
      .doc("Moves it under the parent (nil: the root); worldPositionStays keeps its world placement.")
      .method("GetChild", &Transform::GetChild)
      .doc("The child at this index (from 0).")
      .method("Find", &findChild)
      .doc("The descendant at the \"/\"-separated path, or nil.")
      .method("GetSiblingIndex", &Transform::GetSiblingIndex)
      .doc("Its place among its siblings.")
      .method("SetSiblingIndex", &Transform::SetSiblingIndex)
      .doc("Moves it to this place among its siblings.")
      .method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
      .doc("Moves it first among its siblings.")
      .method("SetAsLastSibling", &Transform::SetAsLastSibling)
      .doc("Moves it last among its siblings.")
      .method("GetSceneObject", &transformObject)
      .doc("The object it belongs to.");
  // The nested enumerations carry the class name in their own, and are entered before the class
  // because SetSizeWithCurrentAnchors and SetInsetAndSizeFromParentEdge take them as arguments.
  r.enumeration<RectTransform::Edge>("Engine.RectTransform.Edge",
                                     {{"Left", 0}, {"Right", 1}, {"Top", 2}, {"Bottom", 3}});
  r.enumeration<RectTransform::Axis>("Engine.RectTransform.Axis", {{"Horizontal", 0}, {"Vertical", 1}});
  // anchoredPosition is bound to the synced getter because localPosition, inherited from
  // Transform, is a plain field and can change without any call that would update the anchored
  // value. The anchors, sizeDelta and pivot are fields as well, and `rect` is worked out from the
  // layout and cannot be set.
  r.cls<RectTransform>("Engine.RectTransform")
      .doc("A transform laid out in a parent rectangle.")
      .base<Transform>()
      .field("anchorMin", &RectTransform::anchorMin)
      .doc("Lower-left anchor, normalised in the parent.")
      .field("anchorMax", &RectTransform::anchorMax)
      .doc("Upper-right anchor, normalised in the parent.")
      .property("anchoredPosition", &RectTransform::syncedAnchoredPosition,
                &RectTransform::setAnchoredPosition)
      .doc("The pivot relative to the anchors; kept in step with localPosition.")
      .field("sizeDelta", &RectTransform::sizeDelta)
      .doc("Size beyond the anchors' span.")
      .field("pivot", &RectTransform::pivot)
      .doc("The normalised point it is placed and rotated by.")
      .property("rect", &RectTransform::rect)
      .doc("The rectangle in local space, origin at the pivot.")
      .method("GetWorldCorners", &worldCorners)
      .doc("The four corners in world space: bottom left, top left, top right, bottom right.")
      .method("SetSizeWithCurrentAnchors", &setSize)
      .doc("Sizes it along a RectTransform.Axis keeping its anchors.")
      .method("SetInsetAndSizeFromParentEdge", &setInset)
      .doc("Anchors it to a RectTransform.Edge of the parent, `inset` from it, with `size`.");
  // `frames` is the live countdown and not a fixed setting, so a script that writes it during the
  // run moves the moment of the quit.
  r.cls<QuitAfterFrames>("Engine.QuitAfterFrames")
      .doc("Asks the application to quit after a number of frames; headless scenes use it to end.")
      .base<Component>()
      .field("frames", &QuitAfterFrames::frames)
      .doc("Frames left before it asks the application to quit.");
  // Entered before registerScenes, whose LoadScene functions take this type and use its 0, Single,
  // as their default.
  r.enumeration<LoadSceneMode>("Engine.LoadSceneMode", {{"Single", 0}, {"Additive", 1}});
  registerTextures(r);
  registerScenes(r);
  r.enumeration<RuntimePlatform>("Engine.RuntimePlatform", {{"Desktop", 0}, {"Android", 1}, {"IPhone", 2}});
  // This call and those after it let each subsystem enter its own types into the same registry.
  // They come last, when Object, Component and Transform are already there to serve as bases. A
  // new subsystem adds its call to this block; without it, scripts do not see its types.
  RegisterRenderTypes(r);
  RegisterUiTypes(r);
  RegisterPhysics2DTypes(r);
  RegisterPhysicsTypes(r);
  RegisterAudioTypes(r);
  RegisterAnimTypes(r);
  RegisterTweenTypes(r);
  RegisterReflectTypes(r);
  RegisterInputTypes(r);
  RegisterEventTypes(r);
}

}  // namespace engine
