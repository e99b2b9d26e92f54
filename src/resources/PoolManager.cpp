/*
 * Moves objects between named queues and the scene: a take pops the front, a return joins the
 * back, and an empty queue is refilled from the template. Queues hold handles, which turn null
 * when a copy is destroyed elsewhere, so they are pruned before a fill or a take.
 */
#include "resources/PoolManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/reflect/SceneCopy.h"

namespace PimoPool {

engine::Handle<PoolManager> PoolManager::instance_;

void PoolManager::onCreate() { instance_ = this; }

void PoolManager::onDestroy() {
  // The copies are children of this object and go with it.
  pool.clear();
  // A manager created later may have replaced this one, and its registration must survive.
  if (instance_.get() == this) instance_ = nullptr;
}

void PoolManager::Prune(std::deque<engine::Handle<engine::Transform>>& list) const {
  std::erase_if(list, [](const engine::Handle<engine::Transform>& t) { return t.isNull(); });
}

int PoolManager::CountOf(const std::string& name) const {
  auto it = pool.find(name);
  if (it == pool.end()) return 0;
  return static_cast<int>(
      std::count_if(it->second.begin(), it->second.end(),
                    [](const engine::Handle<engine::Transform>& t) { return !t.isNull(); }));
}

void PoolManager::Init(engine::SceneObject* templateObject, int size) {
  if (templateObject) InitNamed(templateObject->name(), templateObject, size);
}

void PoolManager::InitNamed(const std::string& name, engine::SceneObject* templateObject, int size) {
  auto& list = pool[name];
  Prune(list);
  // The size is a threshold, not a target: a pool of 3 asked for 5 gains 5 and holds 8.
  if (static_cast<int>(list.size()) >= size) return;
  // Copies are made as the template is, then deactivated and named after the pool.
  for (int i = 0; i < size; ++i) {
    engine::SceneObject* copy = engine::SceneCopy::Instantiate(templateObject, transform());
    if (!copy) {
      engine::Log::Error("PoolManager>> cannot copy " + name);
      return;
    }
    copy->SetActive(false);
    copy->setName(name);
    list.emplace_back(copy->transform());
  }
}

engine::SceneObject* PoolManager::Get(engine::SceneObject* templateObject) {
  if (!templateObject) return nullptr;
  return GetNamed(templateObject->name(), templateObject);
}

engine::SceneObject* PoolManager::GetNamed(const std::string& name, engine::SceneObject* templateObject) {
  auto it = pool.find(name);
  if (it != pool.end()) Prune(it->second);
  if (it == pool.end() || it->second.empty()) {
    InitNamed(name, templateObject, 5);
    // InitNamed creates the queue before anything can fail, so this lookup always finds one,
    // though perhaps empty.
    it = pool.find(name);
    if (it->second.empty()) return nullptr;  // the template could not be copied (logged)
  }
  engine::Transform* copy = it->second.front().get();
  it->second.pop_front();
  copy->sceneObject()->SetActive(true);
  return copy->sceneObject();
}

void PoolManager::BackToPool(const std::string& name, engine::Transform* tran) {
  if (!tran) return;
  tran->SetParent(transform(), false);
  tran->sceneObject()->SetActive(false);
  tran->sceneObject()->setName(name);
  auto& list = pool[name];
  engine::Handle<engine::Transform> handle(tran);
  // An object returned twice keeps a single entry; with two, later takes would hand the same
  // object to two users.
  if (std::find(list.begin(), list.end(), handle) == list.end()) list.push_back(handle);
}

}  // namespace PimoPool
