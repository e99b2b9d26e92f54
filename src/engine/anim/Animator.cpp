/*
 * Advances the states of an animator controller and writes the sampled curve values into the
 * object tree. Each layer holds a state pointer and an unbounded play time; a step moves that
 * time, samples the clip at its clip-local time, then fires the events passed on the way. Play and
 * Advance first call syncLayers, which rebuilds the layer list when the controller was exchanged,
 * as the state pointers lead into the controller. Events and callbacks run foreign code that may
 * destroy components, so receivers are held through handles and checked before use.
 */
#include "engine/anim/Animator.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/anim/AnimatorCallbacks.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// The clip-local time of an unbounded play time.
float LocalTime(const AnimationClip& clip, float time) {
  // A clip without length has only its start to show, and the fmod below would divide by zero.
  if (clip.length <= 0) return 0;
  // Holds the ends: with length 2, time 3 gives 2 and time -1 gives 0.
  if (!clip.loop) return std::fmin(std::fmax(time, 0.0f), clip.length);
  float t = std::fmod(time, clip.length);
  // fmod keeps the sign of the time, which is negative when playing backwards: with length 2, -0.5
  // stays -0.5 and becomes 1.5 here, while 5 gives 1.
  return t < 0 ? t + clip.length : t;
}

void Apply(SceneObject* target, CurveProperty property, float v, const std::vector<std::shared_ptr<Sprite>>& sprites) {
  Transform* t = target->transform();
  // Changes one axis of a copy, so the other two keep what the object has now and separate curves
  // can drive them.
  auto setAxis = [](Vector3 vec, int axis, float value) {
    (axis == 0 ? vec.x : axis == 1 ? vec.y : vec.z) = value;
    return vec;
  };
  switch (property) {
    case CurveProperty::PositionX: case CurveProperty::PositionY: case CurveProperty::PositionZ:
      // The difference is the axis, 0, 1 or 2. This holds only while X, Y and Z are declared one
      // after another in CurveProperty; the cases below rely on the same.
      t->localPosition = setAxis(t->localPosition, static_cast<int>(property) - static_cast<int>(CurveProperty::PositionX), v);
      break;
    case CurveProperty::EulerX: case CurveProperty::EulerY: case CurveProperty::EulerZ:
      t->setLocalEulerAngles(setAxis(t->localEulerAngles(), static_cast<int>(property) - static_cast<int>(CurveProperty::EulerX), v));
      break;
    case CurveProperty::ScaleX: case CurveProperty::ScaleY: case CurveProperty::ScaleZ:
      t->localScale = setAxis(t->localScale, static_cast<int>(property) - static_cast<int>(CurveProperty::ScaleX), v);
      break;
    case CurveProperty::ColorR: case CurveProperty::ColorG: case CurveProperty::ColorB: case CurveProperty::ColorA:
      // Without a sprite renderer on the target the curve has no effect.
      if (auto* r = target->GetComponent<SpriteRenderer>()) {
        float* channel[] = {&r->color.r, &r->color.g, &r->color.b, &r->color.a};
        *channel[static_cast<int>(property) - static_cast<int>(CurveProperty::ColorR)] = v;
      }
      break;
    case CurveProperty::Sprite:
      if (auto* r = target->GetComponent<SpriteRenderer>()) {
        // Rounded to the nearest index, so 1.6 picks sprite 2. An index outside the list keeps the
        // current sprite.
        long index = std::lround(v);
        if (index >= 0 && index < static_cast<long>(sprites.size())) r->setSprite(sprites[index]);
      }
      break;
    case CurveProperty::Active:
      target->SetActive(v > 0.5f);
      break;
  }
}

}  // namespace

// playing_ shares ownership of the controller, so the state pointers stay valid after `controller`
// is reassigned. A layer whose default state is not found gets null and stays idle until Play.
void Animator::syncLayers() {
  if (playing_ == controller) return;
  playing_ = controller;
  plays_.assign(controller ? controller->layers.size() : 0, {});
  for (std::size_t i = 0; i < plays_.size(); ++i)
    plays_[i].state = controller->layers[i].Find(controller->layers[i].defaultState);
}

void Animator::onEnable() {
  playing_ = nullptr;  // a re-enabled animator starts its default states again
  syncLayers();
}

void Animator::onUpdate() { Advance(static_cast<float>(Runtime::Require().time().deltaTime)); }

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  // With no controller this leaves plays_ empty, so the loop never touches the null pointer and
  // the call ends in the error line.
  syncLayers();
  for (std::size_t i = 0; i < plays_.size(); ++i) {
    if (layer >= 0 && static_cast<std::size_t>(layer) != i) continue;
    if (const AnimatorState* s = controller->layers[i].Find(state)) {
      // Stored in seconds: 0.25 of a 2 second clip is 0.5.
      plays_[i] = {s, normalizedTime * s->clip.length};
      // Shows the new pose at once instead of at the next step. No events fire here.
      sample(s->clip, LocalTime(s->clip, plays_[i].time));
      return;
    }
  }
  Log::Error(fmt::format("Animator on '{}': no state '{}'{}", sceneObject()->name(), state,
                         layer >= 0 ? fmt::format(" on layer {}", layer) : std::string()));
}

