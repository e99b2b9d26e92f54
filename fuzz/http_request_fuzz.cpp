// Request heads reaching the content server: parsing never fails hard, an accepted head's fields
// hold no byte a proxy could read otherwise, and an honoured byte range always lies inside the file.
#include <cstdlib>

#include "FuzzSupport.h"
#include "tools/HttpRequestHead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  if (size < 2) return 0;
  const std::uint64_t fileSize = static_cast<std::uint64_t>(data[0]) << (data[1] % 40);
  auto head = tools::HttpRequestHead::Parse(fuzz::Text(data + 2, size - 2));
  if (!head) return 0;
  // What is accepted frames one way only: token names, values without control bytes but tabs.
  for (const auto& [name, value] : head->headers) {
    for (char c : name)
      if (static_cast<unsigned char>(c) <= ' ' || c == ':' || c == 0x7f) std::abort();
    for (char c : value)
      if ((static_cast<unsigned char>(c) < ' ' && c != '\t') || c == 0x7f) std::abort();
  }
  tools::HttpRequestHead::ByteRange range;
  if (head->RangeOf(fileSize, &range) == tools::HttpRequestHead::RangeVerdict::Partial &&
      (range.length == 0 || range.first >= fileSize || range.length > fileSize - range.first))
    std::abort();
  return 0;
}
