// The pixel size a screen-space canvas covers: its camera's viewport, else the graphics device's
// screen, else the application's screen setting (no device: tests and tools).
#pragma once

#include "engine/math/Vector2.h"

namespace engine {

class Canvas;

Vector2 UiScreenSize(const Canvas* canvas);

}  // namespace engine
