/*
 * Sends shares and picture saves to the OrbInternalAdapter instance, and only on a device. The
 * share methods all end in the same adapter call and return nothing. SaveImage differs: it learns
 * the outcome from the adapter's return value and itself messages the scene object whose name was
 * stored earlier, so SetGameObjectNameForShare has to run first if that message is wanted.
 */
#include "platform/ShareControllerScript.h"

#include "engine/scene/SceneObject.h"
#include "platform/DevicePlatform.h"
#include "platform/OrbInternalAdapter.h"

namespace sprout {
namespace {
OrbInternalAdapter& sdk() { return OrbInternalAdapter::Instance(); }
}  // namespace

// The local copy is what SaveImage uses to find its receiver; the adapter gets the name
// separately.
void ShareControllerScript::SetGameObjectNameForShare(const std::string& gameObjectName) {
  _gameObjectName = gameObjectName;
  if (IsDevicePlatform()) sdk().setGameObjectName(gameObjectName);
}

void ShareControllerScript::ShareToAll(const std::string& message, const std::string& imagePath) {
  // The empty first argument is the subject, which is all that separates this call from
  // ShareToEmail.
  if (IsDevicePlatform()) sdk().sendEmailAndFilePic("", message, imagePath);
}
void ShareControllerScript::ShareToEmail(const std::string& subject, const std::string& message,
                                         const std::string& imagePath) {
  if (IsDevicePlatform()) sdk().sendEmailAndFilePic(subject, message, imagePath);
}
void ShareControllerScript::ShareToFacebook(const std::string& message, const std::string& imagePath) {
  ShareToAll(message, imagePath);
}
void ShareControllerScript::ShareToTwitter(const std::string& message, const std::string& imagePath) {
  ShareToAll(message, imagePath);
}

// Reports the outcome twice: as a message to the callback object and as the return value. The
// message is sent before the path is returned, so a handler cannot count on the caller having the
// path yet.
engine::Value ShareControllerScript::SaveImage(const std::string& path, const engine::Value& imageBytes,
                                               int) {
  // Leaves before imageBytes is read, so off a device the value's type does not matter.
  if (!IsDevicePlatform()) return {};
  std::optional<std::string> saved = sdk().saveImageToAlbum(path, imageBytes.get<std::string>());
  // The receiver is looked up by name on each save, so no pointer to a destroyed object is kept.
  // With no name set, or no object of that name, the message is skipped and the return value alone
  // tells the outcome.
  if (!_gameObjectName.empty())
    if (engine::SceneObject* receiver = engine::SceneObject::Find(_gameObjectName))
      receiver->SendMessage(saved ? "OnSaveImageSuccessed" : "OnSaveImageFailed",
                            engine::Value(saved ? "saved successfully" : "saved failed"));
  // An empty optional from the adapter means failure and becomes nil, matching the
  // "OnSaveImageFailed" message above.
  return saved ? engine::Value(*saved) : engine::Value();
}

}  // namespace sprout

// What scripts see of the sharing facade.
#include "engine/reflect/Registry.h"

namespace sprout {

void RegisterShareControllerScript(engine::Registry& r) {
  using S = ShareControllerScript;
  r.cls<S>("ShareControllerScript")
      .doc(
          "Sharing and picture saving (reach it through PluginManager.sharePlugin); the result comes as "
          "PluginManager.OnShareDidSuccessed or OnShareDidFailed. Off a device nothing is sent.")
      .method("SetGameObjectNameForShare", &S::SetGameObjectNameForShare)
      .doc("Names the scene object that receives the answers; stored everywhere, passed on only on a device.")
      .method("ShareToAll", &S::ShareToAll)
      .doc("Shares the text and the picture file at the path through the SDK's share view.")
      .method("ShareToEmail", &S::ShareToEmail)
      .doc("The same with a mail subject.")
      .method("ShareToFacebook", &S::ShareToFacebook)
      .doc("The same call as ShareToAll.")
      .method("ShareToTwitter", &S::ShareToTwitter)
      .doc("The same call as ShareToAll.")
      .method("SaveImage", &S::SaveImage)
      .doc(
          "Saves PNG bytes (a byte string) as a time-stamped picture in this gallery folder and returns its "
          "path, or nil; PluginManager.OnImageSaveSuccessed or OnImageSaveFailed then fires. The length is "
          "not used. Nil off a device.");
}

}  // namespace sprout
