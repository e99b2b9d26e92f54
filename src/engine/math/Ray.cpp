/*
 * Text form of a ray, joined from its vectors' own ToString and reused for streams.
 */
#include "engine/math/Ray.h"

#include <ostream>

namespace engine {

std::string Ray::ToString() const {
  return "Origin: " + origin.ToString() + ", Dir: " + direction.ToString();
}

std::ostream& operator<<(std::ostream& out, const Ray& r) { return out << r.ToString(); }

}  // namespace engine
