/*
 * Drops the mesh, material and texture together; colour and cull flags stay.
 */
#include "engine/ui/CanvasRenderer.h"

namespace engine {

void CanvasRenderer::Clear() {
  mesh_.reset();
  material_.reset();
  texture_.reset();
}

}  // namespace engine
