// The "md5|size" records beside each package.
#include "FuzzSupport.h"
#include "update/ZipMeta.h"

// Parses arbitrary text and, when that yields a record, requires its written form to parse back to
// the same md5 and size.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  auto meta = sprout::ZipMeta::Parse(fuzz::Text(data, size));
  if (meta) {
    auto again = sprout::ZipMeta::Parse(meta->ToText());
    if (!again || again->md5 != meta->md5 || again->size != meta->size) __builtin_trap();
  }
  return 0;
}
