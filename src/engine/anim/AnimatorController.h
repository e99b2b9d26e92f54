// What an animator plays: layers of named states, each state a keyframe clip. Content carries it
// as a JSON text asset:
//
//   {"applyRootMotion": false,
//    "layers": [{"name": "Base", "ikPass": true, "defaultState": "Idle",
//      "states": [{"name": "Idle", "speed": 1, "clip": {"length": 1, "loop": true,
//        "curves": [{"path": "Arm", "property": "localPosition.x", "keys": [[0, 0], [1, 2]]}],
//        "events": [{"time": 0.5, "function": "CallLuaFun", "string": "Wave"}]}}]}]}
//
// Curve properties: localPosition.x|y|z, localEulerAngles.x|y|z, localScale.x|y|z (linear
// between keys), color.r|g|b|a of the sprite renderer (linear), sprite (an index into the
// animator's sprites) and active (0 or 1), which step.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

enum class CurveProperty {
  PositionX, PositionY, PositionZ, EulerX, EulerY, EulerZ, ScaleX, ScaleY, ScaleZ,
  ColorR, ColorG, ColorB, ColorA, Sprite, Active
};

struct AnimationKey {
  float time = 0;
  float value = 0;
};

struct AnimationCurve {
  std::string path;  // the animated object, relative to the animator's ("" itself)
  CurveProperty property = CurveProperty::PositionX;
  std::vector<AnimationKey> keys;  // by time

  bool steps() const { return property == CurveProperty::Sprite || property == CurveProperty::Active; }
  float Evaluate(float time) const;
};

struct AnimationEvent {
  float time = 0;
  std::string function;  // a method of the object's components
  std::string argument;  // handed to it when not empty
};

struct AnimationClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;  // by time
};

struct AnimatorState {
  std::string name;
  float speed = 1;
  AnimationClip clip;
};

struct AnimatorLayer {
  std::string name;
  bool ikPass = false;
  std::string defaultState;
  std::vector<AnimatorState> states;

  const AnimatorState* Find(std::string_view state) const;
};

class AnimatorController {
 public:
  static Result<std::shared_ptr<AnimatorController>> FromJson(const std::string& name, std::string_view text);

  const std::string& name() const { return name_; }
  bool applyRootMotion = false;
  std::vector<AnimatorLayer> layers;

 private:
  std::string name_;
};

}  // namespace engine
