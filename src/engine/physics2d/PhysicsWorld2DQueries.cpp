// The 2D world's queries: points, circles and boxes that overlap colliders, and rays that cross
// them. Each brings Box2D up to date with the scene first.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/physics/WorldMembers.h"
#include "engine/physics2d/Box2DConvert.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Depth is the z of a point query or the distance along a ray; ties go to the nearer z, the
// higher sorting layer and order, then the later collider.
struct FrontKey {
  Collider2D* collider;
  float depth;
  float z;
  // The renderer's layer id is turned into SortingLayer's value, so layers are compared by that
  // value and not by id.
  int layer;
  int order;
};

// An object without a Renderer sorts as layer 0, order 0, so at equal depth and z it goes behind a
// renderer on layer 1 and ahead of one on layer -1.
FrontKey KeyOf(Collider2D* c, float depth) {
  FrontKey k{c, depth, c->transform()->position().z, 0, 0};
  if (auto* r = c->sceneObject()->GetComponent<Renderer>()) {
    k.layer = SortingLayer::GetLayerValueFromID(r->sortingLayerID);
    k.order = r->sortingOrder;
  }
  return k;
}

// Comparisons are exact, because a tolerance would break the strict ordering that the sort needs.
// At equal depth, z -1 on layer 0 comes before z 0 on layer 5, since layers count only when z is
// equal too.
bool FrontFirst(const FrontKey& a, const FrontKey& b) {
  if (a.depth != b.depth) return a.depth < b.depth;
  if (a.z != b.z) return a.z < b.z;
  if (a.layer != b.layer) return a.layer > b.layer;
  if (a.order != b.order) return a.order > b.order;
  return a.collider->serial() > b.collider->serial();
}

}  // namespace

// The depth range includes both ends. A layer outside 0 to 31 is refused before the shift, which
// would be undefined for a 32-bit mask. Mask 5 (binary 101) lets layers 0 and 2 through.
bool PhysicsWorld2D::accepts(Collider2D* c, unsigned mask, float minDepth, float maxDepth) const {
  if (!c->inWorld_ || PhysicsMemberDeparted(c)) return false;
  int layer = c->sceneObject()->layer;
  if (layer < 0 || layer > 31 || !(mask & (1u << layer))) return false;
  float z = c->transform()->position().z;
  return z >= minDepth && z <= maxDepth;
}

// Keys are made once per collider before sorting, so the component lookup is not repeated in each
// comparison. Depth equals z here, which leaves sorting layer, order and serial to settle ties.
void PhysicsWorld2D::sortFrontFirst(std::vector<Collider2D*>& colliders) const {
  std::vector<FrontKey> keys;
  keys.reserve(colliders.size());
  for (Collider2D* c : colliders) keys.push_back(KeyOf(c, c->transform()->position().z));
  std::stable_sort(keys.begin(), keys.end(), FrontFirst);
  for (std::size_t i = 0; i < keys.size(); ++i) colliders[i] = keys[i].collider;
}

namespace {

// Fixtures whose box overlaps `box`, each collider once, tested by `hit`.
template <class Test>
std::vector<Collider2D*> Query(b2World& world, const b2AABB& box, Test hit) {
  struct Callback : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
      found.push_back(f);
      // Returning true keeps the search going, so every fixture whose box overlaps is gathered
      // before the exact tests run.
      return true;
    }
  } callback;
  world.QueryAABB(&callback, box);
  std::vector<Collider2D*> out;
  for (b2Fixture* f : callback.found) {
    Collider2D* c = ColliderOf(f);
    // One matching fixture is enough for its collider. A concave polygon may own several, and once
    // it is listed its other pieces skip the exact test.
    if (std::find(out.begin(), out.end(), c) == out.end() && hit(f)) out.push_back(c);
  }
  return out;
}

// `shape` is already given in world coordinates, so it takes the identity transform while the
// fixture takes its body's. A chain has one child per edge, hence the loop.
bool Overlaps(const b2Shape& shape, b2Fixture* f) {
  b2Transform identity;
  identity.SetIdentity();
  for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
    if (b2TestOverlap(&shape, 0, f->GetShape(), child, identity, f->GetBody()->GetTransform())) return true;
  return false;
}

}  // namespace

