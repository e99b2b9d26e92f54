// The pointer state of one frame: the mouse (position, buttons pressed, held and released this
// frame) and the touches. Sources queue raw events at any time between frames; the engine samples
// them at the start of the input phase, before any per-frame hook reads them.
//
// A pointer changes its press state at most once per frame: a press and its release queued in the
// same frame are seen in two frames, so no tap is lost. The first finger also drives mouse button 0
// and the mouse position, as on a phone.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Time;

class InputState {
 public:
  static constexpr int kMouseButtons = 3;

  // Applied at the next sampling, in order.
  void Queue(const InputEvent& event);
  // Called at every sampling before the queue is applied, so a source can queue what is due.
  using Feed = std::function<void(const Time& time, InputState& input)>;
  int AddFeed(Feed feed);
  void RemoveFeed(int token);

  // The start of a frame's input: last frame's ended touches go, the feeds run, the queue applies.
  // Without multi-touch a second finger is ignored while one is down.
  void Sample(const Time& time, bool multiTouch);

  Vector3 mousePosition() const { return {mousePosition_.x, mousePosition_.y, 0}; }
  Vector2 mouseDelta() const { return mouseDelta_; }
  // The wheel's movement this frame (y up is away from the user).
  Vector2 mouseScrollDelta() const { return scrollDelta_; }
  bool GetMouseButton(int button) const { return valid(button) && held_[button]; }
  bool GetMouseButtonDown(int button) const { return valid(button) && down_[button]; }
  bool GetMouseButtonUp(int button) const { return valid(button) && up_[button]; }
  // True from the first finger's press until a real mouse event arrives.
  bool mouseFollowsTouch() const { return mouseFollowsTouch_; }

  // Touches of this frame, those that ended in it included.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const std::vector<Touch>& touches() const { return touches_; }
  const Touch* FindTouch(int fingerId) const;
  bool touchSeen() const { return touchSeen_; }  // a finger has touched since start-up

  // At the next sampling every touch is cancelled and the buttons are released (focus lost).
  void CancelAll();

 private:
  static bool valid(int button) { return button >= 0 && button < kMouseButtons; }
  // False when the event must wait for the next frame.
  bool apply(const InputEvent& event, bool multiTouch, std::vector<int>& changed);
  bool applyTouch(const InputEvent& event, bool multiTouch, std::vector<int>& changed);
  bool applyMouse(const InputEvent& event, std::vector<int>& changed);
  Touch* findActive(int fingerId);

  std::deque<InputEvent> queue_;
  struct FeedEntry {
    int token;
    Feed feed;
  };
  std::vector<FeedEntry> feeds_;
  int nextFeed_ = 1;

  Vector2 mousePosition_;
  Vector2 lastMousePosition_;
  Vector2 mouseDelta_;
  Vector2 scrollDelta_;
  std::array<bool, kMouseButtons> held_{}, down_{}, up_{};
  bool mouseFollowsTouch_ = false;
  bool cancelPending_ = false;
  int primaryFinger_ = -1;
  bool touchSeen_ = false;
  std::vector<Touch> touches_;
};

}  // namespace engine
