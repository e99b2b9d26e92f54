// Settings return the tween so that scripts chain them:
//   transform:DOMove(Vector3(1, 2, 0), 0.5):SetEase(Engine.Ease.OutBack):OnComplete(function() ... end)
#include "engine/tween/TweenTypes.h"

#include "engine/reflect/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// Gives a shared pointer to a tween that a script method received as a plain reference. It joins
// the existing ownership, so the object must already be held by a shared pointer, as those built
// by TweenManager::Start are.
template <class T>
std::shared_ptr<T> self(T& t) {
  // The cast restores the static type T, so a setting called on a Sequence gives back a Sequence.
  return std::static_pointer_cast<T>(t.shared_from_this());
}
// T is Tween or Sequence, the two instances made through registerSettings. Like the other settings
// below, it changes the tween in place and hands back the same object, not a copy.
template <class T>
std::shared_ptr<T> setEase(T& t, Ease ease) {
  t.SetEase(ease);
  return self(t);
}
template <class T>
std::shared_ptr<T> setDelay(T& t, float seconds) {
  t.SetDelay(seconds);
  return self(t);
}
template <class T>
std::shared_ptr<T> setLoops(T& t, int loops, LoopType type) {
  t.SetLoops(loops, type);
  return self(t);
}
template <class T>
std::shared_ptr<T> setUpdate(T& t, bool ignoreTimeScale) {
  t.SetIgnoreTimeScale(ignoreTimeScale);
  return self(t);
}
// The function is taken by value and moved on, which spares a second copy of whatever it captured.
template <class T>
std::shared_ptr<T> onComplete(T& t, std::function<void()> f) {
  t.OnComplete(std::move(f));
  return self(t);
}
template <class T>
std::shared_ptr<T> onUpdate(T& t, std::function<void()> f) {
  t.OnUpdate(std::move(f));
  return self(t);
}
template <class T>
std::shared_ptr<T> onKill(T& t, std::function<void()> f) {
  t.OnKill(std::move(f));
  return self(t);
}

// The settings on both classes, so a sequence's chain keeps its sequence methods.
template <class T>
void registerSettings(ClassBuilder<T>& c) {
  // The default for the second argument of SetLoops is 0, which registerEnums names Restart, so
  // t:SetLoops(3) plays three times, each from the start.
  c.method("SetEase", &setEase<T>)
      .doc("Sets the curve; returns the tween.")
      .method("SetDelay", &setDelay<T>)
      .doc("Seconds before it starts (start values are read then); returns the tween.")
      .method("SetLoops", &setLoops<T>, Defaults{Value(0)})
      .doc("How many times it plays (-1: for ever), restarting or going back and forth; returns the tween.")
      .method("SetUpdate", &setUpdate<T>)
      .doc("true: runs on unscaled time, whatever Time.timeScale is; returns the tween.")
      .method("OnComplete", &onComplete<T>)
      .doc("Called once when it reaches its end (or is killed with completion); returns the tween.")
      .method("OnUpdate", &onUpdate<T>)
      .doc("Called after every frame it wrote its value; returns the tween.")
      .method("OnKill", &onKill<T>)
      .doc("Called once when it ends, however it ends; returns the tween.");
}

// Unpacks a tween that a script passes to a sequence method. It asks for Tween first and Sequence
// second, so sequences can be nested; a value that holds neither throws an ArgumentError naming
// the kind that was passed.
std::shared_ptr<Tween> TweenOf(const Value& v) {
  if (auto a = v.get<AssetRef>()) {
    if (auto t = a->as<Tween>()) return t;
    if (auto s = a->as<Sequence>()) return s;
  }
  throw ArgumentError("expected Engine.Tween or Engine.Sequence, got " +
                      std::string(ValueKindName(v.kind())));
}

// The argument is converted before Append is entered, so a wrong value throws while the timeline
// is still unchanged. Join and Insert below work the same way.
std::shared_ptr<Sequence> append(Sequence& s, Value tween) {
  s.Append(TweenOf(tween));
  return self(s);
}
std::shared_ptr<Sequence> join(Sequence& s, Value tween) {
  s.Join(TweenOf(tween));
  return self(s);
}
std::shared_ptr<Sequence> insert(Sequence& s, float at, Value tween) {
  s.Insert(at, TweenOf(tween));
  return self(s);
}
std::shared_ptr<Sequence> appendInterval(Sequence& s, float seconds) {
  s.AppendInterval(seconds);
  return self(s);
}
// No conversion is needed here as the parameter type already asks for a function; the sequence
// itself is returned, so the chain can go on after a callback.
std::shared_ptr<Sequence> appendCallback(Sequence& s, std::function<void()> f) {
  s.AppendCallback(std::move(f));
  return self(s);
}
std::shared_ptr<Sequence> insertCallback(Sequence& s, float at, std::function<void()> f) {
  s.InsertCallback(at, std::move(f));
  return self(s);
}