std::vector<Collider2D*> PhysicsWorld2D::OverlapPoint(Vector2 point, unsigned mask, float minDepth,
                                                      float maxDepth) {
  // world_ is tested only after Sync, because the world exists only while it has members. The
  // other queries keep the same order.
  Sync();
  if (!world_ || !Finite(point)) return {};
  b2Vec2 p = B2(point);
  // The small margin gives the broad phase a box with some area; TestPoint then decides on the
  // exact point.
  b2AABB box{p - b2Vec2{1e-4f, 1e-4f}, p + b2Vec2{1e-4f, 1e-4f}};
  auto out = Query(*world_, box, [&](b2Fixture* f) { return f->TestPoint(p); });
  // Query knows nothing of layers or depth, so unwanted colliders are dropped here, before the
  // sort.
  std::erase_if(out, [&](Collider2D* c) { return !accepts(c, mask, minDepth, maxDepth); });
  sortFrontFirst(out);
  return out;
}

std::vector<Collider2D*> PhysicsWorld2D::OverlapCircle(Vector2 center, float radius, unsigned mask,
                                                       float minDepth, float maxDepth) {
  Sync();
  if (!world_ || !Finite(center) || !std::isfinite(radius) || radius < 0) return {};
  b2CircleShape circle;
  circle.m_p = B2(center);
  // The floor lets a radius of 0 work as a tiny circle instead of a degenerate shape.
  circle.m_radius = std::max(radius, 1e-6f);
  b2AABB box{circle.m_p - b2Vec2{circle.m_radius, circle.m_radius},
             circle.m_p + b2Vec2{circle.m_radius, circle.m_radius}};
  auto out = Query(*world_, box, [&](b2Fixture* f) { return Overlaps(circle, f); });
  std::erase_if(out, [&](Collider2D* c) { return !accepts(c, mask, minDepth, maxDepth); });
  sortFrontFirst(out);
  return out;
}

std::vector<Collider2D*> PhysicsWorld2D::OverlapBox(Vector2 center, Vector2 size, float angle, unsigned mask,
                                                    float minDepth, float maxDepth) {
  Sync();
  if (!world_ || !Finite(center) || !Finite(size) || !std::isfinite(angle)) return {};
  // A negative size counts as its absolute value, and the floor keeps a flat or empty box a valid
  // polygon.
  float hx = std::max(std::abs(size.x) * 0.5f, 1e-4f), hy = std::max(std::abs(size.y) * 0.5f, 1e-4f);
  b2PolygonShape rect;
  rect.SetAsBox(hx, hy, B2(center), angle / kDegreesPerRadian);
  // Half the diagonal bounds the rectangle at any angle: a 6 by 8 box has half sides 3 and 4, so
  // the reach is 5.
  float reach = std::sqrt(hx * hx + hy * hy);
  b2AABB box{B2(center) - b2Vec2{reach, reach}, B2(center) + b2Vec2{reach, reach}};
  auto out = Query(*world_, box, [&](b2Fixture* f) { return Overlaps(rect, f); });
  std::erase_if(out, [&](Collider2D* c) { return !accepts(c, mask, minDepth, maxDepth); });
  sortFrontFirst(out);
  return out;
}

