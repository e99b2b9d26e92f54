// Tweens placed on one timeline and played as one tween: appended one after another, joined to
// run beside the last appended one, or inserted at a time; intervals and callbacks too. The
// sequence drives its children by seeking them to the timeline's time, so its own loops, yoyos
// and ease apply to the whole. Children leave the manager's list; killing the sequence ends them.
// A child's endless loops count as one loop here.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
 public:
  // Use TweenManager::NewSequence (or Tweens::Sequence), which starts it.
  Sequence();

  // A tween that is already in a sequence, or has ended, is refused (false).
  bool Append(const std::shared_ptr<Tween>& tween);
  // Starts with the last appended tween (at the start when there is none).
  bool Join(const std::shared_ptr<Tween>& tween);
  bool Insert(float atSeconds, const std::shared_ptr<Tween>& tween);
  void AppendInterval(float seconds);
  void AppendCallback(std::function<void()> callback);
  void InsertCallback(float atSeconds, std::function<void()> callback);

  std::size_t childCount() const { return children_.size(); }

 protected:
  void Begin() override {}
  void Apply(float eased) override;
  void Ended() override;

 private:
  struct Child {
    float start;
    float length;
    std::shared_ptr<Tween> tween;    // or
    std::function<void()> callback;  // runs when the timeline passes `start` going forward
  };
  bool place(float start, const std::shared_ptr<Tween>& tween);
  void setDuration(float seconds);

  std::vector<Child> children_;
  float lastAppendStart_ = 0;
  float playhead_ = -1;  // timeline time of the previous Apply; -1 before the first
};

}  // namespace engine