// Kill, Complete, Pause and Play return nothing, so they end a script's chain, unlike the settings
// above. They take the base class and reach sequences through the base that registerTween
// declares.
void kill(Tween& t, bool complete) { t.Kill(complete); }
void complete(Tween& t) { t.Complete(); }
void pause(Tween& t) { t.Pause(); }
void play(Tween& t) { t.Play(); }
bool isActive(Tween& t) { return t.isActive(); }
bool isPlaying(Tween& t) { return t.isPlaying(); }
bool isComplete(Tween& t) { return t.isComplete(); }

// These wrappers turn the static calls of Tweens into free functions whose first parameter is the
// object, the form in which registerTargets binds them as methods.
std::shared_ptr<Tween> doMove(Transform& t, Vector3 to, float d) { return Tweens::DOMove(t, to, d); }
std::shared_ptr<Tween> doLocalMove(Transform& t, Vector3 to, float d) {
  return Tweens::DOLocalMove(t, to, d);
}
// Tweens::DOScale is overloaded, so its bare address would be ambiguous; two wrappers with
// different names pick one overload each.
std::shared_ptr<Tween> doScale(Transform& t, Vector3 to, float d) { return Tweens::DOScale(t, to, d); }
std::shared_ptr<Tween> doScaleUniform(Transform& t, float to, float d) { return Tweens::DOScale(t, to, d); }
std::shared_ptr<Tween> doLocalRotate(Transform& t, Vector3 to, float d) {
  return Tweens::DOLocalRotate(t, to, d);
}
// Property and axis are template arguments, so each instance has the plain signature (transform,
// end value, seconds) that scripts call. With Position and 1, a call with 5 and 0.5 moves only the
// world y to 5 in half a second.
template <TransformTween::Property P, int Axis>
std::shared_ptr<Tween> doAxis(Transform& t, float to, float d) {
  return Tweens::DOAxis(t, P, Axis, to, d);
}
// Tweens are matched by the id of this very component. A fade started on a sprite renderer is
// therefore found through that renderer, not through the transform of the same object.
int doKillObject(Component& c, bool complete) { return Tweens::DOKill(&c, complete); }

std::shared_ptr<Tween> doSpriteFade(SpriteRenderer& r, float alpha, float d) {
  return Tweens::DOFade(r, alpha, d);
}
std::shared_ptr<Tween> doSpriteColor(SpriteRenderer& r, Color to, float d) {
  return Tweens::DOColor(r, to, d);
}

// Materials cross as shared references, which a method's self is not: their tweens are static
// calls that receive the reference and so can hold the material weakly.
std::shared_ptr<Tween> doMaterialFade(std::shared_ptr<Material> m, float alpha, float d) {
  // Tweens::DOFade would return a null pointer for a null material; throwing here tells the script
  // about the bad argument at the call and not at the next link of its chain.
  if (!m) throw ArgumentError("expected Engine.Material, got nil");
  return Tweens::DOFade(m, alpha, d);
}
// The property name is left to the default of Tweens::DOColor, so scripts reach only "_Color"
// through this call.
std::shared_ptr<Tween> doMaterialColor(std::shared_ptr<Material> m, Color to, float d) {
  if (!m) throw ArgumentError("expected Engine.Material, got nil");
  return Tweens::DOColor(m, to, d);
}

// An object or an asset as scripts hand it over.
TweenTarget TargetOf(const Value& v) {
  // Objects are tried first and are identified by id; what is not an object is then tried as an
  // asset.
  if (Object* o = v.asObject()) return TweenTarget::Of(o);
  if (auto a = v.get<AssetRef>()) {
    TweenTarget t;
    // TweenTarget::matches compares asset addresses, so this has to be the same address that
    // TweenTarget::Of took from the material when the tween was made. The weak pointer beside it
    // does not keep the asset alive.
    t.asset = a->pointer.get();
    t.assetLife = a->pointer;
    return t;
  }
  // Anything else gives an empty target, which killTarget and isTweening answer with 0 and false
  // instead of an error.
  return {};
}

