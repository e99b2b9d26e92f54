// File steps of the installer and the downloaders, each answering what went wrong instead of
// throwing: the jobs log a failed step and decide whether to go on.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/net/WebRequest.h"

namespace sprout {

bool FileExists(const std::string& path);
engine::Status RemoveStoreFile(const std::string& path);
// Removes a folder and everything in it; a missing one is no error.
engine::Status RemoveStoreFolder(const std::string& path);
engine::Status WriteStoreFile(const std::string& path, std::string_view data);
// Moves a file over another; rename replaces the target in one step.
engine::Status MoveIntoPlace(const std::string& from, const std::string& target);
// Why a request did not answer 200: its status, or that no response came and why.
std::string RequestFailure(const engine::WebRequest& request);

}  // namespace sprout
