// Shader assets from bundles: the declaration reader and the bound on what the programs' macros
// expand to. Bad text is an error naming the shader, never a crash or a runaway count.
#include "FuzzSupport.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderSourceCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const std::string text = fuzz::Text(data, size);
  (void)engine::ShaderSourceCheck::Problem(text);
  auto shader = engine::Shader::Parse("fuzz", text);
  (void)shader;
  return 0;
}
