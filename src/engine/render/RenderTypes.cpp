// What scripts and templates see of the renderer: cameras, renderers, materials, shaders, render
// textures, immediate mode and blits.
#include "engine/render/RenderTypes.h"

#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/LayerMask.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

// Texture properties take either kind of texture.
std::shared_ptr<Texture> AnyTexture(const Value& v) {
  if (v.isNil()) return nullptr;
  if (auto a = v.get<AssetRef>()) {
    if (auto t = a->as<Texture2D>()) return t;
    if (auto t = a->as<RenderTexture>()) return t;
  }
  throw ArgumentError("expected Engine.Texture2D or Engine.RenderTexture");
}

Value TextureValue(const std::shared_ptr<Texture>& t) {
  if (auto t2 = std::dynamic_pointer_cast<Texture2D>(t)) return AssetRef::Of(t2);
  if (auto rt = std::dynamic_pointer_cast<RenderTexture>(t)) return AssetRef::Of(rt);
  return {};
}

void setTexture(Material& m, std::string name, Value texture) { m.SetTexture(name, AnyTexture(texture)); }
Value getTexture(Material& m, std::string name) { return TextureValue(m.GetTexture(name)); }
Value mainTexture(Material& m) { return TextureValue(m.mainTexture()); }
void setMainTexture(Material& m, Value texture) { m.setMainTexture(AnyTexture(texture)); }
std::shared_ptr<Material> newMaterial(std::shared_ptr<Shader> shader) {
  return Material::Create(std::move(shader));
}
std::shared_ptr<Material> copyMaterial(std::shared_ptr<Material> m) {
  return m ? std::make_shared<Material>(*m) : nullptr;
}
bool setPass(Material& m, int pass) { return m.SetPass(pass); }

std::shared_ptr<RenderTexture> newRenderTexture(int w, int h, int depth, int format) {
  return RenderTexture::Create(w, h, depth, static_cast<RenderTextureFormat>(format));
}
bool resizeRenderTexture(RenderTexture& rt, int w, int h) {
  Status s = rt.Resize(w, h);
  if (!s) throw ArgumentError(s.error());
  return true;
}
std::shared_ptr<RenderTexture> getActive() { return RenderTexture::active(); }
void setActive(std::shared_ptr<RenderTexture> rt) { RenderTexture::SetActive(std::move(rt)); }
bool blit(Value source, std::shared_ptr<RenderTexture> target, std::shared_ptr<Material> material) {
  return Graphics::Blit(AnyTexture(source), target, material);
}
bool drawTexture(Rect rect, Value texture, std::shared_ptr<Material> material) {
  return Graphics::DrawTexture(rect, AnyTexture(texture), material);
}

void glBegin(int mode) { GL::Begin(static_cast<PrimitiveMode>(mode)); }
void glVertex3(float x, float y, float z) { GL::Vertex3(x, y, z); }
void glTexCoord2(float u, float v) { GL::TexCoord2(u, v); }
void glColor(Color c) { GL::Color(c); }
void glClear(bool depth, bool colour, Color c) { GL::Clear(depth, colour, c); }
void glPixelMatrix() { GL::LoadPixelMatrix(); }
bool invertCulling() { return GraphicsDevice::invertCulling; }
void setInvertCulling(bool v) { GraphicsDevice::invertCulling = v; }

Camera* mainCamera() { return Camera::main(); }

std::string shaderName(Shader& s) { return s.name(); }

std::shared_ptr<Sprite> newSprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                  float pixelsPerUnit) {
  return Sprite::Create(std::move(texture), rect, pivot, pixelsPerUnit);
}
std::shared_ptr<Texture2D> spriteTexture(Sprite& s) { return s.texture(); }
Rect spriteRect(Sprite& s) { return s.rect(); }
Vector2 spritePivot(Sprite& s) { return s.pivot(); }
float spritePixelsPerUnit(Sprite& s) { return s.pixelsPerUnit(); }

}  // namespace

