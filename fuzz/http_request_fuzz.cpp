// Request heads reaching the content server: parsing never fails hard, and an honoured byte range
// always lies inside the file.
#include <cstdlib>

#include "FuzzSupport.h"
#include "tools/HttpRequestHead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  if (size < 2) return 0;
  const std::uint64_t fileSize = static_cast<std::uint64_t>(data[0]) << (data[1] % 40);
  auto head = tools::HttpRequestHead::Parse(fuzz::Text(data + 2, size - 2));
  if (!head) return 0;
  tools::HttpRequestHead::ByteRange range;
  if (head->RangeOf(fileSize, &range) == tools::HttpRequestHead::RangeVerdict::Partial &&
      (range.length == 0 || range.first >= fileSize || range.length > fileSize - range.first))
    std::abort();
  return 0;
}
