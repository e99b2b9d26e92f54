/*
 * Cuts an object's mesh along world planes and replaces the object with one sibling per piece.
 * Shatter first brings the planes into the object's local space, so the cut runs on the
 * untransformed mesh and makePiece can give each piece the original's local transform as it is.
 * The volumes of the pieces then decide how a body's mass is divided.
 */
#include "play/ShatterTool.h"

#include <cmath>

#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/reflect/Convert.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "play/MeshCutter.h"

namespace sprout {

using engine::Plane;
using engine::SceneObject;
using engine::Vector3;

namespace {

// The plane in the object's space: a point maps by the inverse transform, the normal by the
// transpose of the forward one (which keeps it perpendicular under non-uniform scale).
Plane toLocal(const engine::Transform& t, const Plane& world) {
  // For a unit normal, normal * -distance is the plane's point nearest the origin: normal (0, 1,
  // 0) with distance -2 gives (0, 2, 0).
  const Vector3 point = t.InverseTransformPoint(world.normal * -world.distance);
  const engine::Matrix4x4 m = t.localToWorldMatrix();
  // Each component is the world normal dotted with the image of one local axis. Under a scale of
  // (2, 1, 1) the normal (0.6, 0.8, 0) becomes (1.2, 0.8, 0), so the result need not have unit
  // length.
  const Vector3 normal{Vector3::Dot(world.normal, m.MultiplyVector({1, 0, 0})),
                       Vector3::Dot(world.normal, m.MultiplyVector({0, 1, 0})),
                       Vector3::Dot(world.normal, m.MultiplyVector({0, 0, 1}))};
  return Plane::FromNormalPoint(normal, point);
}

engine::Value planeList(const std::vector<Plane>& planes) {
  engine::ValueList out;
  for (const Plane& p : planes) out.push_back(engine::ToValue(std::make_shared<Plane>(p)));
  return out;
}

// The share is the piece's fraction of the original's mass, from 0 to 1 for a clean division; only
// the body uses it.
SceneObject* makePiece(const SceneObject& original, const MeshPiece& piece, int index, double share) {
  const engine::Transform& from = *original.transform();
  auto* object = SceneObject::Create(original.name() + " piece " + std::to_string(index));
  object->layer = original.layer;
  // The parent is set before the local values, which are meant relative to the same parent as the
  // original's.
  object->transform()->SetParent(from.parent(), false);
  object->transform()->localPosition = from.localPosition;
  object->transform()->localRotation = from.localRotation;
  object->transform()->localScale = from.localScale;
  auto mesh = MeshCutter::ToMesh(piece, object->name());
  object->AddComponent<engine::MeshFilter>()->setMesh(mesh);
  auto* renderer = object->AddComponent<engine::MeshRenderer>();
  if (auto* source = original.GetComponent<engine::Renderer>()) renderer->setSharedMaterials(source->sharedMaterials());
  if (original.GetComponent<engine::Collider>()) {
    auto* box = object->AddComponent<engine::BoxCollider>();
    // Mesh bounds are in local space, as the box's centre and size are, so no scale is applied
    // here.
    box->setCenter(mesh->bounds().center);
    box->setSize(mesh->bounds().size());
  }
  if (auto* body = original.GetComponent<engine::Rigidbody>()) {
    auto* copy = object->AddComponent<engine::Rigidbody>();
    copy->setMass(static_cast<float>(body->mass() * share));
    copy->setDrag(body->drag());
    copy->setAngularDrag(body->angularDrag());
    copy->setUseGravity(body->useGravity());
    copy->setIsKinematic(body->isKinematic());
    copy->setConstraints(body->constraints());
    // The pieces start with the original's velocity, so a moving object does not stop dead when it
    // breaks.
    copy->setVelocity(body->velocity());
  }
  return object;
}

}  // namespace

std::vector<SceneObject*> ShatterTool::Shatter(const std::vector<Plane>& worldPlanes) {
  SceneObject* object = sceneObject();
  // The message goes out before the mesh filter is looked up, so a mesh that a listener puts in
  // place now is the one that gets cut.
  object->SendMessage("PreSplit", planeList(worldPlanes));
  auto* filter = object->GetComponent<engine::MeshFilter>();
  std::vector<SceneObject*> made;
  if (!filter || !filter->sharedMesh) {
    // Without a mesh the object stays alive, and listeners still get the closing message, with an
    // empty list.
    object->SendMessage("PostSplit", engine::ValueList{});
    return made;
  }
  std::vector<Plane> local;
  for (const Plane& p : worldPlanes) local.push_back(toLocal(*object->transform(), p));
  const MeshPiece whole = MeshCutter::FromMesh(*filter->sharedMesh);
  const std::vector<MeshPiece> pieces = MeshCutter::Cut(whole, local);
  const double volume = std::abs(MeshCutter::SignedVolume(whole));
  for (size_t i = 0; i < pieces.size(); ++i) {
    // A piece of volume 2 from a whole of 8 gets 0.25 of the mass. A mesh with no volume, such as
    // a flat sheet, would divide by zero, so its pieces share equally: four get 0.25 each.
    const double share = volume > 0 ? std::abs(MeshCutter::SignedVolume(pieces[i])) / volume
                                    : 1.0 / static_cast<double>(pieces.size());
    made.push_back(makePiece(*object, pieces[i], static_cast<int>(i), share));
  }
  engine::ValueList objects;
  for (auto* m : made) objects.push_back(engine::ToValue(m));
  // Listeners are told while the original still exists; destroying it comes last.
  object->SendMessage("PostSplit", objects);
  engine::Destroy(object);
  return made;
}

}  // namespace sprout
