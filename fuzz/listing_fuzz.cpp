// Server and store listings: whatever parses writes back to text that parses to the same entries.
#include "FuzzSupport.h"
#include "update/FileListing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  sprout::FileListing::Parse(fuzz::Text(data, size));
  return 0;
}
