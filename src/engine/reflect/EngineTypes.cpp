// What scripts and templates see of the runtime's scene classes.
#include "engine/reflect/EngineTypes.h"

#include "engine/Engine.h"
#include "engine/reflect/Registry.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/QuitAfterFrames.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// These small functions give the registry one plain signature for each script member. Those that
// take the object by reference first are bound with `method`, the others with `staticMethod` or
// `staticProperty`. Strings are taken by value because FromValue produces a fresh one for each
// call.
SceneObject* createObject(std::string name) { return SceneObject::Create(std::move(name)); }
SceneObject* findObject(std::string name) { return SceneObject::Find(name); }
void destroyObject(SceneObject* o) { Destroy(o); }
void keepObject(SceneObject* o) { KeepAcrossScenes(o); }
Transform* objectTransform(SceneObject& o) { return o.transform(); }
// `arg` stays a Value, so the script's argument passes through unconverted whatever its kind; when
// left out it is nil.
int sendMessage(SceneObject& o, std::string name, Value arg) { return o.SendMessage(name, arg); }
SceneObject* componentObject(Component& c) { return c.sceneObject(); }
Transform* componentTransform(Component& c) { return c.transform(); }
// A nil parent arrives as a null pointer. A scene object is accepted as well, since the converter
// takes its Transform.
void setParent(Transform& t, Transform* parent, bool stays) { t.SetParent(parent, stays); }
Transform* findChild(Transform& t, std::string path) { return t.Find(path); }
SceneObject* transformObject(Transform& t) { return t.sceneObject(); }
std::string objectName(SceneObject& o) { return o.name(); }

// Returned as a shared_ptr, so it crosses to scripts as an asset reference, not by id as scene
// objects and components do.
std::shared_ptr<Texture2D> newTexture(int width, int height) { return Texture2D::Create(width, height); }
std::string textureName(Texture2D& t) { return t.name(); }
bool resizeTexture(Texture2D& t, int width, int height) { return t.Resize(width, height); }
std::shared_ptr<RenderTexture> newRenderTexture(int width, int height, int depthBits) {
  return RenderTexture::Create(width, height, depthBits);
}
void clearRenderTexture(RenderTexture& t, Color color) { t.Clear(color); }

// Asked of the engine on every call, so no pointer to the manager is kept between script calls.
SceneManager& scenes() { return Engine::Require().scenes(); }
// Two functions under one script name, one taking a build index and one a scene name; separate C++
// names spare the registration a cast to pick an overload.
bool loadSceneByIndex(int buildIndex, LoadSceneMode mode) { return scenes().LoadScene(buildIndex, mode); }
bool loadSceneByName(std::string name, LoadSceneMode mode) { return scenes().LoadScene(name, mode); }
// A snapshot, not a live view: scenes are owned by the manager and may be unloaded at any load.
Value sceneInfo(const Scene* scene) {
  // No such scene reads as nil in the script, so it can be tested before its members are used.
  if (!scene) return {};
  // The values are copied at the time of the call; rootCount does not follow objects created or
  // destroyed later.
  return ValueMap{{"name", scene->name()},
                  {"buildIndex", scene->buildIndex()},
                  {"rootCount", static_cast<int>(scene->rootObjects().size())}};
}
Value activeScene() { return sceneInfo(scenes().activeScene()); }
Value sceneByName(std::string name) { return sceneInfo(scenes().GetSceneByName(name)); }
// Takes a name because scripts hold only snapshots and have no scene to pass back. An unknown name
// returns false without calling the manager's setter.
bool setActiveScene(std::string name) {
  Scene* scene = scenes().GetSceneByName(name);
  return scene && scenes().SetActiveScene(scene);
}
int sceneCount() { return static_cast<int>(scenes().loadedScenes().size()); }
int sceneCountInBuild() { return scenes().sceneCountInBuildSettings(); }

void registerScenes(Registry& r) {
  // The default 0 for the mode goes through the enum converter and so means Single, which works
  // because 0 is an entry of the LoadSceneMode table. A script may also pass the name, as in
  // LoadScene(2, "Additive").
  r.cls<SceneManager>("Engine.SceneManager")
      .staticMethod("LoadScene", &loadSceneByIndex, Defaults{Value(0)})
      .staticMethod("LoadScene", &loadSceneByName, Defaults{Value(0)})
      .staticMethod("GetActiveScene", &activeScene)
      .staticMethod("GetSceneByName", &sceneByName)
      .staticMethod("SetActiveScene", &setActiveScene)
      .staticProperty("sceneCount", &sceneCount)
      .staticProperty("sceneCountInBuildSettings", &sceneCountInBuild);
}

