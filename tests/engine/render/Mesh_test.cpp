/*
 * Checks the rules a mesh keeps about its data, with no graphics device involved: how many
 * vertices it takes, how normals and bounds follow from the geometry, how JSON becomes a mesh or
 * an error, and how a range of an array is overwritten in place. The setters and range writes
 * report refusal twice, as a false return and as a logged message, so a LogCapture has to exist
 * before the call that fails. FromJson instead carries its message in the result it returns.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "support/LogCapture.h"

using namespace engine;

TEST(Mesh, NormalsBoundsAndLimits) {
  Mesh mesh("tri");
  // Clockwise as seen from -Z (the camera's side): the normal points back at the camera.
  ASSERT_TRUE(mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}));
  mesh.SetTriangles({0, 1, 2});
  // The cross product of the edges, (0,1,0) x (1,0,0), is (0,0,-1), so swapping two of the indices
  // would flip the normal. There is one normal per vertex, not per triangle.
  mesh.RecalculateNormals();
  ASSERT_EQ(mesh.normals().size(), 3u);
  EXPECT_EQ(mesh.normals()[0], (Vector3{0, 0, -1}));
  EXPECT_EQ(mesh.bounds().max(), (Vector3{1, 1, 0}));
  // Until here the bounds followed from the geometry; an explicit box replaces them even though it
  // does not fit the triangle.
  mesh.setBounds(Bounds{{0, 0, 0}, {5, 5, 5}});
  EXPECT_EQ(mesh.bounds().extents, (Vector3{5, 5, 5}));
  EXPECT_TRUE(mesh.Validate());

  LogCapture log;
  // One past the limit: 65532 + 1 = 65533. The refused call must leave the old three vertices
  // alone, and after pop_back the count equals the limit, which is still accepted.
  std::vector<Vector3> many(Mesh::kMaxVertices + 1);
  EXPECT_FALSE(mesh.SetVertices(many));
  EXPECT_EQ(mesh.vertices().size(), 3u);
  EXPECT_TRUE(log.containsAt(LogLevel::Error, "65533 vertices is more than 65532"));
  many.pop_back();
  EXPECT_TRUE(mesh.SetVertices(many));

  Mesh colours("colours");
  ASSERT_TRUE(colours.SetVertices({{0, 0, 0}}));
  colours.SetColors({{2.5f, 0, 0, 1}});
  EXPECT_FLOAT_EQ(colours.colors()[0].r, 2.5f);  // float colours are not clamped
  colours.SetColors32({{255, 128, 0, 255}});
  EXPECT_NEAR(colours.colors()[0].g, 128 / 255.0f, 1e-6);
}

TEST(Mesh, BadGeometryNamesTheMeshAndTheProblem) {
  struct Case {
    const char* name;
    const char* json;
    const char* message;
  };
  // Each text breaks one rule. In the first, three vertices allow indices 0 to 2, so 3 is the
  // smallest index that must be refused.
  const Case cases[] = {
      {"index past the vertices", R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 3]})",
       "submesh 0 indexes vertex 3 of 3"},
      {"not triangles", R"({"vertices": [[0,0,0],[1,0,0]], "triangles": [0, 1]})", "not a multiple of 3"},
      {"uv count", R"({"vertices": [[0,0,0]], "uv": [[0,0],[1,1]], "triangles": []})", "uv, colour or normal count"},
      {"short vertex", R"({"vertices": [[0,0]], "triangles": []})", "every \"vertices\" entry needs 3 numbers"},
      {"not an object", R"([1, 2])", "not a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = Mesh::FromJson("bad.mesh.json", c.json);
    ASSERT_FALSE(mesh);
    EXPECT_NE(mesh.error().find("Mesh 'bad.mesh.json'"), std::string::npos) << mesh.error();
    EXPECT_NE(mesh.error().find(c.message), std::string::npos) << mesh.error();
  }
  auto good = Mesh::FromJson("two.mesh.json", R"({"vertices": [[0,0,0],[0,1,0],[1,0,0],[1,1,0]],
    "submeshes": [[0, 1, 2], [1, 3, 2]]})");
  ASSERT_TRUE(good) << good.error();
  EXPECT_EQ((*good)->subMeshCount(), 2);
  EXPECT_EQ((*good)->GetTriangles(1), (std::vector<int>{1, 3, 2}));
  // The JSON gives no normals, so loading has to produce one for each of the four vertices.
  EXPECT_EQ((*good)->normals().size(), 4u);
}

TEST(Mesh, WritesInPlaceTouchOnlyTheirRangeAndRefuseToPassTheEnd) {
  Mesh mesh("quad");
  ASSERT_TRUE(mesh.SetVertices({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}));
  mesh.SetUVs({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
  mesh.SetColors({Color::white, Color::white, Color::white, Color::white});
  const Vector3* storage = mesh.vertices().data();
  const std::uint64_t before = mesh.version();
  const Vector3 two[] = {{9, 9, 9}, {8, 8, 8}};
  ASSERT_TRUE(mesh.WriteVertices(1, two));
  EXPECT_EQ(mesh.vertices().data(), storage);  // no reallocation
  EXPECT_EQ(mesh.vertices()[0], (Vector3{0, 0, 0}));
  EXPECT_EQ(mesh.vertices()[1], (Vector3{9, 9, 9}));
  EXPECT_EQ(mesh.vertices()[2], (Vector3{8, 8, 8}));
  EXPECT_EQ(mesh.vertices()[3], (Vector3{3, 3, 3}));  // the entry after the range is untouched
  EXPECT_GT(mesh.version(), before);
  const Vector2 uv[] = {{7, 7}};
  ASSERT_TRUE(mesh.WriteUVs(3, uv));
  EXPECT_EQ(mesh.uv()[3], (Vector2{7, 7}));
  EXPECT_EQ(mesh.uv()[2], (Vector2{2, 2}));
  const Color red[] = {Color::red};
  ASSERT_TRUE(mesh.WriteColors(0, red));
  EXPECT_EQ(mesh.colors()[0], Color::red);
  EXPECT_EQ(mesh.colors()[1], Color::white);

  LogCapture logs;
  EXPECT_FALSE(mesh.WriteVertices(3, two));  // would pass the end by one
  EXPECT_FALSE(mesh.WriteUVs(5, uv));
  // A refused write is all or nothing: entry 3 was within range for the first of the two vertices,
  // yet it keeps its old value, because 3 + 2 = 5 is more than 4.
  EXPECT_EQ(mesh.vertices()[3], (Vector3{3, 3, 3}));
  EXPECT_TRUE(logs.contains("Mesh 'quad': writing 2 vertices from 3 passes the end (4)"));
}
