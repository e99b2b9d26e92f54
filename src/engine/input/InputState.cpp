/*
 * Turns queued raw events into one frame's mouse and touch state. Sample first ages the previous
 * frame's state, then carries out a pending cancel, runs the feeds and applies the queue in order.
 * The apply functions return true when an event is used up or ignored, and false when its pointer
 * or button has already changed press state this frame. Such an event goes back to the queue for
 * the next frame, together with later events of the same pointer.
 */
#include "engine/input/InputState.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {
namespace {

// Events of one pointer keep their order: once one waits, the later ones wait behind it.
int OrderKey(const InputEvent& e) { return e.source == InputEvent::Source::Touch ? e.id : -1; }
// Whose press state an event changes; the first finger shares mouse button 0's key.
int MouseKey(int button) { return -1 - button; }

// Finger ids and mouse keys share one list: buttons 0, 1 and 2 become -1, -2 and -3, so they stay
// apart from finger ids of 0 and up.
bool Contains(const std::vector<int>& keys, int key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool IsOver(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }

}  // namespace

void InputState::Queue(const InputEvent& event) { queue_.push_back(event); }

int InputState::AddFeed(Feed feed) {
  feeds_.push_back({nextFeed_, std::move(feed)});
  return nextFeed_++;
}

// An unknown token removes nothing.
void InputState::RemoveFeed(int token) {
  std::erase_if(feeds_, [token](const FeedEntry& f) { return f.token == token; });
}

const Touch* InputState::FindTouch(int fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

// Skips ended and cancelled touches, which stay listed until the next sampling, so a finger that
// lands again gets a new entry.
Touch* InputState::findActive(int fingerId) {
  for (Touch& t : touches_)
    if (t.fingerId == fingerId && !IsOver(t)) return &t;
  return nullptr;
}

// Only sets a flag, so the rest of the current frame keeps reading a consistent state.
void InputState::CancelAll() { cancelPending_ = true; }

void InputState::Sample(const Time& time, bool multiTouch) {
  // Touches that ended last frame have been visible for one whole frame and go now, before new
  // events can end others.
  std::erase_if(touches_, IsOver);
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  down_.fill(false);
  up_.fill(false);
  lastMousePosition_ = mousePosition_;
  scrollDelta_ = {};

  if (cancelPending_) {
    cancelPending_ = false;
    for (Touch& t : touches_) t.phase = TouchPhase::Canceled;
    primaryFinger_ = -1;
    for (int b = 0; b < kMouseButtons; ++b) {
      // Only buttons that were held report a release. Queued events still apply afterwards, but a
      // move or lift of a cancelled finger finds no active touch and is dropped.
      up_[b] = held_[b];
      held_[b] = false;
    }
  }

  // A feed may remove itself while it runs.
  std::vector<FeedEntry> feeds = feeds_;
  for (FeedEntry& f : feeds) f.feed(time, *this);

  std::vector<int> changed;
  std::vector<int> waitingKeys;
  std::deque<InputEvent> waiting;
  // Finger 0 queues down, move, up, down: the first two apply now, the up waits because the press
  // already changed this frame, and the last down waits behind it. Other fingers are not held up
  // by this queue order.
  while (!queue_.empty()) {
    InputEvent e = queue_.front();
    queue_.pop_front();
    int key = OrderKey(e);
    if (Contains(waitingKeys, key) || !apply(e, multiTouch, changed)) {
      waiting.push_back(e);
      if (!Contains(waitingKeys, key)) waitingKeys.push_back(key);
    }
  }
  queue_ = std::move(waiting);
  // Taken after the queue, so it covers all of this frame's movement, including what the feeds
  // queued.
  mouseDelta_ = mousePosition_ - lastMousePosition_;
}

bool InputState::apply(const InputEvent& e, bool multiTouch, std::vector<int>& changed) {
  return e.source == InputEvent::Source::Touch ? applyTouch(e, multiTouch, changed) : applyMouse(e, changed);
}

bool InputState::applyTouch(const InputEvent& e, bool multiTouch, std::vector<int>& changed) {
  const int finger = e.id;
  switch (e.type) {
    case InputEvent::Type::Scroll:
      return true;  // fingers do not scroll
    case InputEvent::Type::Down: {
      if (findActive(finger)) return true;  // already down: nothing to change
      if (Contains(changed, finger)) return false;
      bool anyActive =
          std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) { return !IsOver(t); });
      // The press is used up, not delayed: this finger's later moves and lift find no touch and
      // are dropped too.
      if (anyActive && !multiTouch) return true;  // a second finger is ignored
      // If the first finger lifts while a second stays down, no finger drives the mouse until all
      // are up and a new one lands.
      bool primary = primaryFinger_ < 0 && !anyActive;
      // Finger 0 lifting and finger 1 landing in one frame would release and press button 0
      // together, so the landing waits.
      if (primary && Contains(changed, MouseKey(0))) return false;
      touches_.push_back({finger, e.position, {}, TouchPhase::Began, 1});
      changed.push_back(finger);
      touchSeen_ = true;
      if (primary) {
        primaryFinger_ = finger;
        mouseFollowsTouch_ = true;
        mousePosition_ = e.position;
        held_[0] = down_[0] = true;
        changed.push_back(MouseKey(0));
      }
      return true;
    }
    case InputEvent::Type::Move: {
      Touch* t = findActive(finger);
      if (!t) return true;  // a finger that is not down has nothing to move
      // Deltas add up over several moves: from x 10 to 14 to 20 gives 4 + 6 = 10.
      t->deltaPosition = t->deltaPosition + (e.position - t->position);
      t->position = e.position;
      // A finger that landed this frame stays Began even if it also moved.
      if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
      if (finger == primaryFinger_) mousePosition_ = e.position;
      return true;
    }
    case InputEvent::Type::Up: {
      Touch* t = findActive(finger);
      if (!t) return true;
      bool primary = finger == primaryFinger_;
      if (Contains(changed, finger) || (primary && Contains(changed, MouseKey(0)))) return false;
      t->deltaPosition = t->deltaPosition + (e.position - t->position);
      t->position = e.position;
      t->phase = TouchPhase::Ended;
      changed.push_back(finger);
      if (primary) {
        primaryFinger_ = -1;
        mousePosition_ = e.position;
        held_[0] = false;
        up_[0] = true;
        changed.push_back(MouseKey(0));
      }
      return true;
    }
  }
  return true;
}

