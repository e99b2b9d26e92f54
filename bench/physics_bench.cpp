// Physics costs against the raw libraries in the same run:
//   1,000 dynamic 2D bodies falling into a pile: one fixed step of the 2D world (transform sync,
//     stepping, write-back, event dispatch to the bodies that listen)  vs  b2World::Step of the same
//     bodies; both run the same 300 steps from the same start
//   100,000 ray casts against a 10,000-triangle mesh collider returning the texture coordinate:
//     Physics::Raycast  vs  btCollisionWorld::rayTest with a closest-hit callback plus the same uv
//     interpolation
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "app/Registration.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Collision2DCallbacks.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/MeshCollider.h"
#include "engine/physics3d/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {

using namespace engine;

constexpr int kBodies = 1000;
// Also the fixed iteration count of both pile benchmarks. At kDt this is 300 * 0.02 = 6 simulated
// seconds.
constexpr int kSteps = 300;
constexpr float kDt = 0.02f;

// Start of body i: a loose grid above the ground, alternating boxes and circles.
b2Vec2 Start(int i) { return {(i % 25) * 0.8f - 10.0f + (i / 25 % 2) * 0.3f, 1.0f + (i / 25) * 0.9f}; }
bool IsBox(int i) { return i % 2 == 0; }

// The handlers do next to nothing, so the listening bodies add the cost of event dispatch rather
// than of handling.
class Listener : public Component, public Collision2DCallbacks {
 public:
  int enters = 0;
  void OnCollisionEnter2D(Collision2D&) override { ++enters; }
  void OnCollisionStay2D(Collision2D&) override {}
};

void BM_Pile2D_Engine(benchmark::State& state) {
  Log::SetConsole(false);
  app::RegisterAllTypes();
  Engine engine(std::make_unique<ManualClock>());
  auto* ground = SceneObject::Create("Ground");
  // The box is 1 high and centred at -0.5, so its top lies at y = 0. setSize takes full sizes,
  // whereas SetAsBox in the raw version takes half of them, 30 and 0.5.
  ground->transform()->localPosition = {0, -0.5f, 0};
  ground->AddComponent<BoxCollider2D>()->setSize({60, 1});
  for (int i = 0; i < kBodies; ++i) {
    auto* so = SceneObject::Create("Body");
    // Rows hold 25 bodies and every other row is shifted by 0.3. Body 26 is the second of row 1: x
    // = 0.8 - 10 + 0.3 = -8.9 and y = 1.9.
    b2Vec2 p = Start(i);
    so->transform()->localPosition = {p.x, p.y, 0};
    so->AddComponent<Rigidbody2D>()->setMass(1);
    if (IsBox(i))
      so->AddComponent<BoxCollider2D>()->setSize({0.5f, 0.5f});
    else
      so->AddComponent<CircleCollider2D>()->setRadius(0.25f);
    // Multiples of 10 are even, so the 100 listeners are all boxes.
    if (i % 10 == 0) so->AddComponent<Listener>();  // a tenth of the bodies listen
  }
  PhysicsWorld2D& world = PhysicsWorld2D::Get();
  // Called once before the loop, so the first synchronisation with the new objects is not part of
  // the first timed step.
  world.Sync();
  for (auto _ : state) world.Step(kDt);
}
// Each iteration moves the pile on, and a step costs more or less depending on how far it has
// fallen. A count chosen by the library could let the two sides average over different stretches
// of the fall.
BENCHMARK(BM_Pile2D_Engine)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