// The sequence is started at once, but the manager advances it by 0 in the frame that created it.
// Children added during that frame are thus in place before its time begins to run.
std::shared_ptr<Sequence> newSequence() { return Tweens::NewSequence(); }
int killTarget(Value target, bool complete) {
  TweenTarget t = TargetOf(target);
  // An empty target could match no tween, so the answer is known without asking for the current
  // manager.
  return t.isNone() ? 0 : Tweens::Kill(t, complete);
}
int killAll(bool complete) { return TweenManager::Current().KillAll(complete); }
// Count tests only whether a tween is active and stands outside a sequence, so a paused tween
// still answers true, while one playing inside a sequence is not found by its own target.
bool isTweening(Value target) {
  TweenTarget t = TargetOf(target);
  return !t.isNone() && TweenManager::Current().Count(t) > 0;
}
int activeCount() { return static_cast<int>(TweenManager::Current().activeCount()); }
// This tween has no target, so killing by object never finds it; a script cancels it through the
// returned tween or with KillAll.
std::shared_ptr<Tween> delayedCall(float delay, std::function<void()> callback) {
  return Tweens::DelayedCall(delay, std::move(callback));
}
// The target is empty and so counts as alive for as long as the tween runs. If the getter or
// setter uses an object that may be destroyed, the script has to kill the tween itself.
std::shared_ptr<Tween> toNumber(std::function<float()> get, std::function<void(float)> set, float to,
                                float d) {
  // The script's setter takes a float by value while To passes a const reference; the lambda
  // bridges the two and owns the setter.
  return Tweens::To<float>(
      TweenTarget{}, std::move(get), [set = std::move(set)](const float& v) { set(v); }, to, d);
}

void registerEnums(Registry& r) {
  // Linear is 0 and ten families of In, Out and InOut follow, so family k, counted from 0, starts
  // at 1 + 3k: Back is family 7, which gives InBack 22 and OutBack 23. Adding or removing an ease
  // ahead of the last one moves it off 30 and stops the build; the order of the names between has
  // to be kept by hand.
  static_assert(static_cast<int>(Ease::InOutBounce) == 30,
                "the script names below follow the declaration order");
  r.enumeration<Ease>(
      "Engine.Ease",
      {{"Linear", 0},      {"InSine", 1},      {"OutSine", 2},       {"InOutSine", 3},  {"InQuad", 4},
       {"OutQuad", 5},     {"InOutQuad", 6},   {"InCubic", 7},       {"OutCubic", 8},   {"InOutCubic", 9},
       {"InQuart", 10},    {"OutQuart", 11},   {"InOutQuart", 12},   {"InQuint", 13},   {"OutQuint", 14},
       {"InOutQuint", 15}, {"InExpo", 16},     {"OutExpo", 17},      {"InOutExpo", 18}, {"InCirc", 19},
       {"OutCirc", 20},    {"InOutCirc", 21},  {"InBack", 22},       {"OutBack", 23},   {"InOutBack", 24},
       {"InElastic", 25},  {"OutElastic", 26}, {"InOutElastic", 27}, {"InBounce", 28},  {"OutBounce", 29},
       {"InOutBounce", 30}});
  r.enumeration<LoopType>("Engine.LoopType", {{"Restart", 0}, {"Yoyo", 1}});
}

void registerTween(Registry& r) {
  auto tween =
      r.cls<Tween>("Engine.Tween").doc("A running tween; its settings chain (t:SetEase(e):SetDelay(s)).");
  // The settings go in first through the shared template; the calls registered after them exist
  // once, on Tween, and are not repeated for Sequence.
  registerSettings(tween);
  tween.method("Kill", &kill, Defaults{false})
      .doc("Ends it where it is, or at its end with complete = true (then OnComplete runs).")
      .method("Complete", &complete)
      .doc("Jumps to the end and ends it, running OnComplete.")
      .method("Pause", &pause)
      .doc("Holds it where it is.")
      .method("Play", &play)
      .doc("Resumes a paused tween.")
      .method("IsActive", &isActive)
      .doc("Not ended yet.")
      .method("IsPlaying", &isPlaying)
      .doc("Not ended and not paused.")
      .method("IsComplete", &isComplete)
      .doc("Reached its end.")
      .property("duration", &Tween::duration)
      .doc("Seconds of one loop, without the delay.")
      .property("delay", &Tween::delay)
      .doc("Seconds before it starts.")
      .property("ease", &Tween::ease)
      .doc("Its curve.");

  auto sequence = r.cls<Sequence>("Engine.Sequence")
                      .doc("Tweens on one timeline played as one tween; build it in the frame it was made.")
                      .base<Tween>();
  // Registered again in spite of the base class, because the versions bound for Tween return a
  // Tween, on which Append or Join could not follow.
  registerSettings(sequence);
  sequence.method("Append", &append)
      .doc("Adds the tween at the end of the timeline; returns the sequence.")
      .method("Join", &join)
      .doc("Adds the tween beside the last appended one; returns the sequence.")
      .method("Insert", &insert)
      .doc("Adds the tween at this time; returns the sequence.")
      .method("AppendInterval", &appendInterval)
      .doc("Adds seconds of nothing at the end; returns the sequence.")
      .method("AppendCallback", &appendCallback)
      .doc("Calls the function when the timeline reaches the current end; returns the sequence.")
      .method("InsertCallback", &insertCallback)
      .doc("Calls the function when the timeline reaches this time; returns the sequence.");
}

