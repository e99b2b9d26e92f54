/*
 * Sends every share request through one SDK call, sendEmailAndFilePic, and does nothing off a
 * device. The callback object's name is kept here as well as in the SDK, because SaveImage
 * delivers its own result message by that name.
 */
#include "platform/ShareControllerScript.h"

#include "engine/scene/SceneObject.h"
#include "platform/DevicePlatform.h"
#include "platform/OrbInternalAdapter.h"

namespace sprout {
namespace {
OrbInternalAdapter& sdk() { return OrbInternalAdapter::Instance(); }
}  // namespace

void ShareControllerScript::SetGameObjectNameForShare(const std::string& gameObjectName) {
  _gameObjectName = gameObjectName;
  if (IsDevicePlatform()) sdk().setGameObjectName(gameObjectName);
}

void ShareControllerScript::ShareToAll(const std::string& message, const std::string& imagePath) {
  // Only ShareToEmail has a subject to give; the other share methods end up here with an empty
  // one.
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

engine::Value ShareControllerScript::SaveImage(const std::string& path, const engine::Value& imageBytes,
                                               int) {
  if (!IsDevicePlatform()) return {};
  std::optional<std::string> saved = sdk().saveImageToAlbum(path, imageBytes.get<std::string>());
  // The receiver is looked up at each save. If no name is set or no object has it, the message is
  // dropped and the return value alone tells the result. The message text is fixed, so the saved
  // path is found only in the return value.
  if (!_gameObjectName.empty())
    if (engine::SceneObject* receiver = engine::SceneObject::Find(_gameObjectName))
      receiver->SendMessage(saved ? "OnSaveImageSuccessed" : "OnSaveImageFailed",
                            engine::Value(saved ? "saved successfully" : "saved failed"));
  return saved ? engine::Value(*saved) : engine::Value();
}

}  // namespace sprout
