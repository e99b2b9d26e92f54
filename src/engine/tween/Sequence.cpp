/*
 * Keeps tweens and callbacks as children with a start and a length on one timeline, and plays them
 * by seeking. Placing a child links it to the sequence and stretches the duration to cover it.
 * Apply then turns eased progress into timeline time and passes each tween its local time, and
 * Ended unlinks and finishes them all.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

namespace engine {
namespace {

// A delay of 0.5, a duration of 2 and 3 loops take 6.5 seconds; endless loops would take 2.5.
float childLength(const Tween& t) {
  float loops = t.loops() < 0 ? 1.0f : static_cast<float>(t.loops());
  return t.delay() + t.duration() * loops;
}

}  // namespace

// Linear replaces the default OutQuad, which would warp the time of every child.
Sequence::Sequence() : Tween(TweenTarget{}, 0) { SetEase(Ease::Linear); }

bool Sequence::place(float start, const std::shared_ptr<Tween>& tween) {
  if (!tween || tween.get() == this || tween->inSequence() || !tween->isActive() || !isActive()) return false;
  tween->parent_ = this;
  float length = childLength(*tween);
  children_.push_back({start, length, tween, nullptr});
  setDuration(std::max(duration(), start + length));
  return true;
}

void Sequence::setDuration(float seconds) { duration_ = seconds; }

bool Sequence::Append(const std::shared_ptr<Tween>& tween) {
  float start = duration();
  if (!place(start, tween)) return false;
  // Only a successful Append moves the point where Join places tweens; Insert and intervals leave
  // it alone.
  lastAppendStart_ = start;
  return true;
}

bool Sequence::Join(const std::shared_ptr<Tween>& tween) { return place(lastAppendStart_, tween); }

bool Sequence::Insert(float atSeconds, const std::shared_ptr<Tween>& tween) {
  return place(std::max(0.0f, atSeconds), tween);
}

void Sequence::AppendInterval(float seconds) {
  if (seconds > 0) setDuration(duration() + seconds);
}

void Sequence::AppendCallback(std::function<void()> callback) {
  InsertCallback(duration(), std::move(callback));
}

void Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  float at = std::max(0.0f, atSeconds);
  children_.push_back({at, 0, nullptr, std::move(callback)});
  setDuration(std::max(duration(), at));
}

void Sequence::Apply(float eased) {
  const float now = eased * duration();
  // A jump back (a restart loop) replays the callbacks from the start.
  const float previous = now < playhead_ ? -1 : playhead_;
  playhead_ = now;
  // Checked on every pass because a callback may kill the sequence, which clears the children.
  for (std::size_t i = 0; i < children_.size() && isActive(); ++i) {
    Child& c = children_[i];
    if (c.callback) {
      // The window excludes the previous time and includes the present one, so steps at 0.9 and
      // 1.1 run a callback at 1.0 once. Starting from -1 lets one at 0 run.
      if (previous < c.start && c.start <= now) runCallback(c.callback, "sequence");
      continue;
    }
    // Children not reached yet are left alone until they have begun once; after that they are
    // put back at their start, so a replayed timeline shows them as they were.
    if (now < c.start && !c.tween->begun_) continue;
    float local = now - c.start;
    if (!c.tween->begun_) {
      c.tween->delayElapsed_ = std::min(local, c.tween->delay());
      if (local < c.tween->delay()) continue;
    }
    // Seek counts from the end of the delay. With a delay of 0.5 and a length of 2.5, a local time
    // of 8 becomes 2.
    c.tween->Seek(std::min(local, c.length) - c.tween->delay());
  }
}

void Sequence::Ended() {
  for (Child& c : children_)
    if (c.tween) {
      c.tween->parent_ = nullptr;
      c.tween->finish(false);
    }
  children_.clear();
}

}  // namespace engine