bool InputState::applyMouse(const InputEvent& e, std::vector<int>& changed) {
  const int button = e.id;
  // Checked before held_ is indexed; for moves and scrolls the id is not used.
  if (e.type == InputEvent::Type::Down || e.type == InputEvent::Type::Up) {
    if (!valid(button)) return true;
  }
  switch (e.type) {
    case InputEvent::Type::Scroll:
      // For a scroll event, position carries the wheel's movement, not a place on the screen.
      scrollDelta_ = scrollDelta_ + e.position;
      return true;
    case InputEvent::Type::Move:
      mousePosition_ = e.position;
      mouseFollowsTouch_ = false;
      return true;
    case InputEvent::Type::Down:
      if (held_[button]) return true;
      if (Contains(changed, MouseKey(button))) return false;
      mousePosition_ = e.position;
      mouseFollowsTouch_ = false;
      held_[button] = down_[button] = true;
      changed.push_back(MouseKey(button));
      return true;
    case InputEvent::Type::Up:
      // A release without a press, such as one arriving after a cancel, is dropped and reports no
      // second button up.
      if (!held_[button]) return true;
      if (Contains(changed, MouseKey(button))) return false;
      mousePosition_ = e.position;
      held_[button] = false;
      up_[button] = true;
      changed.push_back(MouseKey(button));
      return true;
  }
  return true;
}

}  // namespace engine
