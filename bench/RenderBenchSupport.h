// What the rendering benchmarks share: a quiet headless device and a small generated atlas.
#pragma once

#include <memory>

#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture2D.h"

namespace bench_support {

// Null when this machine cannot make one (the benchmark then skips).
inline std::unique_ptr<engine::GraphicsDevice> HeadlessDevice(int width, int height) {
  engine::Log::SetConsole(false);
  auto device = engine::GraphicsDevice::CreateHeadless(width, height);
  return device ? std::move(device).value() : nullptr;
}

inline std::shared_ptr<engine::Texture2D> GradientAtlas() {
  auto atlas = engine::Texture2D::Create(64, 64, engine::TextureFormat::RGBA8, "atlas");
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) atlas->SetPixel(x, y, engine::Color{x / 64.0f, y / 64.0f, 0.5f, 1});
  atlas->Apply();
  return atlas;
}

}  // namespace bench_support
