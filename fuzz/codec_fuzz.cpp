// The package codec: encoding then decoding gives back the bytes, for any input.
#include "FuzzSupport.h"
#include "update/Obfuscator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  std::vector<std::uint8_t> bytes = fuzz::Bytes(data, size);
  sprout::Obfuscator::Transform(bytes);
  sprout::Obfuscator::Transform(bytes);
  if (bytes != fuzz::Bytes(data, size)) __builtin_trap();
  return 0;
}
