#pragma once

namespace engine {
class Registry;
}

namespace sprout {

// What scripts and scenes see of the page view (PageViewEx, PageItem, PageIndicator) and of the
// small scene behaviours.
void RegisterBehaviourTypes(engine::Registry& r);

}  // namespace sprout
