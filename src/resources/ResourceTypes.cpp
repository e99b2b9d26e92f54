/*
 * Puts the resource layer's script types into one registry by calling the four modules' own
 * registration functions in turn.
 */
#include "resources/ResourceTypes.h"

#include "resources/AssetBundleManager.h"
#include "resources/PoolManager.h"
#include "resources/ResManager.h"
#include "resources/SQLite.h"

namespace sprout {

void RegisterResourceTypes(engine::Registry& r) {
  RegisterAssetBundleManagerTypes(r);
  RegisterResManagerTypes(r);
  RegisterPoolManagerTypes(r);
  RegisterSQLiteTypes(r);
}

}  // namespace sprout
