// The platform test every facade makes before it calls the SDK.
#pragma once

namespace sprout {

// Android or iOS (the simulated device of `sprout run --platform android` counts).
bool IsDevicePlatform();
bool IsAndroidPlatform();

}  // namespace sprout
