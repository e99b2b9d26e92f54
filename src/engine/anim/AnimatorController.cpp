/*
 * Builds animator controllers from JSON and answers the lookups needed to play them. FromJson
 * parses the text and walks layers, states, clips and curves, with a Reader at each level that
 * checks types and puts the place in front of each error. The first error ends the load, and the
 * partly built controller is dropped. Keys and events are sorted while reading, and Evaluate
 * depends on that order.
 */
#include "engine/anim/AnimatorController.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/core/JsonInput.h"

namespace engine {
namespace {

using nlohmann::json;

// The names are what a document writes in "property" and must match exactly. A new curve property
// needs a row here and a larger array size.
constexpr std::array<std::pair<const char*, CurveProperty>, 15> kProperties{{
    {"localPosition.x", CurveProperty::PositionX}, {"localPosition.y", CurveProperty::PositionY},
    {"localPosition.z", CurveProperty::PositionZ}, {"localEulerAngles.x", CurveProperty::EulerX},
    {"localEulerAngles.y", CurveProperty::EulerY}, {"localEulerAngles.z", CurveProperty::EulerZ},
    {"localScale.x", CurveProperty::ScaleX},       {"localScale.y", CurveProperty::ScaleY},
    {"localScale.z", CurveProperty::ScaleZ},       {"color.r", CurveProperty::ColorR},
    {"color.g", CurveProperty::ColorG},            {"color.b", CurveProperty::ColorB},
    {"color.a", CurveProperty::ColorA},            {"sprite", CurveProperty::Sprite},
    {"active", CurveProperty::Active},
}};

// Reading fails with the place in the document and what is wrong there.
struct Reader {
  // Put in front of every message, such as "animator 'hero' layer 0 state 'run' curve 2".
  std::string where;

