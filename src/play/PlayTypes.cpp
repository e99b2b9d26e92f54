#include "play/PlayTypes.h"

#include "engine/assets/AssetBundle.h"
#include "engine/physics3d/MeshCollider.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "play/InputUtil.h"
#include "play/MathUtil.h"
#include "play/Paint3D.h"
#include "play/PaintCompleteChecker.h"
#include "play/PaintCompleteChecker3D.h"
#include "play/Painter.h"
#include "play/PainterCheckData.h"
#include "play/PainterProgressChecker.h"
#include "play/PimoPaintControl.h"
#include "play/RenderTexturePainter.h"
#include "play/Particle2DTypes.h"
#include "play/ResizePainterQuad.h"
#include "play/SpriteFrame.h"
#include "play/SpriteMask.h"
#include "play/SpriteMask2.h"
#include "play/ScribbleCheckData.h"
#include "play/TransformExtension.h"

namespace sprout {
namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Transform;
using engine::Value;
using engine::ValueList;

ValueList randomSort(ValueList items) { return MathUtil::RandomSort(items); }
bool intersect(Rect a, Rect b) { return MathUtil::Intersect(a, b); }
// Rectangles reach scripts as copies, so the normalised one is handed back.
Rect flipNegative(Rect r) {
  MathUtil::FlipNegative(r);
  return r;
}

template <class T>
T& required(T* t) {
  if (!t) throw engine::ArgumentError("expected a transform, got nil");
  return *t;
}

// The static form takes the transform first: TransformExtension.SetPosX(t, x).
template <class T, void (*F)(T&, float)>
void staticSetter(T* t, float v) {
  F(required(t), v);
}

void registerMath(engine::Registry& r) {
  r.cls<MathUtil>("PimoUtils.MathUtil")
      .doc("Random order and rectangle overlap.")
      .staticMethod("RandomSort", &randomSort)
      .doc("A new array with the same elements in random order.")
      .staticMethod("Intersect", &intersect)
      .doc("Whether the rectangles overlap, after normalising negative sizes; shared edges do not.")
      .staticMethod("FlipNegative", &flipNegative)
      .doc("The same area with non-negative width and height.");
}

void registerInput(engine::Registry& r) {
  r.cls<InputUtil>("PimoUtils.InputUtil")
      .doc("Whether the pointer is over the UI.")
      .staticField("isOnUI", &InputUtil::isOnUI)
      .doc("Set by scripts: while true the pointer counts as over the UI.")
      .staticMethod("CheckMouseOnUI", &InputUtil::CheckMouseOnUI)
      .doc("isOnUI, else whether the mouse or any finger is over a UI element.")
      .staticMethod("IsPointerOverGameObject", &InputUtil::IsPointerOverGameObject)
      .doc("isOnUI, else whether the canvas's UI hit tester finds an element at the screen position.");
}

struct Setter {
  const char* name;
  void (*transform)(Transform&, float);
  void (*staticForm)(Transform*, float);
  const char* doc;
};

struct RectSetter {
  const char* name;
  void (*transform)(RectTransform&, float);
  void (*staticForm)(RectTransform*, float);
  const char* doc;
};

using X = TransformExtension;

const Setter kSetters[] = {
    {"SetPosX", &X::SetPosX, &staticSetter<Transform, &X::SetPosX>, "Sets x of the world position."},
    {"SetPosY", &X::SetPosY, &staticSetter<Transform, &X::SetPosY>, "Sets y of the world position."},
    {"SetPosZ", &X::SetPosZ, &staticSetter<Transform, &X::SetPosZ>, "Sets z of the world position."},
    {"SetLocalPosX", &X::SetLocalPosX, &staticSetter<Transform, &X::SetLocalPosX>,
     "Sets x of the local position."},
    {"SetLocalPosY", &X::SetLocalPosY, &staticSetter<Transform, &X::SetLocalPosY>,
     "Sets y of the local position."},
    {"SetLocalPosZ", &X::SetLocalPosZ, &staticSetter<Transform, &X::SetLocalPosZ>,
     "Sets z of the local position."},
    {"SetLocalScaleX", &X::SetLocalScaleX, &staticSetter<Transform, &X::SetLocalScaleX>,
     "Sets x of the local scale."},
    {"SetLocalScaleY", &X::SetLocalScaleY, &staticSetter<Transform, &X::SetLocalScaleY>,
     "Sets y of the local scale."},
    {"SetLocalScaleZ", &X::SetLocalScaleZ, &staticSetter<Transform, &X::SetLocalScaleZ>,
     "Sets z of the local scale."},
};

const RectSetter kRectSetters[] = {
    {"SetAnchoredPosX", &X::SetAnchoredPosX, &staticSetter<RectTransform, &X::SetAnchoredPosX>,
     "Sets x of the anchored position."},
    {"SetAnchoredPosY", &X::SetAnchoredPosY, &staticSetter<RectTransform, &X::SetAnchoredPosY>,
     "Sets y of the anchored position."},
    {"SetWidth", &X::SetWidth, &staticSetter<RectTransform, &X::SetWidth>, "Sets x of the size delta."},
    {"SetHeight", &X::SetHeight, &staticSetter<RectTransform, &X::SetHeight>, "Sets y of the size delta."},
};

void registerTransformExtension(engine::Registry& r) {
  auto statics = r.cls<TransformExtension>("PimoUtils.TransformExtension")
                     .doc("Setters of one coordinate; also methods of transforms (t:SetPosX(x)).");
  auto transform = r.cls<Transform>("Engine.Transform");
  for (const Setter& s : kSetters) {
    statics.staticMethod(s.name, s.staticForm).doc(s.doc);
    transform.method(s.name, s.transform).doc(s.doc);
  }
  auto rect = r.cls<RectTransform>("Engine.RectTransform");
  for (const RectSetter& s : kRectSetters) {
    statics.staticMethod(s.name, s.staticForm).doc(s.doc);
    rect.method(s.name, s.transform).doc(s.doc);
  }
}

void clickDraw(Painter& p, engine::Vector3 at, engine::Camera* camera, Value pen, float penScale,
               std::shared_ptr<engine::Material> drawMat, std::shared_ptr<engine::RenderTexture> rt,
               bool posIsUV) {
  p.ClickDraw(at, camera, engine::AnyTexture(pen), penScale, std::move(drawMat), std::move(rt), posIsUV);
}
void showTexture(Painter& p, Value texture) { p.ShowTexture(engine::AnyTexture(texture)); }

void registerPainter(engine::Registry& r) {
  using engine::Defaults;
  using engine::Value;
  r.enumeration<PaintType>(
      "PimoPaintV2.PaintType",
      {{"Scribble", 0}, {"ScribbleOverlay", 1}, {"DrawLine", 2}, {"DrawColorfulLine", 3}, {"None", 100}});
  r.cls<Painter>("PimoPaintV2.Painter")
      .doc("Paints with a finger into one or two paint layers that the canvas materials show.")
      .base<engine::Component>()
      .field("paintType", &Painter::paintType)
      .doc("Reveal the source (Scribble, ScribbleOverlay), draw lines (DrawLine, DrawColorfulLine) or None.")
      .field("useVectorGraphic", &Painter::useVectorGraphic)
      .doc("Strokes as round-ended bands instead of repeated pen stamps.")
      .field("m_renderTexMipmap", &Painter::m_renderTexMipmap)
      .doc("Layers made with mipmaps.")
      .field("m_renderTexWidth", &Painter::m_renderTexWidth)
      .doc("Layer width in texels; also the reference for every position conversion.")
      .field("m_renderTexHeight", &Painter::m_renderTexHeight)
      .doc("Layer height in texels.")
      .property("m_sourceTex", &Painter::sourceTexValue, &Painter::setSourceTexValue)
      .doc("The source picture as the scene sets it (a Texture2D or RenderTexture).")
      .field("m_isUGUI", &Painter::m_isUGUI)
      .doc("On a UI element with a raw image: one texel per local unit around the pivot.")
      .field("m_colliders", &Painter::m_colliders)
      .doc("Mesh colliders; when there are any, positions come from ray casts against them.")
      .field("brushScale", &Painter::brushScale)
      .doc("Scale of the pen texture's size.")
      .field("drawLerpDamp", &Painter::drawLerpDamp)
      .doc("Stamp spacing as a fraction of the smaller brush side.")
      .field("paintColorful", &Painter::paintColorful)
      .doc("The colours DrawColorfulLine cycles through (at least two).")
      .field("colorChangeRate", &Painter::colorChangeRate)
      .doc("Speed of the colour cycle.")
      .field("isAutoInit", &Painter::isAutoInit)
      .doc("Init when the component starts.")
      .field("isAutoDestroy", &Painter::isAutoDestroy)
      .doc("Kept for scripts; the component does not act on it.")
      .field("isShowSource", &Painter::isShowSource)
      .doc("Init copies the source picture into layer 1 instead of resetting it.")
      .field("penMat", &Painter::penMat)
      .doc("The pen: its main texture is the stamp, its shader blends it into the layer.")
      .field("canvasMat", &Painter::canvasMat)
      .doc("The canvas that shows layer 1.")
      .field("canvasMat2", &Painter::canvasMat2)
      .doc("The second canvas of ScribbleOverlay.")
      .property("sourceTex", &Painter::sourceTexValue, &Painter::setSourceTexValue)
      .doc("The source picture; writing it also sets the canvas's _SourceTex.")
      .property("renderTexWidth", &Painter::renderTexWidth)
      .doc("Layer width in texels.")
      .property("renderTexHeight", &Painter::renderTexHeight)
      .doc("Layer height in texels.")
      .property("isInited", &Painter::isInited)
      .doc("Whether Init ran.")
      .property("renderTexture", &Painter::renderTexture, &Painter::setRenderTexture)
      .doc("Paint layer 1 (a script may hand its own in before Init).")
      .property("renderTexture2", &Painter::renderTexture2, &Painter::setRenderTexture2)
      .doc("Paint layer 2 of ScribbleOverlay.")
      .property("penColor", &Painter::penColor, &Painter::setPenColor)
      .doc("The pen colour.")
      .property("isErase", &Painter::isErase, &Painter::setIsErase)
      .doc("Eraser mode; switching sets the pen's blend values.")
      .method("Init", &Painter::Init)
      .doc("Sets up the layers and materials once.")
      .method("Drawing", &Painter::Drawing, Defaults{false, false})
      .doc("One pointer sample of a stroke (screen position, or a local point with posIsUV) into a layer.")
      .method("EndDraw", &Painter::EndDraw)
      .doc("Ends the stroke: the next sample starts a new one.")
      .method("ClickDraw", &clickDraw, Defaults{Value(), Value(), 1.0f, Value(), Value(), false})
      .doc("One stamp at a tapped position inside the picture.")
      .method("DrawRT2OtherRT", &Painter::DrawRT2OtherRT, Defaults{Value()})
      .doc("Draws the whole of one render texture into another through a material (default the pen).")
      .method("ResetCanvas", &Painter::ResetCanvas, Defaults{Value()})
      .doc("Clears a layer (default layer 1) to the mode's starting state.")
      .method("ClearCanvas", &Painter::ClearCanvas, Defaults{Value()})
      .doc("Clears a layer (default layer 1) to transparent black.")
      .method("ShowTexture", &showTexture)
      .doc("Copies a texture over the whole of layer 1.")
      .method("ShowScribbleComplete", &Painter::ShowScribbleComplete)
      .doc("Shows the finished picture (reveal modes only).");
  r.cls<ResizePainterQuad>("PimoPaintV2.ResizePainterQuad")
      .doc("Builds the painter's quad (100 texels per unit) for its mesh filter and mesh collider.")
      .base<engine::Component>();
}

void clickDraw3D(Paint3D& p, engine::Vector3 at, engine::Camera* camera, Value pen, float penScale,
                 std::shared_ptr<engine::Material> drawMat, std::shared_ptr<engine::RenderTexture> rt) {
  p.ClickDraw(at, camera, engine::AnyTexture(pen), penScale, std::move(drawMat), std::move(rt));
}
void showTexture3D(Paint3D& p, Value texture) { p.ShowTexture(engine::AnyTexture(texture)); }

void registerPaint3D(engine::Registry& r) {
  using engine::Defaults;
  r.enumeration<PimoPaintType>("PimoPaint.PaintType",
                               {{"Scribble", 0}, {"DrawLine", 1}, {"DrawColorfulLine", 2}, {"None", 100}});
  r.cls<Paint3D>("PimoPaint.Paint3D")
      .doc(
          "Paints on a textured mesh: rays against its mesh collider give the texture coordinate of each "
          "sample.")
      .base<engine::Component>()
      .field("paintType", &Paint3D::paintType)
      .doc(
          "Reveal (Scribble), lines (DrawLine, DrawColorfulLine) or None; a second canvas material means "
          "overlay.")
      .field("useVectorGraphic", &Paint3D::useVectorGraphic)
      .doc("Strokes as round-ended bands instead of repeated pen stamps.")
      .field("m_renderTexMipmap", &Paint3D::m_renderTexMipmap)
      .doc("Layers made with mipmaps.")
      .field("m_renderTexWidth", &Paint3D::m_renderTexWidth)
      .doc("Width of the layers Init makes, in texels.")
      .field("m_renderTexHeight", &Paint3D::m_renderTexHeight)
      .doc("Height of the layers Init makes, in texels.")
      .property("m_sourceTex", &Paint3D::sourceTexValue, &Paint3D::setSourceTexValue)
      .doc("The source picture as the scene sets it; Init needs one.")
      .field("brushScale", &Paint3D::brushScale)
      .doc("Scale of the pen texture's size.")
      .field("drawLerpDamp", &Paint3D::drawLerpDamp)
      .doc("Stamp spacing as a fraction of the smaller brush side.")
      .field("paintColorful", &Paint3D::paintColorful)
      .doc("The colours DrawColorfulLine cycles through (at least two).")
      .field("colorChangeRate", &Paint3D::colorChangeRate)
      .doc("Speed of the colour cycle.")
      .field("isAutoInit", &Paint3D::isAutoInit)
      .doc("Init when the component starts (once it has a mesh collider).")
      .field("isAutoDestroy", &Paint3D::isAutoDestroy)
      .doc("Kept for scripts; the component does not act on it.")
      .field("isShowSource", &Paint3D::isShowSource)
      .doc("Init copies the source picture into layer 1 instead of resetting it.")
      .field("penMat", &Paint3D::penMat)
      .doc("The pen: its main texture is the stamp, its shader blends it into the layer.")
      .field("canvasMat", &Paint3D::canvasMat)
      .doc("The mesh's material; its _RenderTex is the layer strokes go into.")
      .field("canvasMat2", &Paint3D::canvasMat2)
      .doc("The overlay material; when set, Init makes the overlay set-up.")
      .field("m_Collider", &Paint3D::m_Collider)
      .doc("The mesh collider rays must hit (the object's own when unset at start).")
      .property("sourceTex", &Paint3D::sourceTexValue, &Paint3D::setSourceTexValue)
      .doc("The source picture; writing it also sets the overlay material's _SourceTex.")
      .property("penColor", &Paint3D::penColor, &Paint3D::setPenColor)
      .doc("The pen colour.")
      .property("isInited", &Paint3D::isInited)
      .doc("Whether Init ran.")
      .property("renderTexture", &Paint3D::renderTexture, &Paint3D::setRenderTexture)
      .doc("Paint layer 1; writing it sets the mesh material's _RenderTex.")
      .property("renderTexture2", &Paint3D::renderTexture2, &Paint3D::setRenderTexture2)
      .doc("Paint layer 2 of the overlay set-up.")
      .property("isErase", &Paint3D::isErase, &Paint3D::setIsErase)
      .doc("Eraser mode; switching sets the pen's blend values.")
      .method("Init", &Paint3D::Init)
      .doc("Sets up the layers and materials once.")
      .method("Drawing", &Paint3D::Drawing, Defaults{Value(), Value()})
      .doc("One stroke sample at a screen position, found by a ray cast against the mesh.")
      .method("Drawing2", &Paint3D::Drawing2, Defaults{Value()})
      .doc("One stroke sample at a texture coordinate (x = u, y = v).")
      .method("EndDraw", &Paint3D::EndDraw)
      .doc("Ends the stroke: the next sample starts a new one.")
      .method("ClickDraw", &clickDraw3D, Defaults{Value(), Value(), 1.0f, Value(), Value()})
      .doc("One stamp where a ray from the screen position hits any collider.")
      .method("DrawRT2OtherRT", &Paint3D::DrawRT2OtherRT, Defaults{Value()})
      .doc("Draws the whole of one render texture into another through a material (default the pen).")
      .method("ResetCanvas", &Paint3D::ResetCanvas, Defaults{Value()})
      .doc("Clears a layer (default layer 1) to black, opaque in eraser mode.")
      .method("ClearCanvas", &Paint3D::ClearCanvas, Defaults{Value()})
      .doc("Clears a layer (default layer 1) to transparent black.")
      .method("ShowTexture", &showTexture3D)
      .doc("Copies a texture over the whole of layer 1.");
}

void clickDrawFlat(RenderTexturePainter& p, engine::Vector3 at, engine::Camera* camera, Value pen,
                   float penScale, std::shared_ptr<engine::Material> drawMat,
                   std::shared_ptr<engine::RenderTexture> rt) {
  p.ClickDraw(at, camera, engine::AnyTexture(pen), penScale, std::move(drawMat), std::move(rt));
}

void registerRenderTexturePainter(engine::Registry& r) {
  using engine::Defaults;
  using P = RenderTexturePainter;
  r.cls<P>("PimoPaint.RenderTexturePainter")
      .doc(
          "The flat painter that builds its own quad and materials and sizes its one layer from the source "
          "picture.")
      .base<engine::Component>()
      .property("sortingLayerName", &P::sortingLayerName, &P::setSortingLayerName)
      .doc("Sorting layer of the quad's renderer.")
      .property("sortingOrder", &P::sortingOrder, &P::setSortingOrder)
      .doc("Sorting order of the quad's renderer.")
      .field("useSourceTexSize", &P::useSourceTexSize)
      .doc("Init takes the layer size from the source picture.")
      .property("canvasWidth", &P::canvasWidth, &P::setCanvasWidth)
      .doc("Layer width in texels (100 a world unit on the quad); resizes a made layer.")
      .property("canvasHeight", &P::canvasHeight, &P::setCanvasHeight)
      .doc("Layer height in texels.")
      .property("canvasColor", &P::canvasColor, &P::setCanvasColor)
      .doc("The canvas colour; also the canvas material's colour.")
      .property("canvasAlpha", &P::canvasAlpha, &P::setCanvasAlpha)
      .doc("The canvas colour's alpha; also the canvas material's _Alpha.")
      .field("paintType", &P::paintType)
      .doc("Reveal (Scribble), lines (DrawLine, DrawColorfulLine) or None.")
      .field("useVectorGraphic", &P::useVectorGraphic)
      .doc("Strokes as round-ended bands instead of repeated pen stamps.")
      .property("penTex", &P::penTexValue, &P::setPenTexValue)
      .doc("The stamp.")
      .property("sourceTexture", &P::sourceTextureValue, &P::setSourceTextureValue)
      .doc("The source picture; also the canvas material's _SourceTex.")
      .property("maskTexture", &P::maskTextureValue, &P::setMaskTextureValue)
      .doc("The mask the canvas shader applies; also the canvas material's _MaskTex.")
      .property("paintShader", &P::paintShader, &P::setPaintShader)
      .doc("Shader of the pen and of the line and None canvases.")
      .property("scribbleShader", &P::scribbleShader, &P::setScribbleShader)
      .doc("Shader of the Scribble canvas.")
      .field("m_cullMode", &P::m_cullMode)
      .doc("Face culling value handed to every material made here (_CullMode).")
      .property("penColor", &P::penColor, &P::setPenColor)
      .doc("The pen colour.")
      .field("brushScale", &P::brushScale)
      .doc("Scale of the stamp's size.")
      .field("drawLerpDamp", &P::drawLerpDamp)
      .doc("Stamp spacing as a fraction of the smaller brush side.")
      .property("isErase", &P::isErase, &P::setIsErase)
      .doc("Eraser mode; switching sets the pen's blend values.")
      .field("paintColorful", &P::paintColorful)
      .doc("The colours DrawColorfulLine cycles through (at least two).")
      .field("colorChangeRate", &P::colorChangeRate)
      .doc("Speed of the colour cycle.")
      .field("isAutoInit", &P::isAutoInit)
      .doc("Init when the component starts.")
      .field("isAutoDestroy", &P::isAutoDestroy)
      .doc("Dispose when the component is destroyed.")
      .field("isShowSource", &P::isShowSource)
      .doc("Init copies the source picture into the layer instead of resetting it.")
      .property("renderTexture", &P::renderTexture)
      .doc("The paint layer made by Init.")
      .property("isInited", &P::isInited)
      .doc("Whether Init ran (and Dispose did not).")
      .property("penMat", &P::penMat)
      .doc("The pen material made by Init.")
      .property("canvasMat", &P::canvasMat)
      .doc("The canvas material made by Init.")
      .method("Init", &P::Init)
      .doc("Makes the layer, the materials and the quad once.")
      .method("Drawing", &P::Drawing, Defaults{Value(), false})
      .doc("One stroke sample at a screen position (z the quad's distance from the camera).")
      .method("EndDraw", &P::EndDraw)
      .doc("Ends the stroke: the next sample starts a new one.")
      .method("ClickDraw", &clickDrawFlat, Defaults{Value(), Value(), 1.0f, Value(), Value()})
      .doc("One stamp at a tapped position inside the picture.")
      .method("ResetCanvas", &P::ResetCanvas)
      .doc("Clears the layer to the mode's starting state.")
      .method("ClearCanvas", &P::ClearCanvas)
      .doc("Clears the layer to transparent black.")
      .method("ShowScribbleComplete", &P::ShowScribbleComplete)
      .doc("Shows the finished picture (Scribble and None only).")
      .method("CreateMat", &P::CreateMat)
      .doc("A material of the shader with blend factors, colour, _Alpha, _Cutoff and the cull mode.")
      .method("Dispose", &P::Dispose)
      .doc("Releases the layer, the quad's filter and renderer and the materials; Init builds them again.");
}

void setDataByTextureFlat(PaintCompleteChecker& c, Value texture, Value pen, float brushScale,
                          std::int64_t minAlpha) {
  auto picture = std::dynamic_pointer_cast<engine::Texture2D>(engine::AnyTexture(texture));
  if (!picture) throw engine::ArgumentError("expected a Texture2D with 4 bytes a pixel");
  if (minAlpha < 0 || minAlpha > 255) throw engine::ArgumentError("minAlpha must be 0..255");
  c.SetDataByTexture(picture, engine::AnyTexture(pen), brushScale, static_cast<std::uint8_t>(minAlpha));
}

void setDataByTexture3D(PaintCompleteChecker3D& c, Value texture, std::int64_t minAlpha) {
  auto picture = std::dynamic_pointer_cast<engine::Texture2D>(engine::AnyTexture(texture));
  if (!picture) throw engine::ArgumentError("expected a Texture2D with 4 bytes a pixel");
  if (minAlpha < 0 || minAlpha > 255) throw engine::ArgumentError("minAlpha must be 0..255");
  c.SetDataByTexture(picture, static_cast<std::uint8_t>(minAlpha));
}

std::shared_ptr<ScribbleCheckData> scribbleFromText(std::string name, std::string text) {
  return ScribbleCheckData::FromText(name, text);
}

void registerCompleteCheckers(engine::Registry& r) {
  using engine::Defaults;
  r.cls<ScribbleCheckData>("PimoPaint.ScribbleCheckData")
      .doc(
          "Check points of a picture: local units of the flat painter, or texture coordinates for the 3D "
          "checker.")
      .constructor<>()
      .doc("An empty record.")
      .staticMethod("FromJson", &scribbleFromText)
      .doc(
          "A record from JSON text ({\"gridSize\": [x, y], \"checkPoints\": [[x, y], ...]}), e.g. a bundle's "
          ".data.json read with LoadText; malformed parts are logged and skipped.")
      .field("gridSize", &ScribbleCheckData::gridSize)
      .doc("The sampling steps with which the points were made.")
      .field("checkPoints", &ScribbleCheckData::checkPoints)
      .doc("The points.");
  using C = PaintCompleteChecker;
  r.cls<C>("PimoPaint.PaintCompleteChecker")
      .doc(
          "Crosses off the check points under the RenderTexturePainter's brush; Progress is the share "
          "crossed off.")
      .base<engine::Component>()
      .field("canResetData", &C::canResetData)
      .doc("Work on a copy of the record's points (a reset restores them) instead of the record's own list.")
      .property("checkData", &C::checkDataValue, &C::setCheckDataValue)
      .doc("The point set (a ScribbleCheckData or a bundle data asset); used from the next reset.")
      .property("Progress", &C::Progress)
      .doc("1 - points left / points at the last reset; not a number when there are no points.")
      .property("painter", &C::painter)
      .doc("The RenderTexturePainter found on the scene object at start.")
      .method("SetDataByTexture", &setDataByTextureFlat, Defaults{Value(std::int64_t{10})})
      .doc("Builds a record from a readable texture's alpha on a quarter-brush grid, then resets.")
      .method("Reset", &C::Reset)
      .doc("Restarts the count from the record and takes the brush size from the painter.")
      .method("Drawing", &C::Drawing, Defaults{Value()})
      .doc(
          "One stroke sample (screen pixels, z the canvas distance): removes the points swept since the "
          "last.")
      .method("EndDraw", &C::EndDraw)
      .doc("Ends the stroke.")
      .method("ClickDraw", &C::ClickDraw, Defaults{Value(), false})
      .doc("One tap: moves the points under the brush to the removed list, or back with isReverse.")
      .method("CheckPosValid", &C::CheckPosValid, Defaults{Value(), false})
      .doc("Whether an unpainted (with isReverse: a tap-removed) point lies under the brush there.");
  using D = PaintCompleteChecker3D;
  r.cls<D>("PimoPaint.PaintCompleteChecker3D")
      .doc(
          "Crosses off texture-coordinate check points under a 3D stroke; Progress is the share crossed off.")
      .base<engine::Component>()
      .property("_tex", &D::texValue, &D::setTexValue)
      .doc("The picture whose alpha gives the points (with _autoInit, at start).")
      .property("checkData", &D::checkDataValue, &D::setCheckDataValue)
      .doc("The point set (a ScribbleCheckData or a bundle data asset); used from the next reset.")
      .field("canResetData", &D::canResetData)
      .doc("Work on a copy of the record's points instead of the record's own list.")
      .field("_brushSize", &D::_brushSize)
      .doc("Brush radius and sweep step in texture-coordinate units; also the sampling fraction.")
      .field("_autoInit", &D::_autoInit)
      .doc("Build the points from _tex when the component starts.")
      .property("Progress", &D::Progress)
      .doc("1 - points left / points at the last reset; 0 when there are no points.")
      .method("SetDataByTexture", &setDataByTexture3D, Defaults{Value(std::int64_t{10})})
      .doc("Builds a record from a readable texture's alpha every _brushSize of its height, then resets.")
      .method("Reset", &D::Reset)
      .doc("Restarts the count from the record.")
      .method("Drawing", &D::Drawing)
      .doc("One stroke sample at a texture coordinate (x = u, y = v).")
      .method("EndDraw", &D::EndDraw)
      .doc("Ends the stroke.")
      .method("ClickDraw", &D::ClickDraw, Defaults{Value()})
      .doc("One tap at a texture coordinate: moves the points under the brush to the removed list.");
  r.cls<PimoPaintControl>("PimoPaint.PimoPaintControl")
      .doc("Keeps the Paint3D of its scene object, found when it starts.")
      .base<engine::Component>()
      .field("_paint", &PimoPaintControl::_paint)
      .doc("The Paint3D on the same object.");
}

void setDataByTexture(PainterProgressChecker& c, Value texture, Value pen, float brushScale,
                      std::int64_t minAlpha) {
  auto picture = std::dynamic_pointer_cast<engine::Texture2D>(engine::AnyTexture(texture));
  if (!picture) throw engine::ArgumentError("expected a Texture2D with 4 bytes a pixel");
  if (minAlpha < 0 || minAlpha > 255) throw engine::ArgumentError("minAlpha must be 0..255");
  c.SetDataByTexture(picture, engine::AnyTexture(pen), brushScale, static_cast<std::uint8_t>(minAlpha));
}

void registerChecker(engine::Registry& r) {
  using engine::Defaults;
  r.cls<PainterCheckData>("PimoPaintV2.PainterCheckData")
      .doc("The check points of a picture, in the painter's local units (100 texels a unit, centred).")
      .constructor<>()
      .doc("An empty record.")
      .field("twoDOrThreeD", &PainterCheckData::twoDOrThreeD)
      .doc("Kind flag of the record; nothing reads it.")
      .field("gridSize", &PainterCheckData::gridSize)
      .doc("The sampling steps in texels with which the points were made.")
      .field("checkPoints", &PainterCheckData::checkPoints)
      .doc("The points, in local units.");
  r.cls<PainterProgressChecker>("PimoPaintV2.PainterProgressChecker")
      .doc("Crosses off the check points under the painter's brush; Progress is the share crossed off.")
      .base<engine::Component>()
      .field("canResetData", &PainterProgressChecker::canResetData)
      .doc("Work on a copy of the record's points (a reset restores them) instead of the record's own list.")
      .property("checkData", &PainterProgressChecker::checkDataValue,
                &PainterProgressChecker::setCheckDataValue)
      .doc("The point set (a PainterCheckData or a bundle data asset); used from the next reset.")
      .property("Progress", &PainterProgressChecker::Progress)
      .doc("1 - points left / points at the last reset; not a number when there are no points.")
      .property("painter", &PainterProgressChecker::painter)
      .doc("The painter found on the scene object at start.")
      .method("SetDataByTexture", &setDataByTexture, Defaults{Value(std::int64_t{10})})
      .doc("Builds a record from a readable texture's alpha on a quarter-brush grid, then resets.")
      .method("Reset", &PainterProgressChecker::Reset)
      .doc("Restarts the count from the record and takes the brush size from the painter.")
      .method("Drawing", &PainterProgressChecker::Drawing, Defaults{Value()})
      .doc(
          "One stroke sample (screen pixels, z the canvas distance): removes the points swept since the "
          "last.")
      .method("EndDraw", &PainterProgressChecker::EndDraw)
      .doc("Ends the stroke.")
      .method("ClickDraw", &PainterProgressChecker::ClickDraw, Defaults{Value(), false})
      .doc("One tap: moves the points under the brush to the removed list, or back with isReverse.")
      .method("CheckPosValid", &PainterProgressChecker::CheckPosValid, Defaults{Value(), false})
      .doc("Whether an unpainted (with isReverse: a tap-removed) point lies under the brush there.");
}

void registerMasks(engine::Registry& r) {
  r.enumeration<MaskType>("PimoSprite.SpriteMask.MaskType",
                          {{"None", 0}, {"MaskCanRotate", 1}, {"MaskedCanRotate", 2}});
  r.cls<SpriteMask>("PimoSprite.SpriteMask")
      .doc("Writes its rectangle in world coordinates into the masked sprites' shared materials.")
      .base<engine::Component>()
      .field("maskType", &SpriteMask::maskType)
      .doc("Handed to the shaders as _MaskType.")
      .field("maskSize", &SpriteMask::maskSize)
      .doc("The rectangle in the mask object's local units; sides of at least 0.0001.")
      .field("maskMaterials", &SpriteMask::maskMaterials)
      .doc("The masked sprites' materials; each gets _MaskType and _MaskClip.")
      .field("updateAlways", &SpriteMask::updateAlways)
      .doc("Recompute every frame before the cameras draw; otherwise only at start.")
      .field("m_ClipRect", &SpriteMask::m_ClipRect)
      .doc("The last rectangle written: x min, y min, x max, y max.")
      .method("UpdateMask", &SpriteMask::UpdateMask)
      .doc("Recomputes the rectangle and writes it now.");
  r.cls<SpriteMask2>("PimoSprite.SpriteMask2")
      .doc("Writes its rectangle in each masked renderer's local space, and the turn between them, "
           "into that renderer's overrides.")
      .base<engine::Component>()
      .field("maskSize", &SpriteMask2::maskSize)
      .doc("The rectangle in the mask object's local units; sides of at least 0.0001.")
      .field("maskRenderer", &SpriteMask2::maskRenderer)
      .doc("The masked renderers; each gets _MaskClip and _Rotation (degrees).")
      .field("updateAlways", &SpriteMask2::updateAlways)
      .doc("Recompute every frame before the cameras draw; otherwise only at start.")
      .field("m_ClipRect", &SpriteMask2::m_ClipRect)
      .doc("The last rectangle written (for the last renderer): x min, y min, x max, y max.")
      .method("UpdateMask", &SpriteMask2::UpdateMask)
      .doc("Recomputes the rectangles and writes them now.");
}

std::shared_ptr<TextureFrame> getTextureFrame(TextureFrames& atlas, const std::string& name) {
  return atlas.GetTextureFrame(name);
}

std::shared_ptr<TextureFrames> loadFrames(std::shared_ptr<engine::AssetBundle> bundle, std::string name) {
  if (!bundle) throw engine::ArgumentError("expected an AssetBundle, got nil");
  return TextureFrames::Load(*bundle, name);
}

void registerFrames(engine::Registry& r) {
  r.cls<TextureFrame>("PimoBones2D.TextureFrame")
      .doc("One frame of a packed atlas.")
      .field("name", &TextureFrame::name)
      .field("rect", &TextureFrame::rect)
      .doc("The frame's texels in the atlas: x from the left, y from the top, width, height as stored.")
      .field("frameSize", &TextureFrame::frameSize)
      .doc("The untrimmed frame: where the trimmed texels sit inside it, its width and height.")
      .field("material", &TextureFrame::material)
      .field("atlasTextureSize", &TextureFrame::atlasTextureSize)
      .field("isRotated", &TextureFrame::isRotated)
      .doc("Stored a quarter turn round in the atlas.");
  r.cls<TextureFrames>("PimoBones2D.TextureFrames")
      .doc("The frames of packed atlases and their materials (a bundle data asset).")
      .field("frames", &TextureFrames::frames)
      .field("materials", &TextureFrames::materials)
      .method("GetTextureFrame", &getTextureFrame)
      .doc("The first frame of that exact name, or nil.")
      .staticMethod("Load", &loadFrames)
      .doc("The frame atlas data asset of a bundle, its materials from the same bundle; nil (logged) on errors.");
  r.cls<SpriteFrame>("PimoBones2D.SpriteFrame")
      .doc("One atlas frame as a quad mesh; a change rewrites only the part of the mesh it touches.")
      .base<engine::Component>()
      .property("textureFrames", &SpriteFrame::textureFramesValue, &SpriteFrame::setTextureFramesValue)
      .doc("The atlas.")
      .property("frameName", &SpriteFrame::frameName, &SpriteFrame::setFrameName)
      .doc("The shown frame's name; setting it looks the frame up (an unknown name keeps the picture).")
      .property("frame", &SpriteFrame::frame, &SpriteFrame::setFrame)
      .doc("The shown frame.")
      .property("uvOffset", &SpriteFrame::uvOffset, &SpriteFrame::setUvOffset)
      .doc("Texture offset in hundredths of the texture.")
      .property("pivot", &SpriteFrame::pivot, &SpriteFrame::setPivot)
      .doc("Pivot as a fraction of the frame (0, 0 the bottom left).")
      .property("color", &SpriteFrame::color, &SpriteFrame::setColor)
      .doc("Tint; written by the next UpdateFrame.")
      .property("brightness", &SpriteFrame::brightness, &SpriteFrame::setBrightness)
      .doc("Brightness boost 0..1: the colour times 1 + 2 x brightness, written at once.")
      .property("sortingLayerName", &SpriteFrame::sortingLayerName, &SpriteFrame::setSortingLayerName)
      .property("sortingOrder", &SpriteFrame::sortingOrder, &SpriteFrame::setSortingOrder)
      .property("material", &SpriteFrame::material, &SpriteFrame::setMaterial)
      .doc("The renderer's shared material.")
      .property("meshFilter", &SpriteFrame::meshFilter)
      .property("meshRenderer", &SpriteFrame::meshRenderer)
      .property("isCreatedMesh", &SpriteFrame::isCreatedMesh)
      .field("m_PreMultiplyAlpha", &SpriteFrame::m_PreMultiplyAlpha)
      .doc("Write colours with red, green and blue times alpha.")
      .method("CreateQuad", &SpriteFrame::CreateQuad)
      .method("UpdateFrame", &SpriteFrame::UpdateFrame)
      .doc("Writes a changed colour.")
      .method("UpdateSorting", &SpriteFrame::UpdateSorting)
      .method("UpdateUV", &SpriteFrame::UpdateUV)
      .method("UpdateVertex", &SpriteFrame::UpdateVertex)
      .method("UpdateVertexColor", &SpriteFrame::UpdateVertexColor);
}

}  // namespace

void RegisterPlayTypes(engine::Registry& r) {
  registerMath(r);
  registerInput(r);
  registerTransformExtension(r);
  registerPainter(r);
  registerChecker(r);
  registerMasks(r);
  registerFrames(r);
  registerPaint3D(r);
  registerRenderTexturePainter(r);
  registerCompleteCheckers(r);
  RegisterParticle2DTypes(r);
}

}  // namespace sprout
