// Paths that arrive from outside (server listings, archive entries) name files relative to the
// content store. One that could reach outside it is refused before anything is written.
#pragma once

#include <string_view>

#include "engine/core/Result.h"

namespace sprout {

class SafeStorePath {
 public:
  // Succeeds when `relative` stays inside the folder it is joined to: not empty, not absolute, no
  // drive letter, no backslash, no NUL and no ".." component. Otherwise the message says which.
  static engine::Status Check(std::string_view relative);
};

}  // namespace sprout
