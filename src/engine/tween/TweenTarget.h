// What a tween animates, for killing by target and for noticing that the target is gone: a
// runtime object by id (a stale id reads as gone) or a shared asset held weakly.
#pragma once

#include <memory>

#include "engine/scene/Object.h"

namespace engine {

struct TweenTarget {
  ObjectId object;
  const void* asset = nullptr;
  std::weak_ptr<const void> assetLife;

  static TweenTarget Of(const Object* object) {
    TweenTarget t;
    if (object) t.object = object->id();
    return t;
  }
  template <class T>
  static TweenTarget Of(const std::shared_ptr<T>& asset) {
    TweenTarget t;
    t.asset = asset.get();
    t.assetLife = std::static_pointer_cast<const void>(asset);
    return t;
  }

  bool isNone() const { return !object && !asset; }
  // A tween without a target is always alive.
  bool alive() const {
    if (object) return Object::Resolve(object) != nullptr;
    if (asset) return !assetLife.expired();
    return true;
  }
  bool matches(const TweenTarget& other) const {
    return !isNone() && object == other.object && asset == other.asset;
  }
};

}  // namespace engine
