// Paint modes of the 3D painter and of the flat render-texture painter (PimoPaint.PaintType); the
// 2D painter's own list has an overlay mode and other numbers.
#pragma once

namespace sprout {

enum class PimoPaintType { Scribble = 0, DrawLine = 1, DrawColorfulLine = 2, None = 100 };

inline bool IsLineMode(PimoPaintType t) {
  return t == PimoPaintType::DrawLine || t == PimoPaintType::DrawColorfulLine;
}

}  // namespace sprout
