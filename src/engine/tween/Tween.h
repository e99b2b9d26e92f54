// One animation of the tween engine: a start and an end value reached over a duration after a
// delay, shaped by an ease, repeated by loops. Playback is evaluated from the time since the delay
// ended, not accumulated, so loops, yoyos and sequences land on exact values whatever the frame
// times were. Start values are read when the delay ends. Subclasses only read and write their
// target; the TweenManager (or a Sequence) drives them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenTarget.h"

namespace engine {

enum class LoopType { Restart, Yoyo };

class Sequence;
class TweenManager;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // Settings; each returns the tween so that calls chain.
  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // loops: how many times it plays (-1: for ever; 0 counts as 1).
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // True: runs on unscaled time, so a paused or slowed game does not hold it up.
  Tween& SetIgnoreTimeScale(bool ignore);
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);
  Tween& OnKill(std::function<void()> callback);

  // Ends the tween where it is, or first jumps to its end and calls the completion callback.
  // The kill callback runs either way. A tween inside a sequence is ended with its sequence.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }

  bool isActive() const { return !ended_; }
  bool isPlaying() const { return !ended_ && !paused_; }
  bool isComplete() const { return completed_; }
  bool inSequence() const { return parent_ != nullptr; }
  Ease ease() const { return ease_; }
  float delay() const { return delay_; }
  float duration() const { return duration_; }
  int loops() const { return loops_; }
  LoopType loopType() const { return loopType_; }
  bool ignoresTimeScale() const { return ignoreTimeScale_; }
  const TweenTarget& target() const { return target_; }
  // Seconds played since the delay ended (within all loops).
  float position() const { return position_; }
  // Delay plus every loop; negative for endless loops.
  float totalDuration() const;

 protected:
  // A negative duration counts as zero: such a tween jumps to its end at its first update.
  Tween(TweenTarget target, float duration);
  // Reads the start values; called once, when the delay has passed.
  virtual void Begin() = 0;
  // Writes the value at eased progress (0 start, 1 end; overshooting curves go beyond).
  virtual void Apply(float eased) = 0;
  // Whether the target still exists; a tween whose target is gone ends without touching it.
  virtual bool TargetAlive() const { return target_.alive(); }
  // After the tween ended, its callbacks done.
  virtual void Ended() {}

 private:
  friend class TweenManager;
  friend class Sequence;

  // Moves the playhead by seconds of the tween's clock (the delay first).
  void Advance(float seconds);
  // Puts the playhead at this time since the delay ended and writes the value there. Runs the
  // update callback, and the completion when this reaches the end.
  void Seek(float position);
  bool hasEndlessLoops() const { return loops_ < 0; }
  void finish(bool runComplete);
  void runCallback(const std::function<void()>& callback, const char* what);

  TweenTarget target_;
  float duration_;
  float delay_ = 0;
  Ease ease_ = kDefaultEase;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  bool ignoreTimeScale_ = false;
  std::function<void()> onComplete_;
  std::function<void()> onUpdate_;
  std::function<void()> onKill_;

  float delayElapsed_ = 0;
  float position_ = 0;
  bool begun_ = false;
  bool paused_ = false;
  bool completed_ = false;
  bool ended_ = false;
  std::int64_t createdFrame_ = -1;
  Sequence* parent_ = nullptr;
};

}  // namespace engine
