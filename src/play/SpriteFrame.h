// Shows one frame of a packed atlas as a quad mesh. A frame animation is a sequence of frame-name
// changes, so each change rewrites only what it touches: a new frame the four positions and
// texture coordinates, a pivot the positions, a texture offset the coordinates, brightness the
// colours, sorting the renderer. `writes` counts what went into the mesh.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "play/TextureFrame.h"
#include "play/TextureFrames.h"

namespace sprout {

class SpriteFrame : public engine::Component {
 public:
  bool m_PreMultiplyAlpha = false;
  std::shared_ptr<TextureFrames> textureFrames;
  // Colour changed but not yet written; the next UpdateFrame writes it.
  bool m_ColorIsDirty = false;

  struct Writes {
    size_t vertices = 0, uvs = 0, colors = 0, sortings = 0;
  };
  Writes writes;

  // Empty: the frame's name (and stored). Setting looks the frame up in the atlas.
  const std::string& frameName();
  void setFrameName(const std::string& name);
  const std::shared_ptr<TextureFrame>& frame() const { return m_Frame; }
  void setFrame(std::shared_ptr<TextureFrame> frame);
  engine::Vector2 uvOffset() const { return m_uvOffset; }
  void setUvOffset(engine::Vector2 offset);
  engine::Vector2 pivot() const { return m_pivot; }
  void setPivot(engine::Vector2 pivot);
  engine::Color color() const { return m_Color; }
  void setColor(engine::Color color);
  float brightness() const { return m_brightness; }
  void setBrightness(float brightness);
  const std::string& sortingLayerName() const { return m_sortingLayerName; }
  void setSortingLayerName(const std::string& name);
  int sortingOrder() const { return m_sortingOrder; }
  void setSortingOrder(int order);
  std::shared_ptr<engine::Material> material();
  void setMaterial(std::shared_ptr<engine::Material> material);
  engine::MeshFilter* meshFilter();
  engine::MeshRenderer* meshRenderer();
  bool isCreatedMesh() const { return m_createdMesh && m_mesh; }
  const std::shared_ptr<engine::Mesh>& mesh() const { return m_mesh; }

  // Scripts hand the atlas in as TextureFrames.
  engine::Value textureFramesValue() const;
  void setTextureFramesValue(engine::Value atlas);

  void CreateQuad();
  void UpdateFrame();
  void UpdateSorting();
  void UpdateUV();
  void UpdateVertex();
  void UpdateVertexColor();

  std::string typeName() const override { return "SpriteFrame"; }

 protected:
  void onEnable() override;
  void onStart() override;

 private:
  engine::Handle<engine::MeshFilter> m_MeshFilter;
  engine::Handle<engine::MeshRenderer> m_MeshRenderer;
  std::string m_FrameName;
  engine::Vector2 m_uvOffset{0, 0};
  engine::Vector2 m_pivot{0, 0};
  engine::Color m_Color = engine::Color::white;
  float m_brightness = 0;
  std::string m_sortingLayerName = "Default";
  int m_sortingOrder = 0;
  std::shared_ptr<TextureFrame> m_Frame;
  // Where the last frame name was found in the atlas: the next name is tried there first.
  size_t frameIndexHint_ = 0;
  bool m_createdMesh = false;
  std::shared_ptr<engine::Mesh> m_mesh;
  std::vector<engine::Color> m_Colors;
};

}  // namespace sprout
