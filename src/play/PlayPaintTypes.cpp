// The painters: PimoPaintV2.Painter, PimoPaint.Paint3D, PimoPaint.RenderTexturePainter and what
// sits beside them.
#include "play/PlayTypes.h"

#include "engine/physics3d/MeshCollider.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "play/Paint3D.h"
#include "play/Painter.h"
#include "play/PimoPaintControl.h"
#include "play/RenderTexturePainter.h"
#include "play/ResizePainterQuad.h"

namespace sprout {
namespace {

using engine::Value;

// Script entry for Painter::ClickDraw. The pen arrives as a Value so that a script can pass either
// kind of texture, which AnyTexture turns into the common pointer. The registration gives a
// default for every parameter after the position, so a script may call it with the position alone;
// a parameter added here needs its place in that list too.
void clickDraw(Painter& p, engine::Vector3 at, engine::Camera* camera, Value pen, float penScale,
               std::shared_ptr<engine::Material> drawMat, std::shared_ptr<engine::RenderTexture> rt,
               bool posIsUV) {
  // The material and render texture are moved out, so both pointers are empty after this call and
  // any new use of them must come before it. The camera is a plain pointer and its ownership stays
  // where it was.
  p.ClickDraw(at, camera, engine::AnyTexture(pen), penScale, std::move(drawMat), std::move(rt), posIsUV);
}
// Takes a Value for the same reason as the pen above: the method wants the common texture pointer,
// while scripts hold one kind or the other.
void showTexture(Painter& p, Value texture) { p.ShowTexture(engine::AnyTexture(texture)); }

// The enumeration goes in ahead of the class whose paintType field uses it. Names in quotes are
// what scripts write, so renaming one breaks scripts even when the C++ member keeps its name.
void registerPainter(engine::Registry& r) {
  using engine::Defaults;
  using engine::Value;
  // These numbers are typed in by hand, so a change to the C++ enumeration must be repeated here.
  // They do not match PimoPaint.PaintType below: 1 is ScribbleOverlay here and DrawLine there, and
  // 2 is DrawLine here and DrawColorfulLine there. Scripts must therefore use the names of the
  // right list and not carry a number from one painter to another.
  r.enumeration<PaintType>(
      "PimoPaintV2.PaintType",
      {{"Scribble", 0}, {"ScribbleOverlay", 1}, {"DrawLine", 2}, {"DrawColorfulLine", 3}, {"None", 100}});
  // Fields are written straight into the member, while properties run a setter; sourceTex,
  // penColor and isErase are properties because a write also has to reach a material. m_sourceTex
  // and sourceTex are two names for one getter and setter, so setting either has the same effect.
  // The layer size is written through m_renderTexWidth and m_renderTexHeight, as renderTexWidth
  // and renderTexHeight have no setter. For drawLerpDamp, a brush of 40 by 60 texels and a value
  // of 0.25 give a stamp every 10 texels.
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
  // Exposes no members, so scripts can handle it as a component but not configure it. At 100
  // texels a unit, a painter of 512 by 256 texels gets a quad of 5.12 by 2.56 units.
  r.cls<ResizePainterQuad>("PimoPaintV2.ResizePainterQuad")
      .doc("Builds the painter's quad (100 texels per unit) for its mesh filter and mesh collider.")
      .base<engine::Component>();
}

// Paint3D's version of clickDraw. It has no posIsUV flag, because the position is a screen
// position that a ray turns into a texture coordinate; a script that already has the coordinate
// uses Drawing2.
void clickDraw3D(Paint3D& p, engine::Vector3 at, engine::Camera* camera, Value pen, float penScale,
                 std::shared_ptr<engine::Material> drawMat, std::shared_ptr<engine::RenderTexture> rt) {
  p.ClickDraw(at, camera, engine::AnyTexture(pen), penScale, std::move(drawMat), std::move(rt));
}
// Named apart from showTexture so that taking its address for the registration is not ambiguous,
// as it would be with overloads.
void showTexture3D(Paint3D& p, Value texture) { p.ShowTexture(engine::AnyTexture(texture)); }

// The order follows use: first the enumeration, then Paint3D with its paintType field, then
// PimoPaintControl, whose _paint field is a handle to a Paint3D.
void registerPaint3D(engine::Registry& r) {
  using engine::Defaults;
  // Repeats the values of PimoPaintType by hand, so the two must be changed together. There is no
  // overlay entry, because Paint3D chooses the overlay by having a second canvas material. The
  // flat painter's paintType uses this list as well, and it is registered just once, here.
  r.enumeration<PimoPaintType>("PimoPaint.PaintType",
                               {{"Scribble", 0}, {"DrawLine", 1}, {"DrawColorfulLine", 2}, {"None", 100}});
  // Much of this list mirrors PimoPaintV2.Painter under the same names, but scripts cannot swap
  // the two freely. Here there is one m_Collider instead of a list, and texture coordinates have
  // their own method, Drawing2, instead of a posIsUV flag. There is no ShowScribbleComplete and no
  // read-only layer size. As with Painter, m_sourceTex and sourceTex share one getter and setter.
  // renderTexture is a property because writing it must also update the mesh material; bound as a
  // field, strokes could go into a layer that the mesh does not show.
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
  // The handle is filled in onStart, so a script that reads _paint earlier does not yet find the
  // looked-up component. A script can write the field too, but a value set before the start is
  // replaced by the lookup.
  r.cls<PimoPaintControl>("PimoPaint.PimoPaintControl")
      .doc("Keeps the Paint3D of its scene object, found when it starts.")
      .base<engine::Component>()
      .field("_paint", &PimoPaintControl::_paint)
      .doc("The Paint3D on the same object.");
}

// The same unpacking again for the flat painter. Each painter needs its own wrapper because the
// bound function's first parameter is the class it belongs to. The default list at the
// registration covers the camera, pen, scale, material and render texture, in that order.
void clickDrawFlat(RenderTexturePainter& p, engine::Vector3 at, engine::Camera* camera, Value pen,
                   float penScale, std::shared_ptr<engine::Material> drawMat,
                   std::shared_ptr<engine::RenderTexture> rt) {
  p.ClickDraw(at, camera, engine::AnyTexture(pen), penScale, std::move(drawMat), std::move(rt));
}

// Registers no enumeration of its own: paintType here uses PimoPaint.PaintType, which
// registerPaint3D adds.
void registerRenderTexturePainter(engine::Registry& r) {
  using engine::Defaults;
  using P = RenderTexturePainter;
  // Most settings are properties rather than fields because this painter owns its quad and
  // materials, and a write has to reach what is already made: canvasWidth resizes the layer, and
  // canvasAlpha also sets the material's _Alpha. renderTexture, penMat and canvasMat have no
  // setter, since Init makes them. With useSourceTexSize on, Init replaces the canvas size a
  // script has set. A width of 300 texels is 3 world units on the quad. ResetCanvas and
  // ClearCanvas take no layer argument, as there is just one layer. After Dispose isInited is
  // false again, which lets Init run a second time.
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

}  // namespace

// Called from outside to add all the painters to one registry; the three functions it calls have
// internal linkage. A new painter class needs its function called from here, or scripts will not
// see it.
void RegisterPlayPaintTypes(engine::Registry& r) {
  registerPainter(r);
  // Stays ahead of the flat painter, so that the PimoPaint.PaintType both classes use is
  // registered before either of them.
  registerPaint3D(r);
  registerRenderTexturePainter(r);
}

}  // namespace sprout
