// Hand-made ZIP archives for bundle tests that need contents the packer would never write.
#pragma once

#include <zip.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine::bundletest {

inline std::vector<uint8_t> MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  // zip_close releases the archive's reference to the source, so this extra one keeps the buffer
  // readable afterwards. The zip_source_free below gives it back.
  zip_source_keep(target);
  for (const auto& [name, content] : entries) {
    // With 0 as the last argument libzip neither copies nor frees the text. It is read at
    // zip_close, so entries must stay unchanged until then.
    zip_source_t* data = zip_source_buffer(archive, content.data(), content.size(), 0);
    zip_file_add(archive, name.c_str(), data, 0);
  }
  zip_close(archive);
  std::vector<uint8_t> bytes;
  zip_source_open(target);
  zip_source_seek(target, 0, SEEK_END);
  bytes.resize(static_cast<size_t>(zip_source_tell(target)));
  zip_source_seek(target, 0, SEEK_SET);
  zip_source_read(target, bytes.data(), bytes.size());
  zip_source_close(target);
  zip_source_free(target);
  zip_error_fini(&error);
  return bytes;
}

}  // namespace engine::bundletest
