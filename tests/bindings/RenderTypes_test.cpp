// The renderer's classes as templates and scripts see them: through the registry only.
#include "engine/render/RenderTypes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Registration.h"
#include "engine/EngineTypes.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/TemplateLoader.h"
#include "luabind/LuaBindTypes.h"
#include "luabind/LuaState.h"
#include "support/LogCapture.h"

using namespace engine;
using testing_support::SceneRenderTest;

// Builds three objects from template nodes alone, draws a frame and reads pixels back, so a field
// that was set but never reached the renderer would show.
TEST_F(SceneRenderTest, TemplatesBuildACameraASpriteAndAMesh) {
  auto texture = testing_support::SolidTexture(Color::red, 4, "red.png");
  auto material = Material::Create(Shader::Find("Sprout/UnlitColor"), "green.mat.json");
  material->setColor(Color::green);
  auto mesh = std::make_shared<Mesh>("quad.mesh");
  ASSERT_TRUE(mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}));
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  // Called for each asset that a template names, with the type the field wants. Sprites and meshes
  // are answered by type alone, the material must match by name too, and an empty value means not
  // found.
  AssetResolver assets = [&](const std::string& name, const TypeDesc& type) -> Value {
    // Four pixels at 4 pixels per unit make a sprite one unit wide, centred on its object.
    if (type.cppType == typeid(Sprite))
      return AssetRef::Of(Sprite::Create(texture, Rect{0, 0, 4, 4}, {0.5f, 0.5f}, 4));
    if (type.cppType == typeid(Material) && name == "green.mat.json") return AssetRef::Of(material);
    if (type.cppType == typeid(Mesh)) return AssetRef::Of(mesh);
    return {};
  };
  // The culling mask has all 32 bits set, so the mesh on layer 3 is drawn as well.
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
  ASSERT_EQ(objects.size(), 3u);
  auto* camera = objects[0]->GetComponent<Camera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->orthographic);
  EXPECT_FLOAT_EQ(camera->depth, 1);
  EXPECT_EQ(Camera::main(), camera);
  auto* sprite = objects[1]->GetComponent<SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->sortingOrder, 2);
  EXPECT_TRUE(sprite->flipX);
  // The renderer must hold the very material that the resolver returned, not a copy.
  EXPECT_EQ(objects[2]->GetComponent<MeshRenderer>()->sharedMaterial(), material);
  EXPECT_EQ(objects[2]->layer, 3);
  step();
  // 64x64 screen, 16 pixels per unit: the sprite left of the centre, the mesh right, blue behind.
  auto& screen = *device().screen();
  // The sprite's centre at x = -1 falls on pixel 32 - 16 = 16 and the mesh's centre at x = 1 on
  // pixel 48. Pixel 60 in height is 28 / 16 = 1.75 units above the centre, over the top of both,
  // so the background shows.
  EXPECT_EQ(screen.GetPixel(16, 32), Color::red);
  EXPECT_EQ(screen.GetPixel(48, 32), Color::green);
  EXPECT_EQ(screen.GetPixel(32, 60), Color::blue);
}

// Scripts and templates find members by name, so a renamed or dropped registration would fail here
// by name instead of somewhere in a script.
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
    bool found = false;
    // A name may be registered as a field or as a method, and either counts. The search stays
    // within the named class's entry, so members of the base renderer are asked for under
    // Engine.Renderer.
    for (const auto& f : info->fields) found |= f.name == c.member;
    for (const auto& m : info->methods) found |= m.name == c.member;
    EXPECT_TRUE(found);
  }
}

