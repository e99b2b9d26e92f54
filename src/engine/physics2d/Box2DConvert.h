// Between the engine's values and Box2D's, for the 2D world's sources.
#pragma once

#include <box2d/box2d.h>

#include <cmath>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/Collider2D.h"

namespace engine {

inline constexpr float kDegreesPerRadian = 57.29577951308232f;

inline b2Vec2 B2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 V2(b2Vec2 v) { return {v.x, v.y}; }
inline bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The collider a fixture was made for.
inline Collider2D* ColliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

}  // namespace engine
