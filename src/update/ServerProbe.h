// Picking a content server: the device's remote server list read over the current one, then each
// server asked in order, three tries apiece with a second's pause, until one answers 200.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"
#include "engine/tasks/FrameTask.h"
#include "update/ConfigUrls.h"
#include "update/RemoteConfig.h"
#include "update/UpdaterServices.h"

namespace sprout {

class ServerProbe {
 public:
  // Unless the local server switch is on or the device is in mainland China: the device's server
  // list replaces `current` when it reads; an unreadable one is logged and `current` kept.
  static void ReadDeviceServers(const UpdaterServices& services, RemoteConfig& current);

  // The first of `servers` whose probe (`probeUrl(server)`) answers 200, logged "CheckURL:" per
  // try; none when no server answers. `inFlight` holds the request being sent, so the owner can
  // abort it.
  static engine::FrameTask<std::optional<ConfigUrls>> FirstAnswering(
      std::vector<ConfigUrls> servers, std::function<std::string(const ConfigUrls&)> probeUrl,
      std::shared_ptr<engine::WebRequest>* inFlight);
};

}  // namespace sprout
