// The renderer's classes as templates and scripts see them: through the registry only.
#include "engine/render/RenderTypes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Registration.h"
#include "engine/reflect/Registry.h"
#include "engine/reflect/TemplateLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"

using namespace engine;
using testing_support::SceneRenderTest;

// Follows a template from JSON to pixels: the loader builds the objects and sets their fields, the
// resolver supplies the assets they name, and one step draws the frame that the last checks read.
TEST_F(SceneRenderTest, TemplatesBuildACameraASpriteAndAMesh) {
  auto texture = testing_support::SolidTexture(Color::red, 4, "red.png");
  auto material = Material::Create(Shader::Find("Sprout/UnlitColor"), "green.mat.json");
  material->setColor(Color::green);
  auto mesh = std::make_shared<Mesh>("quad.mesh");
  // The quad spans two units, so with its object at x = 1 it covers x from 0 to 2 and y from -1 to
  // 1.
  ASSERT_TRUE(mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}));
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  // Called with the asset name and the type of the field being filled. Sprites and meshes are
  // matched by type alone, the material by name as well, and anything else gets an empty value. A
  // sprite of 4 pixels at 4 pixels per unit is one unit wide, centred on its object.
  AssetResolver assets = [&](const std::string& name, const TypeDesc& type) -> Value {
    if (type.cppType == typeid(Sprite))
      return AssetRef::Of(Sprite::Create(texture, Rect{0, 0, 4, 4}, {0.5f, 0.5f}, 4));
    if (type.cppType == typeid(Material) && name == "green.mat.json") return AssetRef::Of(material);
    if (type.cppType == typeid(Mesh)) return AssetRef::Of(mesh);
    return {};
  };
  // The culling mask 4294967295 is 2^32 - 1, with all 32 bits set, so it includes the mesh on
  // layer 3. It is larger than a signed 32-bit integer can hold, so the loader must read it
  // without that limit.
  auto nodes = nlohmann::json::parse(R"([
    {"name": "camera", "transform": {"position": [0, 0, -10]}, "components": [{"type": "Engine.Camera", "fields": {
      "orthographic": true, "orthographicSize": 2, "backgroundColor": [0, 0, 1, 1], "cullingMask": 4294967295,
      "clearFlags": "SolidColor", "depth": 1}}]},
    {"name": "sprite", "transform": {"position": [-1, 0, 0]}, "components": [{"type": "Engine.SpriteRenderer",
      "fields": {"sprite": {"asset": "red.png"}, "sortingOrder": 2, "flipX": true}}]},
    {"name": "mesh", "layer": 3, "transform": {"position": [1, 0, 1]}, "components": [
      {"type": "Engine.MeshFilter", "fields": {"sharedMesh": {"asset": "quad.mesh"}}},
      {"type": "Engine.MeshRenderer", "fields": {"sharedMaterial": {"asset": "green.mat.json"}}}]}
  ])");
  auto built = TemplateLoader::InstantiateAll(nodes, nullptr, assets);
  ASSERT_TRUE(built) << built.error();
  const std::vector<SceneObject*>& objects = *built;
  // The checks below index this list, so the count must be right first, and the objects must come
  // in template order.
  ASSERT_EQ(objects.size(), 3u);
  auto* camera = objects[0]->GetComponent<Camera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->orthographic);
  EXPECT_FLOAT_EQ(camera->depth, 1);
  // Nothing in the template marks this camera as the main one; it is the only camera in the scene.
  EXPECT_EQ(Camera::main(), camera);
  auto* sprite = objects[1]->GetComponent<SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->sortingOrder, 2);
  EXPECT_TRUE(sprite->flipX);
  // Compares pointers: the renderer has to share the resolver's material, not hold a copy of it.
  EXPECT_EQ(objects[2]->GetComponent<MeshRenderer>()->sharedMaterial(), material);
  EXPECT_EQ(objects[2]->layer, 3);
  step();
  // 64x64 screen, 16 pixels per unit: the sprite left of the centre, the mesh right, blue behind.
  auto& screen = *device().screen();
  // An orthographic size of 2 is half the height, so 4 units fill 64 pixels. World x = -1 falls at
  // 32 - 16 = 16 and x = 1 at 48. Row 60 is 28 / 16 = 1.75 units above the centre, clear of both
  // shapes.
  EXPECT_EQ(screen.GetPixel(16, 32), Color::red);
  EXPECT_EQ(screen.GetPixel(48, 32), Color::green);
  EXPECT_EQ(screen.GetPixel(32, 60), Color::blue);
}

// Needs neither device nor engine, since it reads only the descriptions that registration leaves
// behind.
TEST(RenderTypes, RegistryDescribesTheRenderClasses) {
  Registry& registry = Registry::Global();
  app::RegisterAllTypes();
  struct Case {
    const char* cls;
    const char* member;
  };
  for (const Case& c : {Case{"Engine.Camera", "orthographicSize"}, Case{"Engine.Camera", "targetTexture"},
                        Case{"Engine.Camera", "WorldToScreenPoint"}, Case{"Engine.SpriteRenderer", "sprite"},
                        Case{"Engine.Renderer", "sortingLayerName"}, Case{"Engine.Material", "SetFloat"},
                        Case{"Engine.Material", "SetTexture"}, Case{"Engine.RenderTexture", "active"},
                        Case{"Engine.GL", "LoadPixelMatrix"}, Case{"Engine.Graphics", "Blit"},
                        Case{"Engine.Shader", "Find"}, Case{"Engine.MeshFilter", "sharedMesh"}}) {
    SCOPED_TRACE(std::string(c.cls) + "." + c.member);
    const ClassInfo* info = registry.Find(c.cls);
    ASSERT_NE(info, nullptr);
    // Fields and methods are searched together, because the table does not say which kind a member
    // is; turning one into the other still passes.
    bool found = false;
    for (const auto& f : info->fields) found |= f.name == c.member;
    for (const auto& m : info->methods) found |= m.name == c.member;
    EXPECT_TRUE(found);
  }
}
