/*
 * Replaces a file by writing a temporary one beside it, forcing that to disk and renaming it over
 * the target. A failure once the temporary file is open removes it and leaves the target alone.
 */
#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

Status WriteFileAtomically(const std::string& path, std::string_view data) {
  namespace fs = std::filesystem;
  // Takes errno before the clean-up calls can change it.
  auto fail = [](const std::string& what, int code) {
    return Status(Fail(what + ": " + std::strerror(code)));
  };
  std::error_code ec;
  fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // The same folder normally keeps the rename within one filesystem, as rename requires; the
  // process id separates processes saving the same path.
  std::string temp = path + ".tmp" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create " + temp, errno);
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      return fail("cannot write " + temp, code);
    }
    // write may take fewer bytes than asked: 4096 of 10000 leaves 5904 for the next pass.
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  // Saved because close may overwrite errno. The close stands first in the test below so that it
  // also runs after a failed fsync.
  const int syncCode = errno;
  if (::close(fd) != 0 || !synced) {
    const int code = synced ? errno : syncCode;
    ::unlink(temp.c_str());
    return fail("cannot flush " + temp, code);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int code = errno;
    ::unlink(temp.c_str());
    return fail("cannot replace " + path, code);
  }
  return Ok();
}

}  // namespace engine
