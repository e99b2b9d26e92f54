/*
 * Unpacks a package in two passes over one open archive: planEntries checks names, declared sizes
 * and free space without writing, then unpack carries out the resulting plan entry by entry. The
 * declared size kept in the plan is the upper bound that extractFile holds the real data to.
 * WrittenSoFar travels through the second pass and records files and new folders, so that
 * UnzipFile can remove them when a step fails or throws. Helpers log their failure through fail
 * and return false, which stops the call at the first error.
 */
#include "update/ZipUtility.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "update/SafeStorePath.h"

namespace fs = std::filesystem;

namespace sprout {

namespace {

constexpr const char* kPrefix = "[ZipUtility.UnzipFile]: ";
constexpr std::size_t kBufferSize = 256 * 1024;

struct ArchiveCloser {
  // zip_discard closes the archive without writing anything back, which suits one opened
  // read-only.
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

// One entry as the archive's directory describes it.
struct PlannedEntry {
  zip_uint64_t index = 0;
  std::string name;
  std::uint64_t declaredBytes = 0;
  bool folder = false;
};

// What this call put on disk, so that a failure can take it back.
struct WrittenSoFar {
  std::vector<fs::path> files;
  std::vector<fs::path> folders;  // in creation order, outermost first

  // Files go first and folders from the innermost outwards, since a folder can be removed only
  // once it is empty. Errors are ignored, so one stubborn path does not stop the rest. A file that
  // was replaced is removed, not restored.
  void undo() {
    std::error_code ec;
    for (auto it = files.rbegin(); it != files.rend(); ++it) fs::remove(*it, ec);
    // Only folders this call made, and only while empty: a folder may hold files it did not write.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) fs::remove(*it, ec);
  }
};

std::uint64_t fileSystemFreeBytes(const std::string& folder) {
  std::error_code ec;
  // fs::space needs a path that exists, so the search climbs to the nearest existing parent; a
  // relative path with none ends up empty and stands for the current folder.
  fs::path existing(folder);
  while (!existing.empty() && !fs::exists(existing, ec)) existing = existing.parent_path();
  fs::space_info space = fs::space(existing.empty() ? fs::path(".") : existing, ec);
  // Unknown free space does not block an install; the per-entry limits still hold.
  return ec ? std::numeric_limits<std::uint64_t>::max() : space.available;
}

std::string byteCount(std::uint64_t bytes) { return fmt::format("{} bytes", bytes); }

// The whole archive is checked first so that a refused entry leaves the target untouched.
bool planEntries(zip_t* archive, zip_int64_t count, const std::string& zipFile,
                 const std::string& targetFolder, const ZipUtility::Limits& limits,
                 std::vector<PlannedEntry>* plan) {
  std::uint64_t totalBytes = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* name = zip_get_name(archive, index, 0);
    if (!name) return fail(fmt::format("cannot read entry {} of {}: {}", i, zipFile, zip_strerror(archive)));
    if (auto safe = SafeStorePath::Check(name); !safe)
      return fail(
          fmt::format("entry outside the target folder refused ({}): {} in {}", safe.error(), name, zipFile));
    PlannedEntry entry{index, name, 0, std::string_view(name).ends_with('/')};
    if (!entry.folder) {
      zip_stat_t st;
      zip_stat_init(&st);
      if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
          !(st.valid & ZIP_STAT_COMP_SIZE))
        return fail(
            fmt::format("cannot read the size of entry {} in {}: {}", name, zipFile, zip_strerror(archive)));
      entry.declaredBytes = st.size;
      if (st.size > limits.maxEntryBytes)
        return fail(fmt::format("entry {} in {} declares {}, more than the limit of {}", name, zipFile,
                                byteCount(st.size), byteCount(limits.maxEntryBytes)));
      // Multiplying instead of dividing copes with a compressed size of 0, which gives a bound of
      // 0 and a refusal. With the defaults, 2097152 bytes from 4000 compressed exceed 500 * 4000 =
      // 2000000 and are refused, while 4200 compressed allow 2100000 and pass.
      if (st.size > limits.ratioFloorBytes &&
          static_cast<double>(st.size) > limits.maxRatio * static_cast<double>(st.comp_size))
        return fail(fmt::format("entry {} in {} expands {} compressed bytes to {}, more than {:g} times",
                                name, zipFile, st.comp_size, byteCount(st.size), limits.maxRatio));
      totalBytes += st.size;
      // Tested after each addition, so with the default limits the sum stops far below the point
      // where it would wrap.
      if (totalBytes > limits.maxTotalBytes)
        return fail(fmt::format("{} declares more than the limit of {} in all", zipFile,
                                byteCount(limits.maxTotalBytes)));
    }
    plan->push_back(std::move(entry));
  }
  const std::uint64_t freeBytes =
      limits.freeBytes ? limits.freeBytes(targetFolder) : fileSystemFreeBytes(targetFolder);
  // The first test keeps the unsigned subtraction from wrapping when less than the reserve is
  // free. Space that replaced files give back is not counted.
  if (freeBytes < limits.reserveBytes || totalBytes > freeBytes - limits.reserveBytes)
    return fail(fmt::format("{} needs {} but {} has {} free (keeping {} spare)", zipFile,
                            byteCount(totalBytes), targetFolder, byteCount(freeBytes),
                            byteCount(limits.reserveBytes)));
  return true;
}

// create_directories, remembering each folder it had to make.
bool makeFolders(const fs::path& folder, WrittenSoFar& written) {
  // Collected before create_directories runs, because afterwards nothing is missing any more. The
  // walk goes from the inside out, so the list is appended in reverse: for "a/b" it finds a/b,
  // then a, and records a, then a/b.
  std::vector<fs::path> missing;
  std::error_code ec;
  for (fs::path at = folder; !at.empty() && !fs::exists(at, ec); at = at.parent_path()) missing.push_back(at);
  fs::create_directories(folder, ec);
  if (ec) return fail(fmt::format("cannot create folder {}: {}", folder.string(), ec.message()));
  written.folders.insert(written.folders.end(), missing.rbegin(), missing.rend());
  return true;
}

int openForReplace(const std::string& path) {
  // A link at the target is replaced, not followed: an entry names a file in the store.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 && errno == ELOOP && ::unlink(path.c_str()) == 0)
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  return fd;
}

// write may take fewer bytes than asked, so the loop moves on by what was taken. On failure errno
// still holds the cause for the caller's message.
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

bool extractFile(zip_t* archive, const PlannedEntry& planned, const fs::path& target,
                 const std::string& password, std::vector<char>& buffer, WrittenSoFar& written) {
  const std::string& name = planned.name;
  if (!makeFolders(target.parent_path(), written)) return false;
  // Opened before the target, so an entry that cannot be opened leaves an existing file there
  // untouched.
  Entry entry(password.empty() ? zip_fopen_index(archive, planned.index, 0)
                               : zip_fopen_index_encrypted(archive, planned.index, 0, password.c_str()));
  if (!entry) return fail(fmt::format("cannot open entry {}: {}", name, zip_strerror(archive)));
  int fd = openForReplace(target.string());
  if (fd < 0) return fail(fmt::format("cannot write {}: {}", target.string(), std::strerror(errno)));
  // Recorded before the first byte is written, so undo also removes a half-written file.
  written.files.push_back(target);
  bool ok = true;
  std::uint64_t bytes = 0;
  for (;;) {
    zip_int64_t n = zip_fread(entry.get(), buffer.data(), buffer.size());
    if (n < 0) {
      ok = fail(fmt::format("cannot read entry {}: {}", name, zip_file_strerror(entry.get())));
      break;
    }
    if (n == 0) break;
    bytes += static_cast<std::uint64_t>(n);
    // The checks before writing trusted this figure; more bytes than it are a lie, not data.
    if (bytes > planned.declaredBytes) {
      ok = fail(
          fmt::format("entry {} holds more than the {} it declares", name, byteCount(planned.declaredBytes)));
      break;
    }
    if (!writeAll(fd, buffer.data(), static_cast<std::size_t>(n))) {
      ok = fail(fmt::format("cannot write {}: {}", target.string(), std::strerror(errno)));
      break;
    }
  }
  // close comes first in the condition so that it runs after a failure too. It can report a late
  // write error, which counts only if nothing failed before.
  if (::close(fd) != 0 && ok)
    ok = fail(fmt::format("cannot write {}: {}", target.string(), std::strerror(errno)));
  return ok;
}

bool unpack(zip_t* archive, const std::vector<PlannedEntry>& plan, const fs::path& root,
            const std::string& password, const ZipUtility::Progress& progress, WrittenSoFar& written) {
  std::vector<char> buffer(kBufferSize);
  const auto count = static_cast<long long>(plan.size());
  for (long long i = 0; i < count; ++i) {
    const PlannedEntry& entry = plan[static_cast<std::size_t>(i)];
    // An absolute name would replace root in this operator, so the plan may hold only names that
    // planEntries has checked.
    const fs::path target = root / entry.name;
    bool ok = entry.folder ? makeFolders(target, written)
                           : extractFile(archive, entry, target, password, buffer, written);
    if (!ok) return false;
    if (progress) progress(i + 1, count);
  }
  return true;
}

}  // namespace