void RegisterRenderTypes(Registry& r) {
  r.cls<Sprite>("Engine.Sprite")
      .doc("A rectangle of a texture placed in the world around its pivot.")
      .staticMethod("Create", &newSprite, Defaults{Value(Vector2{0.5f, 0.5f}), Value(100.0)})
      .doc("A sprite of `rect` (texels, origin bottom left) with a normalised pivot.")
      .method("GetTexture", &spriteTexture)
      .method("GetRect", &spriteRect)
      .method("GetPivot", &spritePivot)
      .method("GetPixelsPerUnit", &spritePixelsPerUnit);
  r.enumeration<CameraClearFlags>("Engine.CameraClearFlags",
                                  {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});
  r.enumeration<RenderTextureFormat>(
      "Engine.RenderTextureFormat",
      {{"ARGB32", 0}, {"ARGBHalf", 1}, {"ARGBFloat", 2}, {"RGB565", 3}, {"RHalf", 4}, {"RGHalf", 5}});

  r.cls<Shader>("Engine.Shader")
      .property("isSupported", &Shader::isSupported)
      .method("GetName", &shaderName)
      .staticMethod("Find", &Shader::Find);
  r.cls<Material>("Engine.Material")
      .staticMethod("Create", &newMaterial)
      .staticMethod("Copy", &copyMaterial)
      .property("renderQueue", &Material::renderQueue, &Material::setRenderQueue)
      .property("color", &Material::color, &Material::setColor)
      .property("shader", &Material::shader, &Material::setShader)
      .method("HasProperty", &Material::HasProperty)
      .method("SetFloat", &Material::SetFloat)
      .method("GetFloat", &Material::GetFloat)
      .method("SetInt", &Material::SetInt)
      .method("GetInt", &Material::GetInt)
      .method("SetColor", &Material::SetColor)
      .method("GetColor", &Material::GetColor)
      .method("SetVector", &Material::SetVector)
      .method("GetVector", &Material::GetVector)
      .method("SetTexture", &setTexture)
      .method("GetTexture", &getTexture)
      .method("GetMainTexture", &mainTexture)
      .method("SetMainTexture", &setMainTexture)
      .method("SetTextureOffset", &Material::SetTextureOffset)
      .method("SetTextureScale", &Material::SetTextureScale)
      .method("GetTextureOffset", &Material::GetTextureOffset)
      .method("GetTextureScale", &Material::GetTextureScale)
      .method("SetPass", &setPass, Defaults{Value(std::int64_t{0})});
  r.cls<RenderTexture>("Engine.RenderTexture")
      .staticMethod("Create", &newRenderTexture, Defaults{Value(std::int64_t{0}), Value(std::int64_t{0})})
      .staticProperty("active", &getActive, &setActive)
      .property("format", &RenderTexture::format)
      .field("filterMode", &RenderTexture::filterMode)
      .field("wrapMode", &RenderTexture::wrapMode)
      .field("useMipMap", &RenderTexture::useMipMap)
      .method("Resize", &resizeRenderTexture);
  r.cls<Graphics>("Engine.Graphics")
      .staticMethod("Blit", &blit, Defaults{Value()})
      .staticMethod("DrawTexture", &drawTexture, Defaults{Value()});
  r.cls<GL>("Engine.GL")
      .staticField("QUADS", &GL::QUADS)
      .staticField("TRIANGLES", &GL::TRIANGLES)
      .staticField("TRIANGLE_STRIP", &GL::TRIANGLE_STRIP)
      .staticField("LINES", &GL::LINES)
      .staticProperty("invertCulling", &invertCulling, &setInvertCulling)
      .staticMethod("PushMatrix", &GL::PushMatrix)
      .staticMethod("PopMatrix", &GL::PopMatrix)
      .staticMethod("LoadIdentity", &GL::LoadIdentity)
      .staticMethod("LoadOrtho", &GL::LoadOrtho)
      .staticMethod("LoadPixelMatrix", &glPixelMatrix)
      .staticMethod("Begin", &glBegin)
      .staticMethod("End", &GL::End)
      .staticMethod("Vertex3", &glVertex3)
      .staticMethod("TexCoord2", &glTexCoord2)
      .staticMethod("Color", &glColor)
      .staticMethod("Clear", &glClear);

  r.cls<Camera>("Engine.Camera")
      .base<Component>()
      .field("orthographic", &Camera::orthographic)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("clearFlags", &Camera::clearFlags)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("depth", &Camera::depth)
      .field("cullingMask", &Camera::cullingMask)
      .field("targetTexture", &Camera::targetTexture)
      .field("rect", &Camera::rect)
      .field("pixelLightCount", &Camera::pixelLightCount)
      .property("aspect", &Camera::aspect, &Camera::setAspect)
      .property("pixelWidth", &Camera::pixelWidth)
      .property("pixelHeight", &Camera::pixelHeight)
      .method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
      .method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
      .method("WorldToViewportPoint", &Camera::WorldToViewportPoint)
      .method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint)
      .method("Render", &Camera::Render)
      .staticProperty("main", &mainCamera);
  r.cls<Skybox>("Engine.Skybox").base<Component>().field("material", &Skybox::material);
  r.cls<Renderer>("Engine.Renderer")
      .base<Component>()
      .field("sortingOrder", &Renderer::sortingOrder)
      .field("sortingLayerID", &Renderer::sortingLayerID)
      .property("sortingLayerName", &Renderer::sortingLayerName, &Renderer::setSortingLayerName)
      .property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::setSharedMaterial)
      .property("material", &Renderer::material, &Renderer::setMaterial)
      .property("isVisible", &Renderer::isVisible)
      .field("shadowCasting", &Renderer::shadowCasting)
      .field("receiveShadows", &Renderer::receiveShadows);
  r.cls<SpriteRenderer>("Engine.SpriteRenderer")
      .base<Renderer>()
      .property("sprite", &SpriteRenderer::sprite, &SpriteRenderer::setSprite)
      .field("color", &SpriteRenderer::color)
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY);
  r.cls<Mesh>("Engine.Mesh")
      .method("RecalculateNormals", &Mesh::RecalculateNormals)
      .method("RecalculateBounds", &Mesh::RecalculateBounds);
  r.cls<MeshFilter>("Engine.MeshFilter").base<Component>().field("sharedMesh", &MeshFilter::sharedMesh);
  r.cls<MeshRenderer>("Engine.MeshRenderer").base<Renderer>();
  r.cls<LayerMask>("Engine.LayerMask")
      .staticMethod("NameToLayer", &LayerMask::NameToLayer)
      .staticMethod("LayerToName", &LayerMask::LayerToName);
  r.cls<SortingLayer>("Engine.SortingLayer")
      .staticMethod("NameToID", &SortingLayer::NameToID)
      .staticMethod("GetLayerValueFromName", &SortingLayer::GetLayerValueFromName);
}

}  // namespace engine
