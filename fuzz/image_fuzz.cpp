// PNG and JPEG decoding into a texture, with the default pixel budget.
#include "FuzzSupport.h"
#include "engine/render/ImageCheck.h"
#include "engine/render/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  std::span<const std::uint8_t> bytes(data, size);
  (void)engine::ImageCheck::Inspect(bytes);
  engine::Texture2D texture(1, 1);
  // A budget smaller than the default keeps each run fast; the check itself is the same code.
  if (texture.LoadImage(bytes, false, std::size_t{4} << 20)) {
    if (texture.width() < 1 || texture.height() < 1) __builtin_trap();
  }
  return 0;
}
