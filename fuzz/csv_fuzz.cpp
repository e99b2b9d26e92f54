// The game's CSV tables.
#include "FuzzSupport.h"
#include "resources/CSV.h"

// Decodes arbitrary text and drops the result; a crash or escaping exception fails the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  sprout::CSV::Decode(fuzz::Text(data, size));
  return 0;
}
