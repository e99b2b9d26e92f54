// The settings of a 2D particle emitter: motion model, capacity, and every birth value as a base
// with a variance (base + variance * (2r - 1)). A plain record that scenes write as an object of
// its fields and scripts may edit.
#pragma once

#include <memory>

#include "engine/core/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace sprout {

enum class EmitterType { GRAVITY = 0, RADIAL = 1 };

class Particle2DConfig : public engine::Asset {
 public:
  std::shared_ptr<engine::Sprite> sprite;
  std::shared_ptr<engine::Texture2D> texture;
  EmitterType emitterType = EmitterType::GRAVITY;
  int maxParticles = 500;
  float emitterXVariance = 0;
  float emitterYVariance = 0;
  float defaultDuration = 1;
  bool isLooop = true;
  float lifespan = 2;
  float lifespanVariance = 1.9f;
  float startSize = 70;
  float startSizeVariance = 49.53f;
  float endSize = 10;
  float endSizeVariance = 5;
  float emitAngle = -4.7123f;
  float emitAngleVariance = -0.0349f;
  float startRotation = 0;
  float startRotationVariance = 0;
  bool enableEndRotation = true;
  float endRotation = 0;
  float endRotationVariance = 0;
  float speed = 100;
  float speedVariance = 30;
  float gravityX = 0;
  float gravityY = 0;
  float radialAcceleration = 0;
  float radialAccelerationVariance = 0;
  float tangentialAcceleration = 0;
  float tangentialAccelerationVariance = 0;
  float maxRadius = 100;
  float maxRadiusVariance = 0;
  float minRadius = 0;
  float minRadiusVariance = 0;
  float rotatePerSecond = 0;
  float rotatePerSecondVariance = 0;
  engine::Color startColor{1, 0.3593508f, 0, 0.6196079f};
  engine::Color startColorVariance{0, 0, 0, 0};
  engine::Color endColor{1, 0.3593508f, 0, 1};
  engine::Color endColorVariance{0, 0, 0, 0};
  bool enableLifeColor = false;
  engine::Gradient lifeColors;
};

}  // namespace sprout