bool ZipUtility::UnzipFile(const std::string& zipFile, const std::string& targetFolder,
                           const std::string& password, const Progress& progress, const Limits& limits) {
  // Stands outside the try block so that undo can still reach it after an exception, from a
  // progress callback for example.
  WrittenSoFar written;
  try {
    std::error_code ec;
    if (!fs::is_regular_file(zipFile, ec)) {
      engine::Log::Warning(std::string(kPrefix) + "file not Exist:" + zipFile);
      return false;
    }
    // file_size reports an error through ec and a huge value, so both are tested.
    if (fs::file_size(zipFile, ec) == 0 || ec) {
      engine::Log::Warning(std::string(kPrefix) + "file length <= 0:" + zipFile);
      return false;
    }
    int error = 0;
    Archive archive(zip_open(zipFile.c_str(), ZIP_RDONLY, &error));
    if (!archive) {
      // With no archive handle to ask, the message is built from the bare error code.
      zip_error_t ze;
      zip_error_init_with_code(&ze, error);
      std::string message = fmt::format("cannot open {}: {}", zipFile, zip_error_strerror(&ze));
      zip_error_fini(&ze);
      return fail(message);
    }
    std::vector<PlannedEntry> plan;
    // Returns without undo, as planning writes nothing.
    if (!planEntries(archive.get(), zip_get_num_entries(archive.get(), 0), zipFile, targetFolder, limits,
                     &plan))
      return false;
    if (unpack(archive.get(), plan, fs::path(targetFolder), password, progress, written)) return true;
  } catch (const std::exception& e) {
    fail(e.what());
  }
  written.undo();
  return false;
}

}  // namespace sprout
