#include "update/ZipUtility.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "update/SafeStorePath.h"

namespace fs = std::filesystem;

namespace sprout {

namespace {

constexpr const char* kPrefix = "[ZipUtility.UnzipFile]: ";
constexpr std::size_t kBufferSize = 256 * 1024;

struct ArchiveCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

bool fail(const std::string& message) {
  engine::Log::Error(kPrefix + message);
  return false;
}

// The whole archive is checked first so that a refused entry leaves the target untouched.
bool checkEntries(zip_t* archive, zip_int64_t count, const std::string& zipFile) {
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
    if (!name) return fail(fmt::format("cannot read entry {} of {}: {}", i, zipFile, zip_strerror(archive)));
    std::string reason;
    if (!SafeStorePath::Check(name, &reason))
      return fail(
          fmt::format("entry outside the target folder refused ({}): {} in {}", reason, name, zipFile));
  }
  return true;
}

int openForReplace(const std::string& path) {
  // A link at the target is replaced, not followed: an entry names a file in the store.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 && errno == ELOOP && ::unlink(path.c_str()) == 0)
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  return fd;
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool extractFile(zip_t* archive, zip_uint64_t index, const std::string& name, const fs::path& target,
                 const std::string& password, std::vector<char>& buffer) {
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec)
    return fail(fmt::format("cannot create folder {}: {}", target.parent_path().string(), ec.message()));
  Entry entry(password.empty() ? zip_fopen_index(archive, index, 0)
                               : zip_fopen_index_encrypted(archive, index, 0, password.c_str()));
  if (!entry) return fail(fmt::format("cannot open entry {}: {}", name, zip_strerror(archive)));
  int fd = openForReplace(target.string());
  if (fd < 0) return fail(fmt::format("cannot write {}: {}", target.string(), std::strerror(errno)));
  bool ok = true;
  for (;;) {
    zip_int64_t n = zip_fread(entry.get(), buffer.data(), buffer.size());
    if (n < 0) {
      ok = fail(fmt::format("cannot read entry {}: {}", name, zip_file_strerror(entry.get())));
      break;
    }
    if (n == 0) break;
    if (!writeAll(fd, buffer.data(), static_cast<std::size_t>(n))) {
      ok = fail(fmt::format("cannot write {}: {}", target.string(), std::strerror(errno)));
      break;
    }
  }
  if (::close(fd) != 0 && ok)
    ok = fail(fmt::format("cannot write {}: {}", target.string(), std::strerror(errno)));
  return ok;
}

}  // namespace

bool ZipUtility::UnzipFile(const std::string& zipFile, const std::string& targetFolder,
                           const std::string& password, const Progress& progress) {
  try {
    std::error_code ec;
    if (!fs::is_regular_file(zipFile, ec)) {
      engine::Log::Warning(std::string(kPrefix) + "file not Exist:" + zipFile);
      return false;
    }
    if (fs::file_size(zipFile, ec) == 0 || ec) {
      engine::Log::Warning(std::string(kPrefix) + "file length <= 0:" + zipFile);
      return false;
    }
    int error = 0;
    Archive archive(zip_open(zipFile.c_str(), ZIP_RDONLY, &error));
    if (!archive) {
      zip_error_t ze;
      zip_error_init_with_code(&ze, error);
      std::string message = fmt::format("cannot open {}: {}", zipFile, zip_error_strerror(&ze));
      zip_error_fini(&ze);
      return fail(message);
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (!checkEntries(archive.get(), count, zipFile)) return false;

    const fs::path root(targetFolder);
    std::vector<char> buffer(kBufferSize);
    for (zip_int64_t i = 0; i < count; ++i) {
      const auto index = static_cast<zip_uint64_t>(i);
      const std::string name = zip_get_name(archive.get(), index, 0);
      const fs::path target = root / name;
      if (name.back() == '/') {
        fs::create_directories(target, ec);
        if (ec) return fail(fmt::format("cannot create folder {}: {}", target.string(), ec.message()));
      } else if (!extractFile(archive.get(), index, name, target, password, buffer)) {
        return false;
      }
      if (progress) progress(i + 1, count);
    }
    return true;
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

}  // namespace sprout
