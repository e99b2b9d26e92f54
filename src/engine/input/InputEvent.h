// A raw pointer sample from a source (the window, a scripted input file, a test), queued for the
// next frame's input state.
#pragma once

#include "engine/math/Vector2.h"

namespace engine {

struct InputEvent {
  enum class Type { Down, Move, Up, Scroll };
  enum class Source { Mouse, Touch };

  Type type = Type::Move;
  Source source = Source::Touch;
  int id = 0;        // finger id for touches, button (0 left, 1 right, 2 middle) for the mouse
  Vector2 position;  // screen pixels, (0, 0) bottom left

  static InputEvent Finger(Type type, int finger, Vector2 position) {
    return {type, Source::Touch, finger, position};
  }
  static InputEvent Mouse(Type type, int button, Vector2 position) {
    return {type, Source::Mouse, button, position};
  }
};

}  // namespace engine
