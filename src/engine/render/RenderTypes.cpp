// What scripts and templates see of the renderer: cameras, renderers, materials, shaders, render
// textures, immediate mode and blits.
#include "engine/render/RenderTypes.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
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

// Turns a script value into either texture class. Nil becomes null, while an asset of another kind
// falls through both casts to the throw, just like a value that is no asset at all.
std::shared_ptr<Texture> AnyTexture(const Value& v) {
  if (v.isNil()) return nullptr;
  if (auto a = v.get<AssetRef>()) {
    if (auto t = a->as<Texture2D>()) return t;
    if (auto t = a->as<RenderTexture>()) return t;
  }
  throw ArgumentError("expected Engine.Texture2D or Engine.RenderTexture");
}

// The reverse of AnyTexture. Casting a null pointer gives null, so an unset texture passes both
// tests and comes out as nil without a check of its own.
Value TextureValue(const std::shared_ptr<Texture>& t) {
  if (auto t2 = std::dynamic_pointer_cast<Texture2D>(t)) return AssetRef::Of(t2);
  if (auto rt = std::dynamic_pointer_cast<RenderTexture>(t)) return AssetRef::Of(rt);
  return {};
}

namespace {

// AnyTexture runs while the argument is being evaluated, so a wrong kind of value raises before
// the material is changed.
void setTexture(Material& m, std::string name, Value texture) { m.SetTexture(name, AnyTexture(texture)); }
Value getTexture(Material& m, std::string name) { return TextureValue(m.GetTexture(name)); }
Value mainTexture(Material& m) { return TextureValue(m.mainTexture()); }
void setMainTexture(Material& m, Value texture) { m.setMainTexture(AnyTexture(texture)); }
std::shared_ptr<Material> newMaterial(std::shared_ptr<Shader> shader) {
  return Material::Create(std::move(shader));
}
// Uses Material's copy constructor; the test comes first because a nil argument arrives as a null
// pointer that must not be dereferenced.
std::shared_ptr<Material> copyMaterial(std::shared_ptr<Material> m) {
  return m ? std::make_shared<Material>(*m) : nullptr;
}
bool setPass(Material& m, int pass) { return m.SetPass(pass); }

// The format number is cast without a range check and has to be one of those registered for
// Engine.RenderTextureFormat. A bad size does not raise here: the constructor logs it and returns
// a 0 x 0 target, whereas resizeRenderTexture raises.
std::shared_ptr<RenderTexture> newRenderTexture(int w, int h, int depth, int format) {
  return RenderTexture::Create(w, h, depth, static_cast<RenderTextureFormat>(format));
}
// Turns the Status into a script error. Resize checks the size before releasing anything, so a
// script that catches the error still has its old picture. The result is true whenever the call
// returns.
bool resizeRenderTexture(RenderTexture& rt, int w, int h) {
  Status s = rt.Resize(w, h);
  if (!s) throw ArgumentError(s.error());
  return true;
}
// Returns a copy of the pointer, not the reference RenderTexture::active gives. A script can
// therefore save the active target, set another and put the saved one back.
std::shared_ptr<RenderTexture> getActive() { return RenderTexture::active(); }
void setActive(std::shared_ptr<RenderTexture> rt) { RenderTexture::SetActive(std::move(rt)); }
// A source of the wrong kind raises before any drawing starts; a nil source is handed to
// Graphics::Blit as a null pointer.
bool blit(Value source, std::shared_ptr<RenderTexture> target, std::shared_ptr<Material> material) {
  return Graphics::Blit(AnyTexture(source), target, material);
}
bool drawTexture(Rect rect, Value texture, std::shared_ptr<Material> material) {
  return Graphics::DrawTexture(rect, AnyTexture(texture), material);
}

void glVertex3(float x, float y, float z) { GL::Vertex3(x, y, z); }
void glTexCoord2(float u, float v) { GL::TexCoord2(u, v); }
void glColor(Color c) { GL::Color(c); }
// Passes no depth value, so a script chooses whether depth is cleared but not to what.
void glClear(bool depth, bool colour, Color c) { GL::Clear(depth, colour, c); }
void glPixelMatrix() { GL::LoadPixelMatrix(); }
// Sixteen numbers, column by column, multiplied into the model-view matrix.
void glMultMatrix(const std::vector<float>& m) {
  // The length is checked because the copy below writes as many numbers as it is given, and more
  // than sixteen would run past the matrix. A wrong count is logged and leaves the current matrix
  // alone; it does not raise.
  if (m.size() != 16) {
    Log::Error(fmt::format("GL.MultMatrix: needs 16 numbers (column-major), got {}", m.size()));
    return;
  }
  Matrix4x4 matrix;
  // Column by column means entry 4 * column + row: the x, y and z of a translation are entries 12,
  // 13 and 14, not 3, 7 and 11.
  std::copy(m.begin(), m.end(), matrix.data.begin());
  GL::MultMatrix(matrix);
}
// Each mesh made by a script starts with the same name, so a log message that names it does not
// tell two of them apart. It begins with one empty submesh, the list that the triangles property
// works on.
std::shared_ptr<Mesh> newMesh() { return std::make_shared<Mesh>("mesh"); }
// Ray::Make returns a value; it is moved into shared ownership because scripts hold a ray as an
// object whose fields they can change.
std::shared_ptr<Ray> newRay(Vector3 origin, Vector3 direction) {
  return std::make_shared<Ray>(Ray::Make(origin, direction));
}
Vector3 rayPoint(Ray& ray, float distance) { return ray.GetPoint(distance); }
// The normal comes first and the point second. Both are Vector3, so swapping them would compile
// and give a different plane.
std::shared_ptr<Plane> newPlane(Vector3 inNormal, Vector3 inPoint) {
  return std::make_shared<Plane>(Plane::FromNormalPoint(inNormal, inPoint));
}
float planeDistanceTo(Plane& p, Vector3 point) { return p.GetDistanceToPoint(point); }
bool planeSide(Plane& p, Vector3 point) { return p.GetSide(point); }
Vector3 planeClosest(Plane& p, Vector3 point) { return p.ClosestPointOnPlane(point); }
// The camera returns the ray by value. Wrapping it gives the script the same kind of object as
// Ray.New, with its own origin and direction to edit.
std::shared_ptr<Ray> screenPointToRay(Camera& c, Vector3 screen) {
  return std::make_shared<Ray>(c.ScreenPointToRay(screen));
}
std::shared_ptr<Ray> viewportPointToRay(Camera& c, Vector3 viewport) {
  return std::make_shared<Ray>(c.ViewportPointToRay(viewport));
}
// The flag is a static of GraphicsDevice, so it belongs to no camera or material. A script that
// sets it for a mirrored view has to set it back, or later draws keep the swapped culling.
bool invertCulling() { return GraphicsDevice::invertCulling; }
void setInvertCulling(bool v) { GraphicsDevice::invertCulling = v; }

// A plain pointer that owns nothing, null when no camera qualifies.
Camera* mainCamera() { return Camera::main(); }

std::string shaderName(Shader& s) { return s.name(); }

// The last two arguments have defaults in the registration below, a centred pivot and 100 texels
// per unit, so a texture and a rectangle are enough. With those, a 64 x 32 texel rectangle covers
// 0.64 x 0.32 world units.
std::shared_ptr<Sprite> newSprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                  float pixelsPerUnit) {
  return Sprite::Create(std::move(texture), rect, pivot, pixelsPerUnit);
}
// These four getters have no matching setters in the registration, so a script that needs another
// rectangle or pivot creates a new sprite.
std::shared_ptr<Texture2D> spriteTexture(Sprite& s) { return s.texture(); }
Rect spriteRect(Sprite& s) { return s.rect(); }
Vector2 spritePivot(Sprite& s) { return s.pivot(); }
float spritePixelsPerUnit(Sprite& s) { return s.pixelsPerUnit(); }

}  // namespace

