// What scripts and templates see of the runtime's scene classes.
#include "engine/reflect/EngineTypes.h"

#include "engine/Engine.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/QuitAfterFrames.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

SceneObject* createObject(std::string name) { return SceneObject::Create(std::move(name)); }
SceneObject* findObject(std::string name) { return SceneObject::Find(name); }
void destroyObject(SceneObject* o) { Destroy(o); }
void keepObject(SceneObject* o) { KeepAcrossScenes(o); }
Transform* objectTransform(SceneObject& o) { return o.transform(); }
int sendMessage(SceneObject& o, std::string name, Value arg) { return o.SendMessage(name, arg); }
SceneObject* componentObject(Component& c) { return c.sceneObject(); }
Transform* componentTransform(Component& c) { return c.transform(); }
void setParent(Transform& t, Transform* parent, bool stays) { t.SetParent(parent, stays); }
Transform* findChild(Transform& t, std::string path) { return t.Find(path); }
SceneObject* transformObject(Transform& t) { return t.sceneObject(); }
const std::string& objectName(SceneObject& o) { return o.name(); }

}  // namespace

void RegisterEngineTypes(Registry& r) {
  r.cls<Object>("Engine.Object");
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
  r.enumeration<LoadSceneMode>("Engine.LoadSceneMode", {{"Single", 0}, {"Additive", 1}});
  r.enumeration<RuntimePlatform>("Engine.RuntimePlatform", {{"Desktop", 0}, {"Android", 1}, {"IPhone", 2}});
}

}  // namespace engine
