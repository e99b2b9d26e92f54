/*
 * Builds scene objects around their one transform, attaches components, passes active state down
 * the hierarchy and routes destruction to the runtime. It also holds the root lists of Scene,
 * where each root remembers its slot so that removal needs no search. An object's effective active
 * state combines its own flag with its parent's effective state, and a change runs through its
 * components before its children. Component hooks and message receivers can change the object
 * while it is being walked, so those loops use indexes, copies or handles.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <functional>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/FrameTask.h"

namespace engine {
SceneObject::SceneObject(std::string name) { setName(std::move(name)); }

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, TransformKind kind) {
  Runtime& engine = Runtime::Require();
  auto* object = new SceneObject(std::move(name));
  std::unique_ptr<Transform> transform;
  if (kind == TransformKind::Rect) transform = std::make_unique<RectTransform>();
  else transform = std::make_unique<Transform>();
  object->transform_ = transform.get();
  transform->owner_ = object;
  // The transform bypasses attach, so it is never registered with the runtime and is marked awake
  // by hand. It becomes the first component.
  transform->awake_ = true;
  object->components_.push_back(std::move(transform));
  Scene* scene = engine.scenes().activeScene();
  object->scene_ = scene;
  scene->addRoot(object);
  return object;
}

// Compacts first, so callers see no null slots. The returned reference is to the live list; copy
// it before adding or removing roots during a walk.
const std::vector<SceneObject*>& Scene::rootObjects() const {
  compact();
  return roots_;
}

void Scene::addRoot(SceneObject* root) {
  root->rootSlot_ = roots_.size();
  roots_.push_back(root);
}

void Scene::removeRoot(SceneObject* root) {
  std::size_t slot = root->rootSlot_;
  // The stored slot is used only if it really holds this root. Otherwise the list is searched, and
  // a root that is not in it is left alone, so removing twice does no harm.
  if (slot >= roots_.size() || roots_[slot] != root) {
    compact();
    slot = static_cast<std::size_t>(std::find(roots_.begin(), roots_.end(), root) - roots_.begin());
    if (slot == roots_.size()) return;
  }
  // Keeps the other roots' slots valid: removing B from A, B, C leaves A, null, C, with C still at
  // slot 2.
  roots_[slot] = nullptr;
  root->rootSlot_ = static_cast<std::size_t>(-1);
  ++removedRoots_;
}

void Scene::compact() const {
  if (removedRoots_ == 0) return;
  std::size_t out = 0;
  for (SceneObject* r : roots_) {
    if (!r) continue;
    r->rootSlot_ = out;
    // Packing in place works because out never passes the slot being read. A, null, C becomes A,
    // C, and C's slot changes from 2 to 1.
    roots_[out++] = r;
  }
  roots_.resize(out);
  removedRoots_ = 0;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
  // A transform passed in is never attached: it is dropped on return along with its field values.
  // Callers must go on with the returned pointer.
  if (auto* t = dynamic_cast<Transform*>(component.get())) {
    if (t->asRect() && !transform_->asRect()) return ReplaceTransformWithRect();
    return transform_;
  }
  Component* raw = component.get();
  attach(std::move(component));
  return raw;
}

// Moves the local values, parent link and children to a new RectTransform, which takes over the
// old one's place in the component list. The old transform is freed here, so earlier pointers to
// it become invalid.
RectTransform* SceneObject::ReplaceTransformWithRect() {
  auto rect = std::make_unique<RectTransform>();
  Transform* old = transform_;
  rect->localPosition = old->localPosition;
  rect->localRotation = old->localRotation;
  rect->localScale = old->localScale;
  rect->owner_ = this;
  rect->awake_ = true;
  rect->parent_ = old->parent_;
  if (old->parent_) {
    auto& siblings = old->parent_->children_;
    // Replaced in place, so the object keeps its position among its siblings.
    std::replace(siblings.begin(), siblings.end(), old, static_cast<Transform*>(rect.get()));
  }
  rect->children_ = std::move(old->children_);
  for (Transform* child : rect->children_) child->parent_ = rect.get();
  // The old transform lets go of its links before it is freed, as those nodes now belong to the
  // new one.
  old->parent_ = nullptr;
  old->children_.clear();
  RectTransform* raw = rect.get();
  transform_ = raw;
  for (auto& c : components_)
    if (c.get() == old) c = std::move(rect);
  return raw;
}

void SceneObject::attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->owner_ = this;
  components_.push_back(std::move(component));
  Runtime& engine = Runtime::Require();
  // The owner, the component list and the registration are all in place before the next call,
  // because hooks run there may already use them.
  engine.RegisterComponent(c);
  c->refreshEnabledState();  // creation and enable hooks run now when the object is active
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActiveInHierarchy();
}

void SceneObject::refreshActiveInHierarchy() {
  Transform* parent = transform_->parent();
  bool now = activeSelf_ && (!parent || parent->sceneObject()->activeInHierarchy_);
  // Children depend only on this object's effective state, so if that is unchanged the walk ends
  // here. Activating a child under an inactive parent sets its own flag and runs no hooks.
  if (now == activeInHierarchy_) return;
  // Set before the hooks run, so they read the new state.
  activeInHierarchy_ = now;
  // The size is read again on each pass and no iterator is held, because a hook may add components
  // and make the vector reallocate.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c == transform_) continue;
    c->refreshEnabledState();
    if (!now) c->StopAllTasks();
  }
  // A copy, so hooks that reparent children do not disturb this loop.
  auto children = transform_->children();
  for (Transform* child : children) child->sceneObject()->refreshActiveInHierarchy();
}

// Updates the stored scene of the object and all its descendants. Root lists are not touched; the
// caller keeps those in step.
void SceneObject::setScene(Scene* scene) {
  scene_ = scene;
  for (Transform* child : transform_->children()) child->sceneObject()->setScene(scene);
}

Component* SceneObject::GetComponentByTypeName(const std::string& typeName) const {
  for (auto& c : components_)
    if (!c->destroyRequested() && c->typeName() == typeName) return c.get();
  return nullptr;
}

int SceneObject::SendMessage(const std::string& name, const Value& arg) {
  int handled = 0;
  Handle<SceneObject> self(this);
  // Receivers may add or destroy components; walk by handle so a removed one is skipped. Most
  // objects have a few components, so their handles stay on the stack.
  constexpr std::size_t kOnStack = 8;
  Handle<Component> few[kOnStack];
  std::vector<Handle<Component>> many;
  // Fixed before the first call, so components added by a receiver do not get this message. Eight
  // components still fit on the stack; a ninth moves all the handles to the vector.
  const std::size_t count = components_.size();
  Handle<Component>* receivers = few;
  if (count > kOnStack) {
    many.resize(count);
    receivers = many.data();
  }
  for (std::size_t i = 0; i < count; ++i) receivers[i] = components_[i].get();
  for (std::size_t i = 0; i < count; ++i) {
    // A receiver may end the object itself; the rest are then skipped and the count so far is
    // returned.
    if (!self) break;
    if (Component* c = receivers[i].get(); c && c->ReceiveMessage(name, arg)) ++handled;
  }
  return handled;
}

SceneObject* SceneObject::Find(const std::string& nameOrPath) {
  Runtime& engine = Runtime::Require();
  std::string first = nameOrPath;
  std::string rest;
  // A leading slash is only stripped: "/A/B/C" and "A/B/C" both give first "A" and rest "B/C".
  bool rooted = !nameOrPath.empty() && nameOrPath[0] == '/';
  std::string path = rooted ? nameOrPath.substr(1) : nameOrPath;
  auto slash = path.find('/');
  if (slash != std::string::npos) {
    first = path.substr(0, slash);
    rest = path.substr(slash + 1);
  } else {
    first = path;
  }
  std::vector<Scene*> scenes;
  for (auto& s : engine.scenes().loadedScenes()) scenes.push_back(s.get());
  scenes.push_back(engine.scenes().keepScene());

  // A bare name matches any active object in depth-first order; a path starts at a root.
  std::function<SceneObject*(Transform*)> search = [&](Transform* t) -> SceneObject* {
    SceneObject* o = t->sceneObject();
    // Nothing below an inactive object can be active, so the whole branch is skipped.
    if (!o->activeInHierarchy()) return nullptr;
    if (o->name() == first) return o;
    for (Transform* child : t->children())
      if (auto* found = search(child)) return found;
    return nullptr;
  };
  for (Scene* scene : scenes) {
    for (SceneObject* root : scene->rootObjects()) {
      if (rest.empty()) {
        if (auto* found = search(root->transform())) return found;
      } else if (root->name() == first && root->activeInHierarchy()) {
        // If the path fails under this root or ends at an inactive object, the search goes on to
        // later roots of the same name.
        Transform* t = root->transform()->Find(rest);
        if (t && t->sceneObject()->activeInHierarchy()) return t->sceneObject();
      }
    }
  }
  return nullptr;
}

void Destroy(SceneObject* object) {
  if (!object) return;
  // Only a request: the object still exists when this returns. Without a current runtime nothing
  // happens.
  if (Runtime* engine = Runtime::Current()) engine->RequestDestroy(object);
}

void Destroy(Component* component) {
  if (!component) return;
  // Every object relies on its transform_ pointer, so the transform cannot go separately.
  if (dynamic_cast<Transform*>(component)) {
    Log::Error("Destroying a transform is not allowed; destroy its scene object instead");
    return;
  }
  if (Runtime* engine = Runtime::Current()) engine->RequestDestroy(component);
}

namespace {

// The handle is copied into the coroutine, so it stays valid through the wait. If the object has
// gone by then it yields null, which Destroy ignores.
FrameTask<> destroyAfter(Handle<SceneObject> target, double seconds) {
  co_await WaitSeconds(seconds);
  Destroy(target.get());
}

}  // namespace

void Destroy(SceneObject* object, float seconds) {
  if (!object) return;
  // Written as a negation so that NaN also takes the plain path instead of starting a wait.
  if (!(seconds > 0)) {
    Destroy(object);
    return;
  }
  if (Runtime* engine = Runtime::Current()) engine->tasks().Start(destroyAfter(Handle<SceneObject>(object), seconds), nullptr);
}

// Runs the destruction inside this call, so the caller must not use the pointer afterwards.
void DestroyImmediate(SceneObject* object) {
  if (Runtime* engine = Runtime::Current(); engine && object) engine->DestroyNow(object);
}

void DestroyImmediate(Component* component) {
  if (!component) return;
  if (dynamic_cast<Transform*>(component)) {
    Log::Error("Destroying a transform is not allowed; destroy its scene object instead");
    return;
  }
  if (Runtime* engine = Runtime::Current()) engine->DestroyNow(component);
}

void KeepAcrossScenes(SceneObject* object) {
  if (!object) return;
  Runtime& engine = Runtime::Require();
  // Scenes list only roots, so for a child the whole tree it belongs to is moved, after a warning.
  Transform* root = object->transform()->root();
  if (root != object->transform()) {
    Log::Warning("KeepAcrossScenes only works for root objects; keeping its root instead");
  }
  engine.scenes().MoveToKeepScene(root->sceneObject());
}

}  // namespace engine
