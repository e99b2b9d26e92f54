#pragma once

namespace engine {

class Registry;

// What scripts and templates see of the UI: canvases, graphics, masks, groups, scroll views,
// buttons and layout.
void RegisterUiTypes(Registry& r);

}  // namespace engine
