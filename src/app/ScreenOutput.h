// The player's picture: the graphics device at the configured screen size (headless, or in a
// window that also feeds close, focus and pause), and the screenshot of a chosen or the last frame.
#pragma once

#include <memory>
#include <string>

#include "app/RunOptions.h"
#include "engine/Engine.h"
#include "engine/core/Result.h"
#include "engine/render/GraphicsDevice.h"

namespace engine {
class SdlWindowContext;
}

namespace app {

class ScreenOutput {
 public:
  ~ScreenOutput();

  // A window that cannot open is an error; a headless device that cannot start is one only when a
  // screenshot is asked for (otherwise the run goes on without pictures, with a warning).
  static engine::Result<std::unique_ptr<ScreenOutput>> Start(engine::Engine& engine,
                                                             const RunOptions& options);

  // After the run: the last frame's screenshot when no frame number was given.
  [[nodiscard]] engine::Status Finish();

  // PNG of the screen target.
  static engine::Status WriteScreenshot(engine::GraphicsDevice& device, const std::string& path);

 private:
  ScreenOutput(engine::Engine& engine, const RunOptions& options) : engine_(engine), options_(options) {}
  void OnEndOfFrame();

  engine::Engine& engine_;
  RunOptions options_;
  std::unique_ptr<engine::GraphicsDevice> device_;
  engine::SdlWindowContext* window_ = nullptr;
  int hook_ = 0;
  bool shotTaken_ = false;
  std::string shotError_;
};

}  // namespace app
