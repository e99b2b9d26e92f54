// Whole bundle archives (.abx): open, then load every asset the index names as its kind.
#include "FuzzSupport.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  auto bundle = engine::AssetBundle::LoadFromMemory(fuzz::Bytes(data, size));
  if (!bundle) return 0;
  for (const auto& name : bundle->GetAllAssetNames())
    if (const auto* entry = bundle->Find(name)) bundle->LoadAsset(name, entry->kind);
  engine::AssetBundleManifest::LoadFromBundle(*bundle);
  bundle->Unload(true);
  return 0;
}
