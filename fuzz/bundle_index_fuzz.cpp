// A bundle's index (bundle.json inside a well-formed archive) and the manifest's JSON.
#include <zip.h>

#include "FuzzSupport.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/core/JsonInput.h"

namespace {

// Packs the index text as bundle.json beside a small fixed entry, assets/a, and returns the
// finished archive's bytes, so the input varies only the index and never the zip structure.
std::vector<std::uint8_t> zipWithIndex(const std::string& index) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  // The archive takes over the source and zip_close drops its reference; this extra one keeps the
  // buffer readable afterwards, and zip_source_free below gives it up.
  zip_source_keep(target);
  zip_file_add(archive, "bundle.json", zip_source_buffer(archive, index.data(), index.size(), 0), 0);
  zip_file_add(archive, "assets/a", zip_source_buffer(archive, "text", 4, 0), 0);
  // The entries are read and written out only here, so the index string, which is borrowed and not
  // copied, has to live until this call.
  zip_close(archive);
  std::vector<std::uint8_t> bytes;
  zip_source_open(target);
  zip_source_seek(target, 0, SEEK_END);
  bytes.resize(static_cast<std::size_t>(zip_source_tell(target)));
  zip_source_seek(target, 0, SEEK_SET);
  zip_source_read(target, bytes.data(), bytes.size());
  zip_source_close(target);
  zip_source_free(target);
  zip_error_fini(&error);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  std::string text = fuzz::Text(data, size);
  if (auto bundle = engine::AssetBundle::LoadFromMemory(zipWithIndex(text))) {
    for (const auto& name : bundle->GetAllAssetNames())
      if (const auto* entry = bundle->Find(name)) bundle->LoadAsset(name, entry->kind);
    bundle->Unload(true);
  }
  // The same text is also tried as a manifest, whether or not it made a loadable bundle.
  if (auto parsed = engine::ParseJsonInput(text)) (void)engine::AssetBundleManifest::FromJson(*parsed);
  return 0;
}
