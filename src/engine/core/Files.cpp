/*
 * Loads a whole file in 64 KiB chunks, checking the limit before each append. The size the
 * filesystem reports is only a hint for reserving memory.
 */
#include "engine/core/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace engine {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

Result<std::string> ReadFileBytes(const std::filesystem::path& path, std::size_t limit) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return Fail("cannot read " + path.string() + ": " + std::strerror(errno));
  std::string bytes;
  std::error_code ec;
  auto declared = std::filesystem::file_size(path, ec);
  if (!ec && declared <= limit && declared < (std::size_t{1} << 30)) bytes.reserve(declared);
  char chunk[64 * 1024];
  for (;;) {
    std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
    if (n > 0) {
      // With a limit of 100000, a file of 100001 bytes passes the first chunk (65536) and fails on
      // the second (34465).
      if (bytes.size() + n > limit)
        return Fail("cannot read " + path.string() + ": larger than " + std::to_string(limit) + " bytes");
      bytes.append(chunk, n);
    }
    // A short count means end of file or an error; ferror below tells them apart.
    if (n < sizeof chunk) break;
  }
  if (std::ferror(file.get())) return Fail("cannot read " + path.string() + ": " + std::strerror(errno));
  return bytes;
}

}  // namespace engine