void registerTextures(Registry& r) {
  // These numbers are cast straight to the C++ enum, so they must equal its enumerators. A value
  // not listed is refused: 3 as a wrap mode raises ArgumentError.
  r.enumeration<TextureWrapMode>("Engine.TextureWrapMode", {{"Repeat", 0}, {"Clamp", 1}, {"Mirror", 2}});
  r.enumeration<FilterMode>("Engine.FilterMode", {{"Point", 0}, {"Bilinear", 1}, {"Trilinear", 2}});
  // No base<Object> here or on RenderTexture: both cross as assets held by shared_ptr. Width and
  // height have getters only; a script changes the size through Resize.
  r.cls<Texture2D>("Engine.Texture2D")
      .staticMethod("New", &newTexture)
      .method("GetName", &textureName)
      .property("width", &Texture2D::width)
      .property("height", &Texture2D::height)
      .property("isReadable", &Texture2D::isReadable)
      .field("wrapMode", &Texture2D::wrapMode)
      .field("filterMode", &Texture2D::filterMode)
      .method("GetPixel", &Texture2D::GetPixel)
      .method("GetPixelBilinear", &Texture2D::GetPixelBilinear)
      .method("SetPixel", &Texture2D::SetPixel)
      .method("Fill", &Texture2D::Fill)
      .method("Apply", &Texture2D::Apply, Defaults{true, false})
      .method("Resize", &resizeTexture);
  // The single default fills the last parameter, so New(256, 128) asks for 0 depth bits while
  // width and height stay required.
  r.cls<RenderTexture>("Engine.RenderTexture")
      .staticMethod("New", &newRenderTexture, Defaults{0})
      .property("width", &RenderTexture::width)
      .property("height", &RenderTexture::height)
      .property("depthBits", &RenderTexture::depthBits)
      .method("IsCreated", &RenderTexture::IsCreated)
      .method("Release", &RenderTexture::Release)
      .method("Clear", &clearRenderTexture)
      .method("GetPixel", &RenderTexture::GetPixel)
      .method("SetPixel", &RenderTexture::SetPixel)
      .method("ToTexture2D", &RenderTexture::ToTexture2D);
}

}  // namespace

// Publishes the scene classes, then textures and scenes. Every class named in `base` is registered
// before the class that names it: Object, then SceneObject and Component, then Transform, then
// RectTransform.
void RegisterEngineTypes(Registry& r) {
  r.cls<Object>("Engine.Object");
  // Create without an argument names the new object "SceneObject". GetName and GetTransform are
  // bound as methods, so scripts call them rather than read them as properties.
  r.cls<SceneObject>("Engine.SceneObject")
      .base<Object>()
      .property("activeSelf", &SceneObject::activeSelf)
      .property("activeInHierarchy", &SceneObject::activeInHierarchy)
      .method("SetActive", &SceneObject::SetActive)
      .method("GetName", &objectName)
      .method("GetTransform", &objectTransform)
      .method("SendMessage", &sendMessage, Defaults{Value()})
      .staticMethod("Create", &createObject, Defaults{std::string("SceneObject")})
      .staticMethod("Find", &findObject)
      .staticMethod("Destroy", &destroyObject)
      .staticMethod("KeepAcrossScenes", &keepObject);
  r.cls<Component>("Engine.Component")
      .base<Object>()
      .property("enabled", &Component::enabled, &Component::setEnabled)
      .property("isActiveAndEnabled", &Component::isActiveAndEnabled)
      .method("GetSceneObject", &componentObject)
      .method("GetTransform", &componentTransform);
  // The local pose is bound as fields, while position, rotation and the Euler angles go through a
  // getter and a setter. `parent` has only a getter; changing it goes through SetParent, whose
  // second argument defaults to true.
  r.cls<Transform>("Engine.Transform")
      .base<Component>()
      .field("localPosition", &Transform::localPosition)
      .field("localRotation", &Transform::localRotation)
      .field("localScale", &Transform::localScale)
      .property("position", &Transform::position, &Transform::setPosition)
      .property("rotation", &Transform::rotation, &Transform::setRotation)
      .property("eulerAngles", &Transform::eulerAngles, &Transform::setEulerAngles)
      .property("localEulerAngles", &Transform::localEulerAngles, &Transform::setLocalEulerAngles)
      .property("parent", &Transform::parent)
      .property("childCount", &Transform::childCount)
      .method("SetParent", &setParent, Defaults{true})
      .method("GetChild", &Transform::GetChild)
      .method("Find", &findChild)
      .method("GetSiblingIndex", &Transform::GetSiblingIndex)
      .method("SetSiblingIndex", &Transform::SetSiblingIndex)
      .method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
      .method("SetAsLastSibling", &Transform::SetAsLastSibling)
      .method("GetSceneObject", &transformObject);
  r.cls<RectTransform>("Engine.RectTransform")
      .base<Transform>()
      .field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta)
      .field("pivot", &RectTransform::pivot);
  r.cls<QuitAfterFrames>("Engine.QuitAfterFrames").base<Component>().field("frames", &QuitAfterFrames::frames);
  // Until this runs, the converter finds no table for LoadSceneMode and would refuse "Additive" by
  // name; it comes before registerScenes, whose LoadScene takes the mode.
  r.enumeration<LoadSceneMode>("Engine.LoadSceneMode", {{"Single", 0}, {"Additive", 1}});
  registerTextures(r);
  registerScenes(r);
  // Enum values reach scripts as plain numbers, so a platform passed to one arrives as 0, 1 or 2.
  r.enumeration<RuntimePlatform>("Engine.RuntimePlatform", {{"Desktop", 0}, {"Android", 1}, {"IPhone", 2}});
}

}  // namespace engine
