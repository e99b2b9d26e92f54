/*
 * Replaces the caller's server list with the device's when that parses, and finds a working server
 * by sending one probe at a time, published through the caller's pointer while it runs.
 */
#include "update/ServerProbe.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "config/AppConst.h"
#include "update/StoreFiles.h"

namespace sprout {

void ServerProbe::ReadDeviceServers(const UpdaterServices& services, RemoteConfig& current) {
  if (AppConst::config().testLocalUrl || services.isInCN()) return;
  const std::string text = services.getMainAppUrls();
  engine::Log::Info("asdfremoteConfig:" + text);
  if (text.empty()) return;
  auto remote = RemoteConfig::FromJson(text);
  if (remote) {
    current = std::move(*remote);
    return;
  }
  engine::Log::Error("============RemoteConfig Error==============");
  engine::Log::Error(engine::QuoteForLog(text));
  engine::Log::Error(remote.error());
  engine::Log::Error("============RemoteConfig Error==============");
}

// The list and probeUrl are taken by value because they must survive the suspensions; inFlight is
// a bare pointer, so what it points to must outlive the task.
engine::FrameTask<std::optional<ConfigUrls>> ServerProbe::FirstAnswering(
    std::vector<ConfigUrls> servers, std::function<std::string(const ConfigUrls&)> probeUrl,
    std::shared_ptr<engine::WebRequest>* inFlight) {
  for (const ConfigUrls& server : servers) {
    if (server.url.empty()) continue;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const std::string url = probeUrl(server);
      engine::Log::Info("CheckURL:" + url);
      auto probe = std::make_shared<engine::WebRequest>(url);
      probe->setTimeout(5);
      *inFlight = probe;
      co_await probe->Send();
      const long status = probe->responseCode();
      const std::string failure = status == 200 ? std::string() : RequestFailure(*probe);
      probe->Dispose();
      // The owner may have put another request here during the await, so only this probe's own
      // entry is cleared.
      if (*inFlight == probe) inFlight->reset();
      if (status == 200) co_return server;
      engine::Log::Warning(fmt::format("CheckURL failed (attempt {} of 3): {}", attempt + 1, failure));
      // The third failure waits too: two dead servers add six seconds of pauses before nullopt.
      co_await engine::WaitSeconds(1);
    }
  }
  co_return std::nullopt;
}

}  // namespace sprout