std::vector<RaycastHit2D> PhysicsWorld2D::Raycast(Vector2 origin, Vector2 direction, float distance,
                                                  unsigned mask, float minDepth, float maxDepth) {
  Sync();
  if (!world_ || !Finite(origin) || !Finite(direction) || std::isnan(distance) || distance < 0) return {};
  // A unit direction makes the cast length a world distance. A zero direction stays zero and can
  // only yield the colliders at the origin.
  float length = direction.magnitude();
  Vector2 dir = length > 0 ? Vector2{direction.x / length, direction.y / length} : Vector2{};
  std::vector<RaycastHit2D> hits;
  // Colliders holding the origin are hit where the ray starts, front-most first.
  for (Collider2D* c : OverlapPoint(origin, mask, minDepth, maxDepth)) {
    RaycastHit2D h;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.point = origin;
    // No surface is crossed at the origin, so the normal simply faces back along the ray; distance
    // and fraction keep their default of 0.
    h.normal = Vector2{-dir.x, -dir.y};
    hits.push_back(h);
  }
  // Box2D cannot cast a ray of zero length, so only the hits at the origin are returned.
  if (distance == 0 || length == 0) return hits;

  float castLength = distance;
  if (!std::isfinite(castLength)) {
    // An unlimited ray ends beyond everything in the world.
    b2AABB all{{origin.x, origin.y}, {origin.x, origin.y}};
    for (Collider2D* c : colliders_)
      for (b2Fixture* f : c->fixtures_) all.Combine(f->GetAABB(0));
    b2Vec2 extent = all.upperBound - all.lowerBound;
    castLength = extent.Length() + 1;
  }
  struct Callback : b2RayCastCallback {
    std::vector<std::pair<b2Fixture*, std::pair<b2Vec2, b2Vec2>>> found;
    std::vector<float> fractions;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
      found.push_back({f, {p, n}});
      fractions.push_back(fraction);
      // Returning 1 leaves the ray unclipped, so farther fixtures are reported too. They arrive in
      // no useful order, which is why hits are reduced and sorted below.
      return 1;
    }
  } callback;
  b2Vec2 from = B2(origin);
  world_->RayCast(&callback, from, from + castLength * B2(dir));
  std::vector<std::pair<FrontKey, RaycastHit2D>> far;
  for (std::size_t i = 0; i < callback.found.size(); ++i) {
    Collider2D* c = ColliderOf(callback.found[i].first);
    if (!accepts(c, mask, minDepth, maxDepth)) continue;
    // A collider already hit at the origin is left out, even if the ray goes on to cross another
    // of its pieces.
    if (std::any_of(hits.begin(), hits.end(), [&](const RaycastHit2D& h) { return h.collider.get() == c; }))
      continue;
    // Box2D's fraction is relative to the cast length: 0.25 of a cast of 8 is a distance of 2.
    float d = callback.fractions[i] * castLength;
    auto same = std::find_if(far.begin(), far.end(), [&](auto& e) { return e.second.collider.get() == c; });
    // Each collider keeps its nearest hit only. If its pieces are crossed at 5 and then reported
    // at 2, the hit at 2 replaces the first.
    if (same != far.end() && same->second.distance <= d) continue;
    RaycastHit2D h;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.point = V2(callback.found[i].second.first);
    h.normal = V2(callback.found[i].second.second);
    h.distance = d;
    h.fraction = std::isfinite(distance) ? d / distance : 0.0f;
    if (same != far.end())
      same->second = h;
    else
      far.push_back({KeyOf(c, d), h});
  }
  // A nearer piece replaces the hit but not its key, so the depth is refreshed before sorting.
  for (auto& e : far) e.first.depth = e.second.distance;
  std::stable_sort(far.begin(), far.end(), [](auto& x, auto& y) { return FrontFirst(x.first, y.first); });
  // These follow the origin hits, whose distance is 0, so the whole list stays nearest first.
  for (auto& e : far) hits.push_back(e.second);
  return hits;
}

// Finds where the 3D ray meets the z plane of each collider and tests that point against its
// fixtures. It walks all colliders, since Box2D's tree knows nothing of z.
std::vector<RaycastHit2D> PhysicsWorld2D::RayIntersection(const Ray& ray, float distance, unsigned mask) {
  Sync();
  if (!world_ || !Finite(ray.origin) || !Finite(ray.direction) || std::isnan(distance) || distance < 0)
    return {};
  std::vector<std::pair<FrontKey, RaycastHit2D>> found;
  for (Collider2D* c : colliders_) {
    if (!accepts(c, mask, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()))
      continue;
    float z = c->transform()->position().z;
    float t;
    // A ray parallel to the planes would divide by zero. It counts only if it starts in the
    // collider's plane, and then only its origin is tested.
    if (std::abs(ray.direction.z) < 1e-9f) {
      if (std::abs(ray.origin.z - z) > 1e-6f) continue;
      t = 0;
    } else {
      // A ray from z -10 with direction z 1 meets a collider at z 0 at t = 10. A negative t lies
      // behind the origin and is refused below.
      t = (z - ray.origin.z) / ray.direction.z;
    }
    if (t < 0 || t > distance) continue;
    Vector3 p = ray.GetPoint(t);
    bool inside = std::any_of(c->fixtures_.begin(), c->fixtures_.end(), [&](b2Fixture* f) {
      return f->TestPoint({p.x, p.y});
    });
    if (!inside) continue;
    RaycastHit2D h;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.point = {p.x, p.y};
    h.distance = t;
    // The check for a distance above 0 avoids dividing 0 by 0 when the ray has no length.
    h.fraction = std::isfinite(distance) && distance > 0 ? t / distance : 0.0f;
    found.push_back({KeyOf(c, t), h});
  }
  std::stable_sort(found.begin(), found.end(), [](auto& x, auto& y) { return FrontFirst(x.first, y.first); });
  std::vector<RaycastHit2D> out;
  for (auto& e : found) out.push_back(e.second);
  return out;
}

}  // namespace engine
