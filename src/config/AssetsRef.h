// References a scene component hands to its Lua script. Asset lists hold asset values of the kind
// the member names (the asset layer's textures, materials, sprites, clips and text assets).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

namespace sprout {

struct AssetsRef {
  std::vector<engine::Handle<engine::Component>> luaComps;
  std::vector<engine::Handle<engine::SceneObject>> gameObjects;
  std::vector<engine::Value> textures;
  std::vector<engine::Value> materials;
  std::vector<engine::Value> sprites;
  std::vector<engine::Value> audioClips;
  std::vector<engine::Value> textAssets;
  std::vector<std::string> values;
  std::vector<engine::Handle<engine::Object>> uobjects;
};

}  // namespace sprout
