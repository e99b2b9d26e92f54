// Paths that arrive from outside (server listings, archive entries) name files relative to the
// content store. One that could reach outside it is refused before anything is written.
#pragma once

#include <string>
#include <string_view>

namespace sprout {

class SafeStorePath {
 public:
  // True when `relative` stays inside the folder it is joined to: not empty, not absolute, no
  // drive letter, no backslash, no NUL and no ".." component. Otherwise `reason` says which.
  static bool Check(std::string_view relative, std::string* reason = nullptr);
};

}  // namespace sprout
