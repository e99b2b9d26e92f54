// Whole bundle archives (.abx): open, then load every asset the index names as its kind; data
// entries are also read as the check records that scripts and scenes make of them.
#include "FuzzSupport.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/JsonAsset.h"
#include "play/PainterCheckData.h"
#include "play/ScribbleCheckData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  auto bundle = engine::AssetBundle::LoadFromMemory(fuzz::Bytes(data, size));
  if (!bundle) return 0;
  for (const auto& name : bundle->GetAllAssetNames()) {
    const auto* entry = bundle->Find(name);
    if (!entry) continue;
    auto asset = bundle->LoadAsset(name, entry->kind);
    if (entry->kind != engine::AssetKind::Data) continue;
    if (auto json = std::dynamic_pointer_cast<engine::JsonAsset>(asset)) {
      sprout::ScribbleCheckData::FromJson(name, json->value());
      sprout::PainterCheckData::FromJson(name, json->value());
    }
    if (auto text = bundle->LoadText(name)) sprout::ScribbleCheckData::FromText(name, text->view());
  }
  engine::AssetBundleManifest::LoadFromBundle(*bundle);
  bundle->Unload(true);
  return 0;
}
