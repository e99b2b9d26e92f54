#pragma once

namespace engine {

class Registry;
void RegisterAnimTypes(Registry& r);

}  // namespace engine
