#pragma once

namespace engine {
class Registry;
}

namespace sprout {
// What scripts see of Util ("Scriptory.Pimo.Util") and CSV.
void RegisterUtilTypes(engine::Registry& r);

// The script names of the resources layer beyond Util: the bundle and resource managers, the
// pools and the key-value store.
void RegisterResourceTypes(engine::Registry& r);

// The groups RegisterResourceTypes calls, in this order: the bundle manager ("AssetBundleManager",
// ResourceBundleTypes.cpp), the resource manager ("PimoUtils.ResManager", "PimoUtils.Asset", the
// enums; ResourceAssetTypes.cpp), the pools ("PimoPool.PoolManager") and the store
// ("SQLiteExtension.SQLite").
void RegisterAssetBundleManagerTypes(engine::Registry& r);
void RegisterResManagerTypes(engine::Registry& r);
void RegisterPoolManagerTypes(engine::Registry& r);
void RegisterSQLiteTypes(engine::Registry& r);
}  // namespace sprout