void BM_Pile2D_RawBox2D(benchmark::State& state) {
  b2World world({0, -9.81f});
  b2BodyDef groundDef;
  groundDef.position = {0, -0.5f};
  b2PolygonShape groundShape;
  groundShape.SetAsBox(30, 0.5f);
  b2FixtureDef groundFixture;
  groundFixture.shape = &groundShape;
  groundFixture.friction = 0.4f;
  world.CreateBody(&groundDef)->CreateFixture(&groundFixture);
  // CreateFixture copies the shape, so one box and one circle serve all bodies.
  b2PolygonShape box;
  box.SetAsBox(0.25f, 0.25f);
  b2CircleShape circle;
  circle.m_radius = 0.25f;
  for (int i = 0; i < kBodies; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = Start(i);
    def.angularDamping = 0.05f;
    b2FixtureDef fixture;
    fixture.shape = IsBox(i) ? static_cast<b2Shape*>(&box) : &circle;
    fixture.friction = 0.4f;
    fixture.density = 1;  // as the engine's colliders, so that the bodies turn alike
    b2Body* body = world.CreateBody(&def);
    body->CreateFixture(&fixture);
    b2MassData mass;
    body->GetMassData(&mass);
    // Sets the mass to 1 while keeping the shape's ratio of inertia to mass. A box of 0.5 by 0.5
    // at density 1 has mass 0.25, so its inertia is multiplied by 4. This must come before the
    // mass is overwritten, or the factor would be 1.
    mass.I *= 1.0f / mass.mass;
    mass.mass = 1;
    body->SetMassData(&mass);
  }
  // 8 velocity and 3 position iterations for each step.
  for (auto _ : state) world.Step(kDt, 8, 3);
}
BENCHMARK(BM_Pile2D_RawBox2D)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

constexpr int kRays = 100000;

// A unit sphere of 50 rings by 100 segments: 10,000 triangles, uv by latitude and longitude.
std::shared_ptr<Mesh> SphereMesh() {
  // Gives 51 * 101 = 5,151 vertices. The last column repeats the first one's positions, so that u
  // can run up to 1 at the seam instead of jumping back to 0 inside a triangle.
  const int rings = 50, segments = 100;
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<int> triangles;
  for (int i = 0; i <= rings; ++i)
    for (int j = 0; j <= segments; ++j) {
      float theta = 3.14159265f * i / rings, phi = 2 * 3.14159265f * j / segments;
      vertices.push_back({std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)});
      // The first ring is the pole at y = 1 and gets v = 1; the last one gets v = 0.
      uv.push_back({static_cast<float>(j) / segments, 1 - static_cast<float>(i) / rings});
    }
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      // a is a corner of the grid cell and b the corner one ring further on. For the first cell a
      // = 0 and b = 101, giving the triangles 0, 101, 1 and 1, 101, 102. The loops stop one short
      // of the last ring and column, so a + 1 and b + 1 stay in range.
      int a = i * (segments + 1) + j, b = a + segments + 1;
      triangles.insert(triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  auto mesh = std::make_shared<Mesh>("Sphere");
  mesh->SetVertices(vertices);
  mesh->SetUVs(uv);
  mesh->SetTriangles(triangles);
  return mesh;
}

// Rays from a shell around the sphere towards points near it; about a quarter miss.
std::vector<Ray> Rays() {
  // The fixed seed gives both ray benchmarks the same rays. The draws sit in braced lists, which
  // are evaluated from left to right, so their order is fixed as well.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1, 1);
  std::vector<Ray> rays;
  rays.reserve(kRays);
  for (int i = 0; i < kRays; ++i) {
    // Origins lie at distance 4 from the centre, outside the unit sphere. The targets come from a
    // cube reaching 1.1 each way, whose corners stick out of the sphere, so some rays pass it by.
    Vector3 from = Vector3{unit(random), unit(random), unit(random)}.normalized() * 4;
    Vector3 at{unit(random) * 1.1f, unit(random) * 1.1f, unit(random) * 1.1f};
    rays.push_back(Ray::Make(from, at - from));
  }
  return rays;
}

