// A headless GLES 3 context on EGL's surfaceless platform: Mesa renders in software, so it needs
// neither a display nor a GPU.
#pragma once

#include <memory>

#include "engine/render/GraphicsContext.h"

namespace engine {

class EglSurfacelessContext : public GraphicsContext {
 public:
  ~EglSurfacelessContext() override;
  static Result<std::unique_ptr<GraphicsContext>> Create();

  Status MakeCurrent() override;
  bool IsCurrent() const override;
  std::string description() const override { return "EGL surfaceless"; }

 private:
  EglSurfacelessContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace engine