// Builds the script view of the renderer as chains of calls in which each doc describes the entry
// just before it, so a new member has to go in together with its text. Members bind directly to
// the C++ class where the signature fits, and through the small functions above where a value
// needs converting or wrapping. Names and enumeration numbers given here are what scripts depend
// on; changing one breaks the scripts that use it.
void RegisterRenderTypes(Registry& r) {
  r.cls<Sprite>("Engine.Sprite")
      .doc("A rectangle of a texture placed in the world around its pivot.")
      .staticMethod("Create", &newSprite, Defaults{Value(Vector2{0.5f, 0.5f}), Value(100.0)})
      .doc("A sprite of `rect` (texels, origin bottom left) with a normalised pivot.")
      .method("GetTexture", &spriteTexture)
      .doc("The texture the sprite is cut from.")
      .method("GetRect", &spriteRect)
      .doc("The sprite's rectangle in texels of its texture, origin bottom left.")
      .method("GetPivot", &spritePivot)
      .doc("The pivot, normalised within the rectangle (0.5, 0.5 is the centre).")
      .method("GetPixelsPerUnit", &spritePixelsPerUnit)
      .doc("How many texels make one world unit (100 by default).");
  // The numbers are written out by hand and start at 1, so 0 stands for no clear flag. They have
  // to agree with the values of the C++ enumeration.
  r.enumeration<CameraClearFlags>("Engine.CameraClearFlags",
                                  {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});
  // Has to follow the order in which RenderTextureFormat is declared, because newRenderTexture
  // casts the number straight to it. A format inserted in the middle there would shift the later
  // ones: ARGBFloat is 2 today and would become 3.
  r.enumeration<RenderTextureFormat>(
      "Engine.RenderTextureFormat",
      {{"ARGB32", 0}, {"ARGBHalf", 1}, {"ARGBFloat", 2}, {"RGB565", 3}, {"RHalf", 4}, {"RGHalf", 5}});

  // There is no constructor here; scripts obtain a shader through Find or from a material. Reading
  // isSupported can cost a compile, so it is better read once than in every frame.
  r.cls<Shader>("Engine.Shader")
      .doc("A vertex and fragment program with its declared properties and render state.")
      .property("isSupported", &Shader::isSupported)
      .doc("Compiles on the current device when needed; false when it does not compile or link.")
      .method("GetName", &shaderName)
      .doc("The shader's name.")
      .staticMethod("Find", &Shader::Find)
      .doc("A built-in or bundle shader by name; nil when unknown.");
  // The four texture accessors go through the functions above because a slot can hold either of
  // two classes, and the registry deals in values. Scalars, colours and vectors bind to Material
  // directly. SetPass defaults to pass 0 and comes before GL.Begin, since the vertices that follow
  // are drawn with whatever it bound.
  r.cls<Material>("Engine.Material")
      .doc("A shader plus named property values; unset values fall back to the shader's defaults.")
      .field("hideFlags", static_cast<HideFlags Material::*>(&Material::hideFlags))
      .doc("Hidden and/or not saved (HideFlags).")
      .staticMethod("Create", &newMaterial)
      .doc("A new material using `shader`, with no values of its own.")
      .staticMethod("Copy", &copyMaterial)
      .doc("A copy with the same shader and values; nil for nil.")
      .property("renderQueue", &Material::renderQueue, &Material::setRenderQueue)
      .doc("Drawing order queue; reads the shader's queue until set, and -1 goes back to it.")
      .property("color", &Material::color, &Material::setColor)
      .doc("The main colour, the `_Color` property.")
      .property("shader", &Material::shader, &Material::setShader)
      .doc("The shader the material draws with.")
      .method("HasProperty", &Material::HasProperty)
      .doc("True when the shader declares the property or the material has a value for it.")
      .method("SetFloat", &Material::SetFloat)
      .doc("Sets a float property.")
      .method("GetFloat", &Material::GetFloat)
      .doc("A float property: the material's value, else the shader's default, else 0.")
      .method("SetInt", &Material::SetInt)
      .doc("Sets an integer property (kept as a float).")
      .method("GetInt", &Material::GetInt)
      .doc("A property read as a float and truncated to an integer.")
      .method("SetColor", &Material::SetColor)
      .doc("Sets a colour property.")
      .method("GetColor", &Material::GetColor)
      .doc("A colour property: the material's value, else the shader's default.")
      .method("SetVector", &Material::SetVector)
      .doc("Sets a four-component vector property.")
      .method("GetVector", &Material::GetVector)
      .doc("A vector property: the material's value, else the shader's default.")
      .method("SetTexture", &setTexture)
      .doc("Sets a texture property to a Texture2D, a RenderTexture or nil; raises for anything else.")
      .method("GetTexture", &getTexture)
      .doc("A texture property as a Texture2D or RenderTexture; nil when unset.")
      .method("GetMainTexture", &mainTexture)
      .doc("The main texture, the `_MainTex` property; nil when unset.")
      .method("SetMainTexture", &setMainTexture)
      .doc("Sets `_MainTex` to a Texture2D, a RenderTexture or nil; raises for anything else.")
      .method("SetTextureOffset", &Material::SetTextureOffset)
      .doc("Sets a texture property's uv offset.")
      .method("SetTextureScale", &Material::SetTextureScale)
      .doc("Sets a texture property's uv scale (1, 1 by default).")
      .method("GetTextureOffset", &Material::GetTextureOffset)
      .doc("A texture property's uv offset (0, 0 by default).")
      .method("GetTextureScale", &Material::GetTextureScale)
      .doc("A texture property's uv scale (1, 1 by default).")
      .method("SetPass", &setPass, Defaults{Value(std::int64_t{0})})
      .doc("Binds the material for the GL draws that follow; false when there is no device to draw with.");
  // The two defaults are depth bits 0 and format 0, so Create(256, 256) gives an ARGB32 target
  // with no depth buffer. The sampling fields are plain data that BindableName reads each time the
  // texture is bound, so a change shows at the next bind. Setting useMipMap has an effect when
  // filterMode is Trilinear as well. The format has no setter: another format means another
  // target.
  r.cls<RenderTexture>("Engine.RenderTexture")
      .doc("A render target: a colour buffer and an optional depth buffer, row 0 at the bottom.")
      .staticMethod("Create", &newRenderTexture, Defaults{Value(std::int64_t{0}), Value(std::int64_t{0})})
      .doc("A width x height target (pixels) with 0, 16 or 24 depth bits and a RenderTextureFormat.")
      .staticProperty("active", &getActive, &setActive)
      .doc("The target immediate drawing goes to; nil is the screen.")
      .property("format", &RenderTexture::format)
      .doc("The RenderTextureFormat of the colour buffer.")
      .field("filterMode", &RenderTexture::filterMode)
      .doc("How the texture is filtered when sampled (bilinear by default).")
      .field("wrapMode", &RenderTexture::wrapMode)
      .doc("How uvs outside 0..1 sample (clamp by default).")
      .field("useMipMap", &RenderTexture::useMipMap)
      .doc("Whether mipmaps are made for sampling (false by default).")
      .method("Resize", &resizeRenderTexture)
      .doc("New size in pixels, contents cleared to transparent black; raises outside 1..the maximum size.");
  // The default for the last argument is nil, which arrives as a null material. The target of Blit
  // has no default, so a blit to the screen passes nil for it explicitly.
  r.cls<Graphics>("Engine.Graphics")
      .doc("Whole-texture drawing: blits and textured rectangles.")
      .staticMethod("Blit", &blit, Defaults{Value()})
      .doc("Draws `source` over the whole of `target` (nil: the screen) through `material`, or copies it.")
      .staticMethod("DrawTexture", &drawTexture, Defaults{Value()})
      .doc("Draws a texture into `rect` under the current GL matrices on the active target.");
  // LineStrip can be reached through this enumeration alone; the GL class below has constants for
  // the other four modes.
  r.enumeration<PrimitiveMode>(
      "Engine.PrimitiveMode",
      {{"Triangles", 0}, {"TriangleStrip", 1}, {"Lines", 2}, {"LineStrip", 3}, {"Quads", 4}});
  // A draw runs in a fixed order: Material.SetPass, Begin, the vertices, then End, which does the
  // drawing. Colour and uv are current state picked up by Vertex3, so they are set before the
  // vertex they belong to. Eight vertices make two quads in QUADS, five make three triangles in
  // TRIANGLE_STRIP, and four make two lines in LINES. Matrix changes are best kept between
  // PushMatrix and PopMatrix, so that later drawing finds the old ones.
  r.cls<GL>("Engine.GL")
      .doc("Immediate-mode drawing on the active target with the material of the last SetPass.")
      .staticField("QUADS", &GL::QUADS)
      .doc("Begin mode: every four vertices make a quad.")
      .staticField("TRIANGLES", &GL::TRIANGLES)
      .doc("Begin mode: every three vertices make a triangle.")
      .staticField("TRIANGLE_STRIP", &GL::TRIANGLE_STRIP)
      .doc("Begin mode: each vertex after the second makes a triangle with the two before it.")
      .staticField("LINES", &GL::LINES)
      .doc("Begin mode: every two vertices make a line.")
      .staticProperty("invertCulling", &invertCulling, &setInvertCulling)
      .doc("Swaps front and back face culling for every draw (false by default).")
      .staticMethod("PushMatrix", &GL::PushMatrix)
      .doc("Saves the current matrices on the stack.")
      .staticMethod("PopMatrix", &GL::PopMatrix)
      .doc("Restores the last pushed matrices; an unbalanced pop is logged and ignored.")
      .staticMethod("LoadIdentity", &GL::LoadIdentity)
      .doc("Resets the model-view matrix to the identity.")
      .staticMethod("LoadOrtho", &GL::LoadOrtho)
      .doc("A projection with x and y in 0..1 across the target and z in -1..100.")
      .staticMethod("MultMatrix", &glMultMatrix)
      .doc("Multiplies 16 numbers (a column-major matrix) into the current model-view matrix.")
      .staticMethod("LoadPixelMatrix", &glPixelMatrix)
      .doc("A projection in pixels of the active target, (0, 0) at the top left.")
      .staticMethod("Begin", &GL::Begin)
      .doc("Starts a batch of vertices drawn as the given PrimitiveMode.")
      .staticMethod("End", &GL::End)
      .doc("Ends the batch and draws it.")
      .staticMethod("Vertex3", &glVertex3)
      .doc("Adds a vertex with the current uv and colour.")
      .staticMethod("TexCoord2", &glTexCoord2)
      .doc("Sets the uv of the vertices that follow.")
      .staticMethod("Color", &glColor)
      .doc("Sets the colour of the vertices that follow.")
      .staticMethod("Clear", &glClear)
      .doc("Clears the active target's depth and/or colour, the colour to `color`.");

  // Settings that are plain data are fields. The aspect is a property because it follows the
  // viewport until a script sets it, and the pixel sizes have no setter because they come from the
  // target and rect. An orthographicSize of 5 shows 10 world units from bottom to top, and 16
  // across at an aspect of 1.6. In cullingMask bit n stands for layer n, so layer 5 alone is 32.
  r.cls<Camera>("Engine.Camera")
      .doc("Draws the renderers it sees into its target texture or the screen, within its viewport.")
      .base<Component>()
      .field("orthographic", &Camera::orthographic)
      .doc("True for an orthographic projection, false (the default) for perspective.")
      .field("orthographicSize", &Camera::orthographicSize)
      .doc("Half the view's height in world units when orthographic (5 by default).")
      .field("fieldOfView", &Camera::fieldOfView)
      .doc("Vertical field of view in degrees when perspective (60 by default).")
      .field("nearClipPlane", &Camera::nearClipPlane)
      .doc("Distance of the near clipping plane in world units (0.3 by default).")
      .field("farClipPlane", &Camera::farClipPlane)
      .doc("Distance of the far clipping plane in world units (1000 by default).")
      .field("clearFlags", &Camera::clearFlags)
      .doc("What is cleared before drawing, a CameraClearFlags (SolidColor by default).")
      .field("backgroundColor", &Camera::backgroundColor)
      .doc("The colour a SolidColor clear fills with (opaque black by default).")
      .field("depth", &Camera::depth)
      .doc("Drawing order among cameras; lower depths draw first (0 by default).")
      .field("cullingMask", &Camera::cullingMask)
      .doc("Bit mask of the object layers the camera draws (all by default).")
      .field("targetTexture", &Camera::targetTexture)
      .doc("The RenderTexture drawn into; nil is the screen.")
      .field("rect", &Camera::rect)
      .doc("The viewport, normalised 0..1 across the target (the whole target by default).")
      .field("pixelLightCount", &Camera::pixelLightCount)
      .doc("Accepted and kept; there are no lights.")
      .property("aspect", &Camera::aspect, &Camera::setAspect)
      .doc("Width over height of the view; follows the viewport until set.")
      .property("pixelWidth", &Camera::pixelWidth)
      .doc("Width of the viewport in pixels of the target.")
      .property("pixelHeight", &Camera::pixelHeight)
      .doc("Height of the viewport in pixels of the target.")
      .method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
      .doc("A world point in target pixels from the bottom left, z its distance in front in world units.")
      .method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
      .doc("The world point at target pixels (x, y) and z world units in front of the camera.")
      .method("WorldToViewportPoint", &Camera::WorldToViewportPoint)
      .doc("A world point in 0..1 across the viewport, z its distance in front in world units.")
      .method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint)
      .doc("The world point at viewport (x, y) in 0..1 and z world units in front of the camera.")
      .method("ScreenPointToRay", &screenPointToRay)
      .doc("The Ray from the near plane through target pixels (x, y), direction normalised.")
      .method("ViewportPointToRay", &viewportPointToRay)
      .doc("The Ray from the near plane through viewport (x, y) in 0..1, direction normalised.")
      .method("Render", &Camera::Render)
      .doc("Draws now into the target, also when disabled; the active render texture is restored.")
      .staticProperty("main", &mainCamera)
      .doc("The enabled camera drawing to the screen with the lowest depth; nil when there is none.");
  // Holds data and draws nothing by itself: the material is used by a camera whose clearFlags is
  // Skybox, and other clear modes leave it unused.
  r.cls<Skybox>("Engine.Skybox")
      .doc("The material drawn behind everything by a camera that clears with the skybox.")
      .base<Component>()
      .field("material", &Skybox::material)
      .doc("The skybox material.");
  // Reading material is not free of effects: the first read gives this renderer its own copy, and
  // from then on changes to the shared one no longer reach it. Setting a colour through
  // sharedMaterial changes each renderer that uses that material; through material it changes this
  // one alone. Both deal with the first material. A misspelt sorting layer name quietly sets
  // Default.
  r.cls<Renderer>("Engine.Renderer")
      .doc("Base of the components that draw: materials, sorting and visibility.")
      .base<Component>()
      .field("sortingOrder", &Renderer::sortingOrder)
      .doc("Order within the sorting layer; higher draws over lower (0 by default).")
      .field("sortingLayerID", &Renderer::sortingLayerID)
      .doc("Id of the sorting layer (0, Default, by default).")
      .property("sortingLayerName", &Renderer::sortingLayerName, &Renderer::setSortingLayerName)
      .doc("Name of the sorting layer; an unknown name sets Default.")
      .property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::setSharedMaterial)
      .doc("The first material, shared with whatever else uses it.")
      .property("material", &Renderer::material, &Renderer::setMaterial)
      .doc("This renderer's own copy of the first material, made on first use.")
      .property("isVisible", &Renderer::isVisible)
      .doc("True when a camera drew the renderer in the last frame.")
      .field("shadowCasting", &Renderer::shadowCasting)
      .doc("Accepted and kept; there are no shadows.")
      .field("receiveShadows", &Renderer::receiveShadows)
      .doc("Accepted and kept; there are no shadows.");
  // The sprite goes through a setter, while the tint and flips are plain fields. The tint
  // multiplies, so it can darken but, up to 1, not brighten: a texel channel of 0.8 under a tint
  // of 0.5 comes out as 0.4, and white leaves the sprite as it is.
  r.cls<SpriteRenderer>("Engine.SpriteRenderer")
      .doc("Draws a sprite as a quad around its pivot, tinted by `color`.")
      .base<Renderer>()
      .property("sprite", &SpriteRenderer::sprite, &SpriteRenderer::setSprite)
      .doc("The sprite drawn; nil draws nothing.")
      .field("color", &SpriteRenderer::color)
      .doc("Tint multiplied into the sprite (white by default).")
      .field("flipX", &SpriteRenderer::flipX)
      .doc("Mirrors the sprite horizontally.")
      .field("flipY", &SpriteRenderer::flipY)
      .doc("Mirrors the sprite vertically.");
  // New normalises the direction, but a later write to the field does not pass through it. From
  // (0, 1, 0) along (1, 0, 0), GetPoint(3) is (3, 1, 0); with the direction set to (2, 0, 0) the
  // same call would move 6 units.
  r.cls<Ray>("Engine.Ray")
      .doc("A half-line from an origin along a normalised direction.")
      .staticMethod("New", &newRay)
      .doc("A ray from `origin` along `direction` (normalised).")
      .field("origin", &Ray::origin)
      .doc("Where the ray starts.")
      .field("direction", &Ray::direction)
      .doc("Which way it goes; keep it normalised so that distances are world units.")
      .method("GetPoint", &rayPoint)
      .doc("The point `distance` world units along the ray.");
  // The sign of distance is easily mistaken. The plane through (0, 2, 0) with normal (0, 1, 0) has
  // distance -2, since 2 + distance must be 0. The point (0, 5, 0) is then 5 - 2 = 3 in front of
  // it, GetSide is true, and its closest point is (0, 2, 0).
  r.cls<Plane>("Engine.Plane")
      .doc("The points x with Dot(normal, x) + distance == 0.")
      .staticMethod("New", &newPlane)
      .doc("The plane through `inPoint` with normal `inNormal` (normalised).")
      .field("normal", &Plane::normal)
      .doc("Unit normal; the positive side is the one it points to.")
      .field("distance", &Plane::distance)
      .doc("Signed distance of the origin from the plane, along the normal.")
      .method("GetDistanceToPoint", &planeDistanceTo)
      .doc("Signed distance of a point: positive on the normal's side.")
      .method("GetSide", &planeSide)
      .doc("Whether the point is on the normal's side.")
      .method("ClosestPointOnPlane", &planeClosest)
      .doc("The point's projection onto the plane.");
  // The cast on hideFlags is needed because Mesh inherits that member: the address of an inherited
  // member has the base class's type, and the cast makes it a member of Mesh. Vertices and
  // triangles use the one-argument setters, since SetVertices returns a bool and SetTriangles
  // takes a submesh and a bounds flag as well. A refused vertex list leaves the old one in place
  // without raising, so a script that builds large meshes should check its count first.
  r.cls<Mesh>("Engine.Mesh")
      .doc("Triangle geometry: positions with optional uv, colours and normals, and submesh indices.")
      .staticMethod("New", &newMesh)
      .doc("A new empty mesh.")
      .field("hideFlags", static_cast<HideFlags Mesh::*>(&Mesh::hideFlags))
      .doc("Hidden and/or not saved (HideFlags).")
      .property("vertices", &Mesh::vertices, &Mesh::setVertices)
      .doc("Vertex positions (a table of Vector3); more than 65,532 is refused and logged.")
      .property("uv", &Mesh::uv, &Mesh::SetUVs)
      .doc("Texture coordinates, one Vector2 per vertex.")
      .property("colors", &Mesh::colors, &Mesh::SetColors)
      .doc("Vertex colours, one Color per vertex; components may exceed 1.")
      .property("normals", &Mesh::normals, &Mesh::SetNormals)
      .doc("Vertex normals, one Vector3 per vertex.")
      .property("triangles", &Mesh::triangles, &Mesh::setTriangles)
      .doc("Indices of submesh 0, three per triangle, counting vertices from 0.")
      .method("RecalculateNormals", &Mesh::RecalculateNormals)
      .doc("Sets each vertex normal to the sum of its area-weighted face normals.")
      .method("RecalculateBounds", &Mesh::RecalculateBounds)
      .doc("Recomputes the bounds from the vertex positions.");
  // Exposes the shared mesh and not MeshFilter::mesh, which makes a private copy. A script that
  // edits what it reads here changes the mesh for each filter holding it; to alter one object, it
  // assigns a new mesh.
  r.cls<MeshFilter>("Engine.MeshFilter")
      .doc("Holds the mesh a MeshRenderer on the same object draws.")
      .base<Component>()
      .field("sharedMesh", &MeshFilter::sharedMesh)
      .doc("The mesh drawn, shared with whatever else uses it.");
  // Adds no members of its own; materials and sorting come from Renderer. With three submeshes and
  // two materials, the third submesh is drawn with the second material.
  r.cls<MeshRenderer>("Engine.MeshRenderer")
      .doc("Draws the mesh of the object's MeshFilter with one material per submesh.")
      .base<Renderer>();
  // NameToLayer gives a layer number, not a mask: for Camera.cullingMask a script shifts 1 left by
  // it, so layer 3 becomes 8. The -1 for an unknown name has to be tested before that shift.
  r.cls<LayerMask>("Engine.LayerMask")
      .doc("Named object layers 0..31.")
      .staticMethod("NameToLayer", &LayerMask::NameToLayer)
      .doc("The layer number of a name; -1 when unknown.")
      .staticMethod("LayerToName", &LayerMask::LayerToName)
      .doc("The name of a layer number; empty when unnamed or out of range.");
  // An unknown name gives the same id as Default, so unlike NameToLayer the result cannot show
  // that a name was misspelt. The id identifies a layer and goes into Renderer.sortingLayerID; the
  // layer value is its place in the drawing order, and the two need not be equal.
  r.cls<SortingLayer>("Engine.SortingLayer")
      .doc("The ordered table of sorting layers; later layers draw over earlier ones.")
      .staticMethod("NameToID", &SortingLayer::NameToID)
      .doc("The id of a sorting layer; 0 (Default) when unknown.")
      .staticMethod("GetLayerValueFromName", &SortingLayer::GetLayerValueFromName)
      .doc("The drawing position of a sorting layer; unknown names sort with Default.");
}

}  // namespace engine
