#include "update/UpdateTypes.h"

#include "engine/reflect/Registry.h"
#include "update/AppUpdateAndDownloader.h"

namespace sprout {

void RegisterUpdateTypes(engine::Registry& r) {
  using U = AppUpdateAndDownloader;
  r.cls<U>("AppUpdateAndDownloader")
      .base<engine::Component>()
      .staticProperty("Instance", &U::Instance)
      .staticMethod("IsInited", &U::IsInited)
      .staticField("MAINAPP", &U::MAINAPP)
      .field("OnProgress", &U::OnProgress)
      .field("OnComplete", &U::OnComplete)
      .field("OnFail", &U::OnFail)
      .field("OnNoUpdate", &U::OnNoUpdate)
      .property("allowMultiThreadDownload", &U::allowMultiThreadDownload, &U::setAllowMultiThreadDownload)
      .method("InitGame", &U::InitGame)
      .method("InitSubApp", &U::InitSubApp)
      .method("GetResRootPath", &U::GetResRootPath)
      .method("IsHuawei", &U::IsHuawei)
      .method("EncodeURL", &U::EncodeURL)
      .method("ToastServer", &U::ToastServer)
      .method("UpdateGame", &U::UpdateGame)
      .method("CancelDownload", &U::CancelDownload);
}

}  // namespace sprout
