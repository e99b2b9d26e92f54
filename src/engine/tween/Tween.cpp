/*
 * Plays one tween from its delay to its end. Advance uses up the delay and hands the played time
 * to Seek, which works out the loop and progress, has the subclass write the value, and runs the
 * callbacks. Every ending goes through finish, after which the tween ignores further advancing,
 * seeking and killing.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <exception>

#include "engine/core/Log.h"

namespace engine {

Tween::Tween(TweenTarget target, float duration)
    : target_(std::move(target)), duration_(duration > 0 ? duration : 0) {}

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  delay_ = seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  // Leaves either -1 or at least 1, which the loop arithmetic in Seek relies on.
  loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  loopType_ = type;
  return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
  ignoreTimeScale_ = ignore;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  onComplete_ = std::move(callback);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  onUpdate_ = std::move(callback);
  return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
  onKill_ = std::move(callback);
  return *this;
}

float Tween::totalDuration() const {
  return hasEndlessLoops() ? -1 : delay_ + duration_ * static_cast<float>(loops_);
}

void Tween::Advance(float seconds) {
  if (ended_ || paused_) return;
  if (!begun_) {
    delayElapsed_ += seconds;
    if (delayElapsed_ < delay_) return;
    // Time beyond the delay is played, not lost: with a delay of 0.5, reaching 0.55 starts at
    // 0.05.
    seconds = delayElapsed_ - delay_;
  }
  Seek(position_ + seconds);
}

void Tween::Seek(float position) {
  if (ended_) return;
  if (!TargetAlive()) {
    finish(false);
    return;
  }
  if (!begun_) {
    begun_ = true;
    Begin();
  }
  position = position > 0 ? position : 0;
  bool reachedEnd = false;
  int loop = 0;
  float t = 1;
  // Endless loops of nothing would never end nor change anything: they end at once.
  if (duration_ <= 0) {
    reachedEnd = true;
    loop = hasEndlessLoops() ? 0 : loops_ - 1;
  } else if (!hasEndlessLoops() && position >= duration_ * static_cast<float>(loops_)) {
    reachedEnd = true;
    position = duration_ * static_cast<float>(loops_);
    // With two yoyo loops this is 1, which is odd, so the tween finishes back on its start value.
    loop = loops_ - 1;
  } else {
    // A duration of 2 at position 5 gives 2 whole loops, so the loop is even and t is 0.5.
    float whole = std::floor(position / duration_);
    loop = static_cast<int>(std::fmod(whole, 2.0f));  // only its parity matters below
    t = (position - whole * duration_) / duration_;
  }
  position_ = position;
  // Mirrored before easing, so the way back retraces the same curve.
  if (loopType_ == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
  Apply(EaseValue(ease_, t));
  runCallback(onUpdate_, "update");
  if (!reachedEnd) {
    // Seeking back from the end rearms the completion callback for the next replay.
    completed_ = false;
  } else if (parent_) {
    // Inside a sequence the tween may be played again (sequence loops); it completes each time.
    if (!completed_) {
      completed_ = true;
      runCallback(onComplete_, "completion");
    }
  } else {
    finish(true);
  }
}

void Tween::Kill(bool complete) {
  if (ended_ || parent_) return;
  if (complete && TargetAlive()) {
    // Endless loops have no final position to seek to, so the end of a forward loop is written
    // directly.
    if (hasEndlessLoops()) {
      if (!begun_) {
        begun_ = true;
        Begin();
      }
      Apply(EaseValue(ease_, 1.0f));
      runCallback(onUpdate_, "update");
      finish(true);
    } else {
      Seek(duration_ * static_cast<float>(loops_));  // lands on the end and finishes
    }
    return;
  }
  finish(complete);
}

void Tween::finish(bool runComplete) {
  if (ended_) return;
  // Set before the callbacks run, so a callback that kills this tween returns at once instead of
  // finishing it twice.
  ended_ = true;
  if (runComplete) {
    completed_ = true;
    runCallback(onComplete_, "completion");
  }
  runCallback(onKill_, "kill");
  // A script callback may hold the tween itself; letting go of them breaks the cycle.
  onComplete_ = nullptr;
  onUpdate_ = nullptr;
  onKill_ = nullptr;
  // Comes last, so a sequence still has its children while its own callbacks run.
  Ended();
}

void Tween::runCallback(const std::function<void()>& callback, const char* what) {
  if (!callback) return;
  // Also keeps the running function alive if it kills the tween, since finish clears the members.
  auto call = callback;  // the callback may replace itself
  try {
    call();
  } catch (const std::exception& e) {
    Log::Exception(fmt::format("Tween: the {} callback failed: {}", what, e.what()));
  }
}

}  // namespace engine
