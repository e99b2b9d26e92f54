/*
 * Sets up the picture of a run and carries it through each frame. Start creates the graphics
 * device, with or without a window, and adds an end-of-frame hook; that hook takes the numbered
 * screenshot when its frame comes, presents, and passes window events on to the engine. Finish,
 * called after the run, reports how the numbered screenshot went or writes the last frame. The
 * engine is held by reference and must outlive this object.
 */
#include "app/ScreenOutput.h"

#include <fmt/format.h>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/sdl/SdlWindowContext.h"

namespace app {

using engine::Fail;
using engine::Log;

bool ParseScreenSize(const std::string& text, int* width, int* height) {
  auto x = text.find('x');
  // Refuses a missing 'x' and an empty side: in "720x" the 'x' is at 3 and the size is 4, so
  // nothing follows it.
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  auto number = [](std::string_view digits, int* out) {
    // Five digits are enough for 16384 and keep the sum below at 99999 or less, so it cannot
    // overflow before the range check.
    if (digits.empty() || digits.size() > 5) return false;
    int value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > engine::GraphicsDevice::kMaxTargetSize) return false;
    *out = value;
    return true;
  };
  // Both sides are parsed into locals first, so a bad text leaves the caller's values untouched. A
  // second 'x', as in "1x2x3", fails as a non-digit in the height.
  int w = 0, h = 0;
  if (!number(std::string_view(text).substr(0, x), &w) || !number(std::string_view(text).substr(x + 1), &h))
    return false;
  *width = w;
  *height = h;
  return true;
}

ScreenOutput::~ScreenOutput() {
  // The hook calls back into this object through a plain pointer, so it must be gone before the
  // object is. Zero means Start failed before adding it.
  if (hook_) engine_.RemoveFrameHook(hook_);
}

engine::Result<std::unique_ptr<ScreenOutput>> ScreenOutput::Start(engine::Engine& engine,
                                                                  const RunOptions& options) {
  std::unique_ptr<ScreenOutput> self(new ScreenOutput(engine, options));
  // Set before any device exists, so the game sees the asked size even when the run goes on
  // without pictures.
  engine.application().screenWidth = options.screenWidth;
  engine.application().screenHeight = options.screenHeight;
  if (options.window) {
    auto context = engine::SdlWindowContext::Create("Sprout", options.screenWidth, options.screenHeight);
    if (!context) return Fail(context.error());
    // Taken before the context is moved into the device. It is a non-owning pointer, used only
    // while device_ is there.
    self->window_ = static_cast<engine::SdlWindowContext*>(context->get());
    auto device =
        engine::GraphicsDevice::Create(std::move(context).value(), options.screenWidth, options.screenHeight);
    if (!device) return Fail(device.error());
    self->device_ = std::move(device).value();
  } else {
    auto device = engine::GraphicsDevice::CreateHeadless(options.screenWidth, options.screenHeight);
    if (!device) {
      if (!options.screenshot.empty()) return Fail(device.error());
      Log::Warning(fmt::format("sprout: {}; running without pictures", device.error()));
    } else {
      self->device_ = std::move(device).value();
    }
  }
  // The heap object keeps its address when the unique_ptr is handed to the caller, so the hook can
  // capture this pointer.
  ScreenOutput* raw = self.get();
  self->hook_ = engine.AddFrameHook(engine::FramePhase::EndOfFrame, [raw] { raw->OnEndOfFrame(); });
  return self;
}

void ScreenOutput::OnEndOfFrame() {
  if (!device_) return;
  if (!options_.screenshot.empty() && options_.screenshotFrame > 0 && !shotTaken_ &&
      engine_.time().frameCount == options_.screenshotFrame) {
    // Set before writing, so a failed write is not tried again. The hook has no one to return an
    // error to, so it is kept for Finish.
    shotTaken_ = true;
    if (engine::Status written = WriteScreenshot(*device_, options_.screenshot); !written)
      shotError_ = written.error();
  }
  device_->Present();
  if (!window_) return;
  auto events = window_->PollEvents();
  for (const engine::InputEvent& e : events.pointer) engine_.input().Queue(e);
  // Focus and pause have three states: a negative value leaves the engine as it is, 1 turns the
  // state on, and 0 turns it off.
  if (events.focus >= 0) engine_.SetFocus(events.focus == 1);
  if (events.pause >= 0) engine_.SetPause(events.pause == 1);
  if (events.closed) engine_.Quit();
}

engine::Status ScreenOutput::Finish() {
  if (options_.screenshot.empty()) return engine::Ok();
  // Checked before shotTaken_, which is also true after a failed write; the other order would
  // report that failure as success.
  if (!shotError_.empty()) return Fail(shotError_);
  if (options_.screenshotFrame > 0) {
    if (shotTaken_) return engine::Ok();
    return Fail(
        fmt::format("the run ended before frame {}; no screenshot was written", options_.screenshotFrame));
  }
  if (!device_) return Fail("no graphics device; no screenshot was written");
  return WriteScreenshot(*device_, options_.screenshot);
}

engine::Status ScreenOutput::WriteScreenshot(engine::GraphicsDevice& device, const std::string& path) {
  // A screen shows no alpha: the picture is written as RGB.
  auto rgba = device.screen()->ToTexture2D();
  auto frame =
      engine::Texture2D::Create(rgba->width(), rgba->height(), engine::TextureFormat::RGB24, "screenshot");
  if (!frame->SetPixels32(rgba->GetPixels32())) return Fail("the frame could not be read back");
  std::vector<uint8_t> png = frame->EncodeToPNG();
  if (png.empty()) return Fail("the frame could not be encoded as PNG");
  // The PNG is complete in memory before the path is touched, so a failed read-back or encoding
  // leaves an existing file there as it was.
  if (auto written = engine::WriteFileAtomically(
          path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
      !written)
    return Fail(fmt::format("cannot write the screenshot {}: {}", path, written.error()));
  Log::Info(fmt::format("sprout: wrote a {}x{} screenshot to {}", frame->width(), frame->height(), path));
  return engine::Ok();
}

}  // namespace app
