// Real ZIP archives for tests, written with libzip: as a file or in memory. Entries keep their
// order; a name ending with "/" makes a folder entry.
#pragma once

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct ZipEntry {
  std::string name;  // ending with "/" makes a folder entry
  std::string content;
};

// Adds the entries to an open archive; on a failure the archive is discarded and this throws.
inline void AddZipEntries(zip_t* archive, const std::vector<ZipEntry>& entries, zip_int32_t method) {
  for (const ZipEntry& e : entries) {
    if (!e.name.empty() && e.name.back() == '/') {
      zip_dir_add(archive, e.name.c_str(), ZIP_FL_ENC_UTF_8);
      continue;
    }
    // libzip reads the buffers at zip_close; the entries outlive it.
    zip_source_t* source = zip_source_buffer(archive, e.content.data(), e.content.size(), 0);
    zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      zip_discard(archive);
      throw std::runtime_error("cannot add " + e.name);
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0);
  }
}

inline void WriteZip(const std::string& path, const std::vector<ZipEntry>& entries,
                     zip_int32_t method = ZIP_CM_DEFLATE) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("cannot create " + path);
  AddZipEntries(archive, entries, method);
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    throw std::runtime_error("cannot write " + path);
  }
}

// The archive's bytes, for readers that take memory (bundles).
inline std::vector<std::uint8_t> MakeZip(const std::vector<ZipEntry>& entries,
                                         zip_int32_t method = ZIP_CM_DEFAULT) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  if (!archive) {
    zip_source_free(target);
    throw std::runtime_error("cannot create an archive in memory");
  }
  zip_source_keep(target);
  AddZipEntries(archive, entries, method);
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    zip_source_free(target);
    throw std::runtime_error("cannot write an archive in memory");
  }
  std::vector<std::uint8_t> bytes;
  zip_source_open(target);
  zip_source_seek(target, 0, SEEK_END);
  bytes.resize(static_cast<std::size_t>(zip_source_tell(target)));
  zip_source_seek(target, 0, SEEK_SET);
  zip_source_read(target, bytes.data(), bytes.size());
  zip_source_close(target);
  zip_source_free(target);
  return bytes;
}

}  // namespace testing_support
