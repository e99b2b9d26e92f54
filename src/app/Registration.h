#pragma once

namespace app {
// Fills the reflection registry with every class scripts and content can see. Idempotent.
void RegisterAllTypes();
}  // namespace app