TEST_F(SceneRenderTest, ScriptsEditMeshListsCastCameraRaysAndMultiplyMatrices) {
  auto* object = SceneObject::Create("camera");
  object->transform()->localPosition = {0, 0, -10};
  auto* camera = object->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 2;
  // Its own registry: other tests of this executable add classes to the global one.
  Registry registry;
  // The types must be in the registry before BindAll hands it to the Lua state.
  RegisterEngineTypes(registry);  // with the render types
  luabind::RegisterLuaBindTypes(registry);
  luabind::LuaState lua;
  lua.BindAll(registry);
  lua.Start();
  // Turns an expression into its first result, or an empty value if the script returned nothing,
  // which the number check below then reports.
  auto eval = [&](const std::string& expression) {
    auto out = lua.DoString("return " + expression);
    return out.empty() ? Value() : out[0];
  };
  // Lua lists count from 1, but the numbers inside the triangle list are vertex indices and count
  // from 0.
  lua.DoString(R"(
    mesh = Engine.Mesh.New()
    mesh.vertices = {Vector3.New(0, 0, 0), Vector3.New(0, 1, 0), Vector3.New(1, 1, 0)}
    mesh.uv = {Vector2.New(0, 0), Vector2.New(0, 1), Vector2.New(1, 1)}
    mesh.colors = {Color.New(2, 0, 0, 1), Color.New(0, 1, 0, 1), Color.New(0, 0, 1, 1)}
    mesh.triangles = {0, 1, 2}
    mesh:RecalculateNormals()
    ray = Engine.Camera.main:ScreenPointToRay(Vector3.New(48, 32, 0))
  )");
  struct Case {
    const char* expression;
    double expected;
  };
  // The red of 2 must come back unclamped. The normal follows from the winding: (0, 1, 0) cross
  // (1, 1, 0) is (0, 0, -1). The ray starts 0.3 in front of the camera at z = -10, so at -9.7, and
  // two units along it is -7.7.
  for (const Case& c :
       {Case{"#mesh.vertices", 3}, Case{"mesh.vertices[3].x", 1}, Case{"mesh.uv[2].y", 1},
        Case{"mesh.colors[1].r", 2}, Case{"mesh.triangles[3]", 2}, Case{"mesh.normals[1].z", -1},
        // 64x64 pixels over 4x4 units: pixel 48 is one unit right of the centre.
        Case{"ray.origin.x", 1}, Case{"ray.origin.z", -9.7}, Case{"ray.direction.z", 1},
        Case{"ray:GetPoint(2).z", -7.7}}) {
    SCOPED_TRACE(c.expression);
    Value v = eval(c.expression);
    ASSERT_TRUE(v.isNumber()) << v.asString();
    EXPECT_NEAR(v.asNumber(), c.expected, 1e-4);
  }

  // Column-major, as Matrix4x4 stores it: a scale by 2 then a move by (1, 2, 3).
  GL::PushMatrix();
  // The matrix stack is shared by the whole process, so the test works on a pushed entry, starts
  // it from identity to know the result exactly, and pops it at the end.
  GL::LoadIdentity();
  lua.DoString("Engine.GL.MultMatrix({2, 0, 0, 0,  0, 2, 0, 0,  0, 0, 2, 0,  1, 2, 3, 1})");
  // Scaling comes first: (1, 1, 1) becomes (2, 2, 2), and the move by (1, 2, 3) gives (3, 4, 5).
  // Read as row-major, the same 16 numbers would not move the point this way.
  EXPECT_EQ(GL::modelview().MultiplyPoint({1, 1, 1}), (Vector3{3, 4, 5}));
  {
    // A list of the wrong length is logged, not raised as a script error, and the current matrix
    // stays as it was.
    LogCapture logs;
    lua.DoString("Engine.GL.MultMatrix({1, 2, 3})");
    EXPECT_TRUE(logs.contains("GL.MultMatrix: needs 16 numbers (column-major), got 3"));
    EXPECT_EQ(GL::modelview().MultiplyPoint({1, 1, 1}), (Vector3{3, 4, 5}));
  }
  GL::PopMatrix();
  lua.Dispose();
}

// An object and its own transform have different ids, so an id names one or the other, not the
// pair.
TEST_F(SceneRenderTest, InstanceIdsAreUniqueAndHideFlagsReachScripts) {
  auto* first = SceneObject::Create("first");
  auto* second = SceneObject::Create("second");
  EXPECT_NE(first->instanceID(), second->instanceID());
  EXPECT_NE(first->instanceID(), first->transform()->instanceID());
  EXPECT_EQ(first->instanceIDText(), std::to_string(first->instanceID()));
  first->hideFlags = HideFlags::HideAndDontSave;
  // Hide flags combine as bits: HideAndDontSave includes DontSave, while DontSave alone doesn't
  // hide anything in the hierarchy.
  EXPECT_TRUE(HasHideFlag(first->hideFlags, HideFlags::DontSave));
  EXPECT_FALSE(HasHideFlag(HideFlags::DontSave, HideFlags::HideInHierarchy));

  // Its own registry: other tests of this executable add classes to the global one.
  Registry registry;
  RegisterEngineTypes(registry);  // with the render types
  luabind::RegisterLuaBindTypes(registry);
  luabind::LuaState lua;
  lua.BindAll(registry);
  lua.Start();
  auto texture = Texture2D::Create(1, 1, TextureFormat::RGBA32, "t");
  lua.SetGlobal("texture", AssetRef::Of(texture));
  lua.DoString(R"(
    texture.hideFlags = Engine.HideFlags.DontSave
    mesh = Engine.Mesh.New()
    mesh.hideFlags = Engine.HideFlags.HideAndDontSave
  )");
  // The script's write must reach the texture that C++ holds, which shows that the global refers
  // to the same object.
  EXPECT_EQ(texture->hideFlags, HideFlags::DontSave);
  // The mesh was made by the script, so its flag is read back there too; at(0) throws if nothing
  // came back.
  EXPECT_EQ(lua.DoString("return mesh.hideFlags == Engine.HideFlags.HideAndDontSave").at(0), Value(true));
  lua.Dispose();
}
