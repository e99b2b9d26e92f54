#include "play/PlayTypes.h"

#include "engine/physics3d/MeshCollider.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Transform.h"
#include "play/MathUtil.h"
#include "play/Painter.h"
#include "play/PainterCheckData.h"
#include "play/PainterProgressChecker.h"
#include "play/Particle2DTypes.h"
#include "play/ResizePainterQuad.h"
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

}  // namespace

void RegisterPlayTypes(engine::Registry& r) {
  registerMath(r);
  registerTransformExtension(r);
  registerPainter(r);
  registerChecker(r);
  RegisterParticle2DTypes(r);
}

}  // namespace sprout
