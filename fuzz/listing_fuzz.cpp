// Server and store listings: whatever parses writes back to text that parses to the same entries.
#include <cstdlib>

#include "FuzzSupport.h"
#include "update/FileListing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const std::string text = fuzz::Text(data, size);
  const sprout::FileListing lenient = sprout::FileListing::Parse(text);
  // A listing taken whole is the lenient reading of the same text, and survives writing back.
  if (auto whole = sprout::FileListing::ParseWhole(text)) {
    if (whole->entries() != lenient.entries()) std::abort();
    auto again = sprout::FileListing::ParseWhole(whole->ToText());
    if (!again || again->entries() != whole->entries()) std::abort();
  }
  return 0;
}
