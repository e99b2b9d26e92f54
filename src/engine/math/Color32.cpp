/*
 * Text form of a colour, where the stream operator goes through ToString so both outputs agree.
 */
#include "engine/math/Color32.h"

#include <fmt/format.h>

#include <ostream>

namespace engine {

std::string Color32::ToString() const { return fmt::format("RGBA({}, {}, {}, {})", r, g, b, a); }

std::ostream& operator<<(std::ostream& out, const Color32& c) { return out << c.ToString(); }

}  // namespace engine