std::string Animator::GetCurrentStateName(int layer) const {
  if (layer < 0 || static_cast<std::size_t>(layer) >= plays_.size() || !plays_[layer].state) return {};
  return plays_[layer].state->name;
}

float Animator::GetNormalizedTime(int layer) const {
  if (layer < 0 || static_cast<std::size_t>(layer) >= plays_.size() || !plays_[layer].state) return 0;
  float length = plays_[layer].state->clip.length;
  return length > 0 ? plays_[layer].time / length : 0;
}

void Animator::Advance(float seconds) {
  syncLayers();
  // An event handler may destroy this animator, so the handle is tested before each layer.
  Handle<Animator> self(this);
  for (std::size_t i = 0; i < plays_.size() && self; ++i) {
    if (!plays_[i].state) continue;
    const AnimatorState* state = plays_[i].state;
    float from = plays_[i].time;
    // Both speeds multiply: 0.1 s at speed 2 and state speed 0.5 moves the time by 0.1. The result
    // is not wrapped, so completed loops can still be counted.
    float to = from + seconds * speed * state->speed;
    // Stored before the events fire, so that a handler calling Play is not overwritten by the old
    // time.
    plays_[i].time = to;
    sample(state->clip, LocalTime(state->clip, to));
    fireEvents(state->clip, from, to);
  }
  // Receivers are asked once per frame, after every layer sampled.
  if (!self || !sceneObject()) return;
  std::vector<Handle<Component>> receivers;
  for (auto& c : sceneObject()->components()) receivers.emplace_back(c.get());
  for (std::size_t i = 0; i < plays_.size(); ++i)
    if (controller && controller->layers[i].ikPass)
      for (auto& h : receivers)
        if (auto* r = dynamic_cast<AnimatorCallbacks*>(h.get())) r->onAnimatorIK(static_cast<int>(i));
  if (applyRootMotion || (controller && controller->applyRootMotion))
    for (auto& h : receivers)
      if (auto* r = dynamic_cast<AnimatorCallbacks*>(h.get())) r->onAnimatorMove();
}

void Animator::sample(const AnimationClip& clip, float time) {
  Transform* root = transform();
  for (const AnimationCurve& curve : clip.curves) {
    Transform* t = curve.path.empty() ? root : root->Find(curve.path);
    if (t) Apply(t->sceneObject(), curve.property, curve.Evaluate(time), sprites);
  }
}

// Events in (from, to] of play time, each loop of a looping clip in turn.
void Animator::fireEvents(const AnimationClip& clip, float from, float to) {
  // A step that stands still or goes backwards fires nothing.
  if (clip.events.empty() || to <= from) return;
  Handle<Animator> self(this);
  if (!clip.loop || clip.length <= 0) {
    for (const AnimationEvent& e : clip.events)
      if (e.time > from && e.time <= to && self) callEvent(e);
    return;
  }
  // With length 2, a step from 3.5 to 4.25 starts in cycle 1. An event at 1.75 fires there at
  // 3.75, then one at 0.25 fires in cycle 2 at 4.25.
  float cycle = std::floor(from / clip.length);
  // The guard bounds one step to 1000 loops when the clip is very short against the step.
  for (int guard = 0; guard < 1000 && self; ++guard, cycle += 1) {
    float start = cycle * clip.length;
    if (start > to) break;
    for (const AnimationEvent& e : clip.events) {
      float at = start + e.time;
      if (at > from && at <= to && self) callEvent(e);
    }
  }
}

void Animator::callEvent(const AnimationEvent& event) {
  SceneObject* go = sceneObject();
  if (!go) return;
  Value arg = event.argument.empty() ? Value() : Value(event.argument);
  std::vector<Handle<Component>> receivers;
  for (auto& c : go->components()) receivers.emplace_back(c.get());
  bool handled = false;
  for (auto& h : receivers) {
    Component* c = h.get();
    if (!c) continue;
    // A component that takes the message is done; the rest are still asked.
    if (c->ReceiveMessage(event.function, arg)) {
      handled = true;
      continue;
    }
    // typeid of the dereferenced pointer gives the component's actual class, not Component.
    const ClassInfo* info = Registry::Global().Find(std::type_index(typeid(*c)));
    const MethodInfo* method = info ? info->FindMethod(event.function) : nullptr;
    if (!method) continue;
    // Set before the call, so a method that throws is logged as an exception and not also as
    // having no receiver.
    handled = true;
    try {
      if (arg.isNil())
        method->Invoke(c, nullptr, 0);
      else
        method->Invoke(c, &arg, 1);
    } catch (const std::exception& e) {
      Log::Exception(fmt::format("Animator event {} on '{}': {}", event.function, go->name(), e.what()));
    }
  }
  if (!handled)
    Log::Warning(fmt::format("Animator event {} on '{}' has no receiver", event.function, go->name()));
}

}  // namespace engine
