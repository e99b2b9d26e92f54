// Decoder for the game's CSV tables. Rows end at a carriage return (alone or followed by a line
// feed); a bare line feed is part of the field, as the tables are written that way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sprout {

class CSV {
 public:
  using Row = std::vector<std::string>;
  static std::vector<Row> Decode(std::string_view text);
};

}  // namespace sprout