  Error fail(const std::string& what) const { return Fail(fmt::format("{}: {}", where, what)); }
  Result<float> number(const json& j, const char* key, float fallback) const {
    // An absent key takes the fallback, while a key that is present with null is an error. The
    // check must also come first because operator[] on a const json needs the key to exist.
    if (!j.contains(key)) return fallback;
    const json& v = j[key];
    if (!v.is_number() || !std::isfinite(v.get<double>())) return fail(fmt::format("\"{}\" must be a number", key));
    return v.get<float>();
  }
  Result<bool> flag(const json& j, const char* key) const {
    if (!j.contains(key)) return false;
    if (!j[key].is_boolean()) return fail(fmt::format("\"{}\" must be true or false", key));
    return j[key].get<bool>();
  }
  // An optional text that is absent reads as empty, so callers cannot tell it from one written as
  // "".
  Result<std::string> text(const json& j, const char* key, bool required) const {
    if (!j.contains(key)) {
      if (required) return fail(fmt::format("\"{}\" is missing", key));
      return std::string();
    }
    if (!j[key].is_string()) return fail(fmt::format("\"{}\" must be a string", key));
    return j[key].get<std::string>();
  }
  // Gives a pointer to avoid copying the list; it is valid only as long as the document. A missing
  // list yields the shared empty array, which lets callers loop without a special case.
  Result<const json*> list(const json& j, const char* key) const {
    static const json empty = json::array();
    if (!j.contains(key)) return &empty;
    if (!j[key].is_array()) return fail(fmt::format("\"{}\" must be a list", key));
    return &j[key];
  }
};

Result<AnimationCurve> ReadCurve(const json& j, const Reader& r) {
  if (!j.is_object()) return r.fail("a curve must be an object");
  AnimationCurve curve;
  auto path = r.text(j, "path", false);
  auto property = r.text(j, "property", true);
  if (!path) return Fail(path.error());
  if (!property) return Fail(property.error());
  curve.path = *path;
  // No match is an error and not a skipped curve, so a misspelt property shows up at load.
  auto found = std::find_if(kProperties.begin(), kProperties.end(),
                            [&](const auto& p) { return *property == p.first; });
  if (found == kProperties.end()) return r.fail(fmt::format("unknown curve property '{}'", *property));
  curve.property = found->second;
  auto keys = r.list(j, "keys");
  if (!keys) return Fail(keys.error());
  for (const json& k : **keys) {
    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number() ||
        !std::isfinite(k[0].get<double>()) || !std::isfinite(k[1].get<double>()))
      return r.fail("a key must be [time, value] with finite numbers");
    curve.keys.push_back({k[0].get<float>(), k[1].get<float>()});
  }
  // Evaluate searches by time and needs this order. The sort is stable, so two keys at the same
  // time keep their document order and form a jump from the first value to the second.
  std::stable_sort(curve.keys.begin(), curve.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
  return curve;
}

// An empty object is a valid clip: length 0, not looping, with no curves or events.
Result<AnimationClip> ReadClip(const json& j, const std::string& name, const Reader& r) {
  if (!j.is_object()) return r.fail("\"clip\" must be an object");
  AnimationClip clip;
  clip.name = name;
  auto length = r.number(j, "length", 0);
  if (!length) return Fail(length.error());
  if (*length < 0) return r.fail("\"length\" must not be negative");
  clip.length = *length;
  auto loop = r.flag(j, "loop");
  if (!loop) return Fail(loop.error());
  clip.loop = *loop;
  auto curves = r.list(j, "curves");
  if (!curves) return Fail(curves.error());
  for (std::size_t i = 0; i < (*curves)->size(); ++i) {
    // The new Reader extends the place, so an error names the curve by its index, counted from 0.
    auto curve = ReadCurve((**curves)[i], Reader{fmt::format("{} curve {}", r.where, i)});
    if (!curve) return Fail(curve.error());
    clip.curves.push_back(std::move(*curve));
  }
  auto events = r.list(j, "events");
  if (!events) return Fail(events.error());
  for (const json& e : **events) {
    if (!e.is_object()) return r.fail("an event must be an object");
    // An event without a time sits at the start of the clip; one without a function is refused
    // below.
    auto time = r.number(e, "time", 0);
    auto function = r.text(e, "function", true);
    auto argument = r.text(e, "string", false);
    if (!time) return Fail(time.error());
    if (!function) return Fail(function.error());
    if (!argument) return Fail(argument.error());
    clip.events.push_back({*time, *function, *argument});
  }
  // Events due in the same step are called in list order, so sorting makes that time order. Equal
  // times keep the order of the document.
  std::stable_sort(clip.events.begin(), clip.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
  return clip;
}

}  // namespace

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  // Before the first key and after the last the end values hold. These two returns also ensure
  // that the search below finds a key with another one before it.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key later than `time`, so a time exactly on a key starts the span from that
  // key.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& k) { return t < k.time; });
  const AnimationKey& b = *next;
  const AnimationKey& a = *(next - 1);
  // A stepping curve keeps the earlier key's value until the next key is reached.
  if (steps() || b.time <= a.time) return a.value;
  // Between keys (0, 10) and (2, 20), time 0.5 gives 10 + 10 * 0.5 / 2 = 12.5.
  return a.value + (b.value - a.value) * (time - a.time) / (b.time - a.time);
}

// With duplicate names the first state wins. The pointer leads into `states` and is no longer
// valid once that list grows or is replaced.
const AnimatorState* AnimatorLayer::Find(std::string_view state) const {
  for (const AnimatorState& s : states)
    if (s.name == state) return &s;
  return nullptr;
}

Result<std::shared_ptr<AnimatorController>> AnimatorController::FromJson(const std::string& name,
                                                                         std::string_view text) {
  auto doc = ParseJsonInput(text);
  if (!doc) return Fail(fmt::format("animator '{}': {}", name, doc.error()));
  if (!doc->is_object()) return Fail(fmt::format("animator '{}': the document must be an object", name));
  auto controller = std::make_shared<AnimatorController>();
  controller->name_ = name;
  Reader top{fmt::format("animator '{}'", name)};
  auto rootMotion = top.flag(*doc, "applyRootMotion");
  if (!rootMotion) return Fail(rootMotion.error());
  controller->applyRootMotion = *rootMotion;
  auto layers = top.list(*doc, "layers");
  if (!layers) return Fail(layers.error());
  for (std::size_t i = 0; i < (*layers)->size(); ++i) {
    const json& lj = (**layers)[i];
    Reader r{fmt::format("animator '{}' layer {}", name, i)};
    if (!lj.is_object()) return r.fail("a layer must be an object");
    AnimatorLayer layer;
    auto layerName = r.text(lj, "name", false);
    auto defaultState = r.text(lj, "defaultState", false);
    if (!layerName) return Fail(layerName.error());
    if (!defaultState) return Fail(defaultState.error());
    layer.name = *layerName;
    layer.defaultState = *defaultState;
    auto ikPass = r.flag(lj, "ikPass");
    if (!ikPass) return Fail(ikPass.error());
    layer.ikPass = *ikPass;
    auto states = r.list(lj, "states");
    if (!states) return Fail(states.error());
    for (const json& sj : **states) {
      if (!sj.is_object()) return r.fail("a state must be an object");
      AnimatorState state;
      auto stateName = r.text(sj, "name", true);
      // The name is read before the state's own Reader is made, since that Reader uses it in its
      // place; a missing name is therefore reported against the layer.
      if (!stateName) return Fail(stateName.error());
      state.name = *stateName;
      Reader sr{fmt::format("{} state '{}'", r.where, state.name)};
      auto speed = sr.number(sj, "speed", 1);
      if (!speed) return Fail(speed.error());
      state.speed = *speed;
      // A state without a clip is read as an empty object, giving a clip that writes nothing.
      auto clip = ReadClip(sj.contains("clip") ? sj["clip"] : json::object(), state.name, sr);
      if (!clip) return Fail(clip.error());
      state.clip = std::move(*clip);
      layer.states.push_back(std::move(state));
    }
    // Checked once all states are read, so the default may name any of them. An empty default is
    // allowed and leaves the choice of a state to Play.
    if (!layer.defaultState.empty() && !layer.Find(layer.defaultState))
      return r.fail(fmt::format("default state '{}' is not one of its states", layer.defaultState));
    controller->layers.push_back(std::move(layer));
  }
  return controller;
}

}  // namespace engine