void registerTargets(Registry& r) {
  // DOKill sits on Component because it needs nothing but an object id; the calls that start
  // tweens sit on the class whose value they write.
  r.cls<Component>("Engine.Component")
      .method("DOKill", &doKillObject, Defaults{false})
      .doc("Kills the tweens of this component (completing them with true); how many.");
  // DOScale is registered twice under one name, and the two differ in the type of the end value: a
  // Vector3, or one number for the three axes.
  r.cls<Transform>("Engine.Transform")
      .method("DOMove", &doMove)
      .doc("Tweens the world position.")
      .method("DOLocalMove", &doLocalMove)
      .doc("Tweens the local position.")
      .method("DOScale", &doScale)
      .doc("Tweens the local scale.")
      .method("DOScale", &doScaleUniform)
      .doc("Tweens the local scale to the same value on every axis.")
      .method("DOMoveX", &doAxis<TransformTween::Property::Position, 0>)
      .doc("Tweens x of the world position only.")
      .method("DOMoveY", &doAxis<TransformTween::Property::Position, 1>)
      .doc("Tweens y of the world position only.")
      .method("DOMoveZ", &doAxis<TransformTween::Property::Position, 2>)
      .doc("Tweens z of the world position only.")
      .method("DOLocalMoveX", &doAxis<TransformTween::Property::LocalPosition, 0>)
      .doc("Tweens x of the local position only.")
      .method("DOLocalMoveY", &doAxis<TransformTween::Property::LocalPosition, 1>)
      .doc("Tweens y of the local position only.")
      .method("DOLocalMoveZ", &doAxis<TransformTween::Property::LocalPosition, 2>)
      .doc("Tweens z of the local position only.")
      .method("DOScaleX", &doAxis<TransformTween::Property::LocalScale, 0>)
      .doc("Tweens x of the local scale only.")
      .method("DOScaleY", &doAxis<TransformTween::Property::LocalScale, 1>)
      .doc("Tweens y of the local scale only.")
      .method("DOScaleZ", &doAxis<TransformTween::Property::LocalScale, 2>)
      .doc("Tweens z of the local scale only.")
      .method("DOLocalRotate", &doLocalRotate)
      .doc("Tweens the local Euler angles, each the shorter way round.");
  r.cls<SpriteRenderer>("Engine.SpriteRenderer")
      .method("DOFade", &doSpriteFade)
      .doc("Tweens the colour's alpha.")
      .method("DOColor", &doSpriteColor)
      .doc("Tweens the colour.");
}

// Holds the calls that have no object to hang on: sequences, timers, number tweens, material
// tweens and the queries and kills over any target.
void registerTweens(Registry& r) {
  r.cls<Tweens>("Engine.Tweens")
      .doc("The tween engine.")
      .staticMethod("Sequence", &newSequence)
      .doc("A new empty sequence, already playing: fill it in this frame.")
      .staticMethod("Kill", &killTarget, Defaults{false})
      .doc("Kills the tweens of an object, component or material; how many (0 when it has none).")
      .staticMethod("KillAll", &killAll, Defaults{false})
      .doc("Kills every tween; how many.")
      .staticMethod("IsTweening", &isTweening)
      .doc("Whether the object, component or material has running tweens.")
      .staticMethod("DOFade", &doMaterialFade)
      .doc("Tweens the alpha of a material's main colour.")
      .staticMethod("DOColor", &doMaterialColor)
      .doc("Tweens a material's main colour.")
      .staticMethod("DelayedCall", &delayedCall)
      .doc("Calls the function after this many seconds; returns the tween (kill it to cancel).")
      .staticMethod("To", &toNumber)
      .doc("Tweens a number read by getter() and written by setter(v) to the end value.")
      .staticProperty("activeCount", &activeCount)
      .doc("Tweens not ended yet.");
}

}  // namespace

// The enums are registered ahead of the classes whose methods take an Ease or a LoopType.
void RegisterTweenTypes(Registry& r) {
  registerEnums(r);
  registerTween(r);
  registerTargets(r);
  registerTweens(r);
}

}  // namespace engine