void BM_MeshRaycast_Engine(benchmark::State& state) {
  Log::SetConsole(false);
  app::RegisterAllTypes();
  Engine engine(std::make_unique<ManualClock>());
  auto* so = SceneObject::Create("Globe");
  so->AddComponent<MeshCollider>()->setSharedMesh(SphereMesh());
  auto rays = Rays();
  for (auto _ : state) {
    float sum = 0;
    for (const Ray& ray : rays) {
      // The 10 corresponds to GetPoint(10) in the raw version, so both sides search the same
      // stretch of the ray.
      RaycastHit hit = Physics::Raycast(ray, 10);
      sum += hit.textureCoord.x;
    }
    // Makes the sum count as used, so the compiler cannot drop the texture coordinate work.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_MeshRaycast_Engine)->Unit(benchmark::kMillisecond);

// Bullet's closest-hit callback keeps the point and normal but not the triangle, which the uv
// interpolation needs.
struct ClosestTriangle : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  int triangle = -1;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Later calls report nearer hits, so the value that remains belongs to the closest one. It is
    // -1 when Bullet passes no shape information.
    triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

void BM_MeshRaycast_RawBullet(benchmark::State& state) {
  auto mesh = SphereMesh();
  std::vector<float> positions;
  for (Vector3 v : mesh->vertices()) positions.insert(positions.end(), {v.x, v.y, v.z});
  std::vector<int> indices = mesh->triangles();
  std::vector<Vector2> uv = mesh->uv();
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(indices.size() / 3);
  // Bullet keeps this pointer and the one to the vertices instead of copying the data, so indices
  // and positions must stay alive and unresized as long as the shape is in use.
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = static_cast<int>(positions.size() / 3);
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(positions.data());
  part.m_vertexStride = 3 * sizeof(float);
  btTriangleIndexVertexArray array;
  array.addIndexedMesh(part, PHY_INTEGER);
  btBvhTriangleMeshShape shape(&array, true);
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  btCollisionObject object;
  object.setCollisionShape(&shape);
  world.addCollisionObject(&object);
  // No simulation step runs in this world, so the bounding boxes are brought up to date by hand
  // before the rays are cast.
  world.updateAabbs();
  auto rays = Rays();
  auto at = [&](int i) { return Vector3{positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]}; };
  for (auto _ : state) {
    float sum = 0;
    for (const Ray& ray : rays) {
      btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
      Vector3 end = ray.GetPoint(10);
      btVector3 to(end.x, end.y, end.z);
      // A new callback for each ray, since it holds the closest fraction found so far; a used one
      // would cut off hits farther away than the last.
      ClosestTriangle hit(from, to);
      world.rayTest(from, to, hit);
      if (!hit.hasHit() || hit.triangle < 0) continue;
      // The hit point is in world space while the vertices are in the object's own space, so it is
      // taken back before the two are combined.
      btVector3 local = object.getWorldTransform().invXform(hit.m_hitPointWorld);
      int t = hit.triangle;
      int i0 = indices[3 * t], i1 = indices[3 * t + 1], i2 = indices[3 * t + 2];
      // Writes the hit as a + v * e1 + w * e2 and solves for v and w with dot products. With e1 =
      // (1, 0, 0), e2 = (0, 1, 0) and d = (0.25, 0.5, 0), det is 1, v is 0.25 and w is 0.5.
      Vector3 a = at(i0), e1 = at(i1) - a, e2 = at(i2) - a, d = Vector3{local.x(), local.y(), local.z()} - a;
      float d11 = Vector3::Dot(e1, e1), d12 = Vector3::Dot(e1, e2), d22 = Vector3::Dot(e2, e2);
      float dp1 = Vector3::Dot(d, e1), dp2 = Vector3::Dot(d, e2);
      float det = d11 * d22 - d12 * d12;
      float v = (d22 * dp1 - d12 * dp2) / det, w = (d11 * dp2 - d12 * dp1) / det;
      // The three weights add up to 1; in that example the first corner gets 1 - 0.25 - 0.5 =
      // 0.25. Just u is summed, as on the engine side.
      sum += uv[i0].x * (1 - v - w) + uv[i1].x * v + uv[i2].x * w;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_MeshRaycast_RawBullet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
