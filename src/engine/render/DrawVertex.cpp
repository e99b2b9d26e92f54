/*
 * Describes the interleaved DrawVertex to OpenGL as four float attributes, recorded in whichever
 * vertex array and array buffer are bound at the call.
 */
#include "engine/render/DrawVertex.h"

#include <cstddef>

#include "engine/render/GlApi.h"

namespace engine {

void BindDrawVertexLayout() {
  const auto stride = static_cast<GLsizei>(sizeof(DrawVertex));
  auto attribute = [stride](unsigned location, int size, std::size_t offset) {
    glEnableVertexAttribArray(location);
    // With an array buffer bound, the pointer argument is read as a byte offset into it.
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
  };
  attribute(kAttribPosition, 3, offsetof(DrawVertex, position));
  attribute(kAttribUv, 2, offsetof(DrawVertex, uv));
  attribute(kAttribColor, 4, offsetof(DrawVertex, color));
  attribute(kAttribNormal, 3, offsetof(DrawVertex, normal));
}

}  // namespace engine
