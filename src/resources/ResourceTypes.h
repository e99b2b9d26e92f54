#pragma once

namespace engine {
class Registry;
}

namespace sprout {
// The script names of the resources layer beyond Util: the bundle and resource managers, the
// pools and the key-value store.
void RegisterResourceTypes(engine::Registry& r);
}  // namespace sprout
