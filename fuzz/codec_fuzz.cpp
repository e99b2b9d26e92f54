// The package codec: encoding then decoding gives back the bytes, for any input.
#include "FuzzSupport.h"
#include "update/Obfuscator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const std::string original(reinterpret_cast<const char*>(data), size);
  std::string bytes = original;
  sprout::Obfuscator::Transform(bytes);
  sprout::Obfuscator::Transform(bytes);
  if (bytes != original) __builtin_trap();
  return 0;
}
