#pragma once

namespace engine {
class Registry;
}

namespace sprout {
// What scripts see of the SDK bridge, its facades and the plugin manager.
void RegisterPlatformTypes(engine::Registry& r);

// The groups RegisterPlatformTypes calls, in this order: the SDK and analytics facades and the
// permissions in PlatformSdkTypes.cpp, the ads facade and the plugin manager in PlatformAdsTypes.cpp.
void RegisterPlatformSdkTypes(engine::Registry& r);
void RegisterPlatformAdTypes(engine::Registry& r);
void RegisterPlatformPermissionTypes(engine::Registry& r);
void RegisterPluginManagerTypes(engine::Registry& r);
}  // namespace sprout
