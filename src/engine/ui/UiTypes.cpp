// What scripts and templates see of the UI. Fields that change a graphic's mesh are properties,
// so setting them from a script or a template marks the graphic for rebuilding.
#include "engine/ui/UiTypes.h"

#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

namespace engine {
namespace {

// Scripts get nil for a point that does not meet the rectangle's plane.
Value screenToLocal(RectTransform* rect, Vector2 screen, Camera* camera) {
  // Filled in by the call below and meaningful only when that call returns true. A zero vector
  // cannot stand for a miss, because (0, 0) is a real answer: the rectangle's own pivot.
  Vector2 local;
  // The empty Value is what a script sees as nil, so the out parameter and the bool result
  // collapse into one return value. Scripts must test for nil before using the point.
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, camera, local)) return {};
  return local;
}
// Same contract as screenToLocal, with the hit given as a Vector3 in world space. A result from
// one must not be fed to code expecting the other, since the local point is measured from the
// rectangle's pivot.
Value screenToWorld(RectTransform* rect, Vector2 screen, Camera* camera) {
  Vector3 world;
  if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return {};
  return world;
}
// There is no nil case here: a miss of the plane and a point outside the rectangle are not told
// apart by the bool. Use screenToLocal when the difference matters.
bool containsScreenPoint(RectTransform* rect, Vector2 screen, Camera* camera) {
  return RectTransformUtility::RectangleContainsScreenPoint(rect, screen, camera);
}
// The camera comes first here, while in the three functions above it comes last. Scripts see this
// same order, so changing it would break their calls.
Vector2 worldToScreen(Camera* camera, Vector3 world) {
  return RectTransformUtility::WorldToScreenPoint(camera, world);
}

// Registered as a static method of Canvas, so it takes no canvas and is not limited to one tree. A
// script calls it when it must read sizes or positions that depend on layout changes made earlier
// in the same frame.
void forceUpdate() { Canvas::ForceUpdateCanvases(); }

// The result is a Value because the texture may be one of two classes, a Texture2D or a
// RenderTexture, and a script needs to get back whichever is set. The typed `texture` property
// cannot report the second.
Value rawTexture(RawImage& i) { return TextureValue(i.texture()); }
// The counterpart of rawTexture: AnyTexture turns the script's value back into the engine's form.
// Passing GetTexture's result to SetTexture therefore works for both kinds of texture.
void setRawTexture(RawImage& i, Value t) { i.setTexture(AnyTexture(t)); }
// The renderer comes first as a reference, which lets this free function be registered as a method
// with the renderer as self. Material and texture are handed over in one call, and the texture
// goes through AnyTexture as in setRawTexture.
void setRendererMaterial(CanvasRenderer& r, std::shared_ptr<Material> m, Value texture) {
  r.SetMaterial(std::move(m), AnyTexture(texture));
}

// The class has static methods alone, so no base is named. In the chains of this file a doc()
// describes the entry just before it, the class itself when it follows cls(), so a new member must
// not be put between an entry and its text.
void registerRectTransform(Registry& r) {
  r.cls<RectTransformUtility>("Engine.RectTransformUtility")
      .doc(
          "Screen points and UI rectangles; a nil camera is an overlay canvas, whose world units are pixels.")
      .staticMethod("ScreenPointToLocalPointInRectangle", &screenToLocal)
      .doc("The screen point in the rectangle's local space (origin at its pivot); nil off its plane.")
      .staticMethod("ScreenPointToWorldPointInRectangle", &screenToWorld)
      .doc("The world point where the screen point meets the rectangle's plane; nil off it.")
      .staticMethod("RectangleContainsScreenPoint", &containsScreenPoint)
      .doc("True when the screen point falls inside the rectangle.")
      .staticMethod("WorldToScreenPoint", &worldToScreen)
      .doc("A world point in screen pixels through the camera (nil: the point's own x and y).");
}

void registerCanvas(Registry& r) {
  // The numbers are written out by hand instead of being taken from the C++ enumerators.
  // Reordering or extending RenderMode is not picked up here, so both places have to change
  // together.
  r.enumeration<RenderMode>("Engine.RenderMode",
                            {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
  // Entries made with field() bind a data member directly, while worldCamera and scaleFactor go
  // through setters. isRootCanvas and rootCanvas are given a getter alone, so scripts can read but
  // not assign them. With a scaleFactor of 2, an element 100 units wide covers 200 screen pixels.
  r.cls<Canvas>("Engine.Canvas")
      .doc("The root of a UI tree and what draws it: over the screen, in front of a camera, or in the world.")
      .base<Renderer>()
      .field("renderMode", &Canvas::renderMode)
      .doc("A RenderMode: overlay (default), in front of worldCamera, or placed in the world.")
      .field("planeDistance", &Canvas::planeDistance)
      .doc("How far in front of its camera a camera canvas sits (100 by default).")
      .field("overrideSorting", &Canvas::overrideSorting)
      .doc("A nested canvas sorts and draws on its own with its sortingOrder and sorting layer.")
      .field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit)
      .doc("Sprite pixels per canvas unit at scale 1 (100 by default).")
      .property("worldCamera", &Canvas::worldCamera, &Canvas::setWorldCamera)
      .doc("The camera of a camera canvas, and the event camera of a world canvas.")
      .property("scaleFactor", &Canvas::scaleFactor, &Canvas::setScaleFactor)
      .doc("Screen pixels per canvas unit; the root's for a nested canvas.")
      .property("isRootCanvas", &Canvas::isRootCanvas)
      .doc("True when no enabled canvas is above it.")
      .property("rootCanvas", &Canvas::rootCanvas)
      .doc("The topmost canvas of its tree (itself for a root).")
      .staticMethod("ForceUpdateCanvases", &forceUpdate)
      .doc("Runs the UI's layout and rebuild stages now instead of at the frame's render phase.");
  // A nested C++ enum keeps its class in the dotted name, so scripts reach it under CanvasScaler.
  // It is registered ahead of the class whose uiScaleMode refers to it, an order the other
  // enumerations in this file follow too.
  r.enumeration<CanvasScaler::ScaleMode>(
      "Engine.CanvasScaler.ScaleMode",
      {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}, {"ConstantPhysicalSize", 2}});
  // The matchWidthOrHeight field below belongs to value 0, MatchWidthOrHeight, and shares its name
  // apart from the capital.
  r.enumeration<CanvasScaler::ScreenMatchMode>("Engine.CanvasScaler.ScreenMatchMode",
                                               {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});
  // The scaleFactor here is a setting for ConstantPixelSize; the factor in force is the canvas's
  // own scaleFactor. With ScaleWithScreenSize and the default 800 x 600 reference, a 1600 x 600
  // screen is twice as wide but equally high: matchWidthOrHeight 0 gives a factor of 2, and 1
  // gives a factor of 1.
  r.cls<CanvasScaler>("Engine.CanvasScaler")
      .doc(
          "Sets its root canvas's scale factor: constant, or following the screen against a reference "
          "resolution.")
      .base<Component>()
      .field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .doc("A CanvasScaler.ScaleMode (ConstantPixelSize by default).")
      .field("scaleFactor", &CanvasScaler::scaleFactor)
      .doc("The factor of ConstantPixelSize (1 by default).")
      .field("referenceResolution", &CanvasScaler::referenceResolution)
      .doc("The screen size the layout was made for (800 x 600 by default).")
      .field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .doc("A CanvasScaler.ScreenMatchMode (MatchWidthOrHeight by default).")
      .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .doc("0 follows the width, 1 the height, between blends them (0 by default).")
      .field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit)
      .doc("Handed to the canvas (100 by default).");
  // Groups combine down the tree. A white graphic under two nested groups of alpha 0.5 is drawn at
  // 0.5 x 0.5 = 0.25, but at 0.5 if the inner group sets ignoreParentGroups. interactable and
  // blocksRaycasts are separate: a group can refuse clicks on its buttons and still stop the
  // pointer from reaching what lies behind.
  r.cls<CanvasGroup>("Engine.CanvasGroup")
      .doc("Alpha, input and pointer settings for a UI subtree.")
      .base<Component>()
      .field("alpha", &CanvasGroup::alpha)
      .doc("Multiplied into every graphic below (1 by default).")
      .field("interactable", &CanvasGroup::interactable)
      .doc("False: buttons below take no clicks.")
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .doc("False: the pointer passes through the graphics below.")
      .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
      .doc("True: the groups above do not apply below it.");
  // No members are added, so its settings are its rectangle and what Component gives. The opt-out
  // sits on the other side, in each graphic's `maskable` field.
  r.cls<RectMask2D>("Engine.RectMask2D")
      .doc("Clips the maskable graphics below to its rectangle.")
      .base<Component>();
  // The clip area is the rectangle of the graphic, so transparent parts of a sprite do not shape
  // it. Hiding the graphic with showMaskGraphic leaves the clipping in place.
  r.cls<Mask>("Engine.Mask")
      .doc("Clips the maskable graphics below to its object's graphic's rectangle.")
      .base<Component>()
      .field("showMaskGraphic", &Mask::showMaskGraphic)
      .doc("False hides the mask's own graphic (true by default).");
  // What it can hit is decided by several types together: raycastTarget on the graphic,
  // blocksRaycasts on the groups above it, and ignoreReversedGraphics here. For a world canvas the
  // facing test depends on worldCamera, which serves as the event camera.
  r.cls<GraphicRaycaster>("Engine.GraphicRaycaster")
      .doc("A canvas's pointer hit tester: raycast-target graphics under the pointer, topmost first.")
      .base<Component>()
      .field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics)
      .doc("Graphics facing away from the event camera are not hit (true by default).");
}

// Graphic is registered before MaskableGraphic, and that one before Image and RawImage, so a base
// is already known when a derived class names it. Text, the other maskable graphic, follows in
// registerText.
void registerGraphics(Registry& r) {
  // An outside mesh set with SetMesh replaces the graphic's quads until Clear, which drops mesh,
  // material and texture together. `cull` is a switch that scripts set, whereas culledByMask is a
  // read-only result that is no newer than the last rebuild. Alpha and colour here are
  // multipliers, kept apart from the graphic's own `color`.
  r.cls<CanvasRenderer>("Engine.CanvasRenderer")
      .doc("What a canvas draws for one element: its graphic's quads or an outside mesh.")
      .base<Component>()
      .field("cull", &CanvasRenderer::cull)
      .doc("True: nothing is drawn for the element.")
      .method("GetAlpha", &CanvasRenderer::GetAlpha)
      .doc("The alpha multiplier (1 by default).")
      .method("SetAlpha", &CanvasRenderer::SetAlpha)
      .doc("Sets the alpha multiplier.")
      .method("GetColor", &CanvasRenderer::GetColor)
      .doc("The colour multiplier.")
      .method("SetColor", &CanvasRenderer::SetColor)
      .doc("Sets the colour multiplier.")
      .method("SetMesh", &CanvasRenderer::SetMesh)
      .doc("Draws this mesh (element-local positions) instead of the graphic's own quads.")
      .method("SetMaterial", &setRendererMaterial)
      .doc("Draws with this material and texture (a Texture2D, a RenderTexture or nil).")
      .method("Clear", &CanvasRenderer::Clear)
      .doc("Drops the outside mesh, material and texture.")
      .property("culledByMask", &CanvasRenderer::culledByMask)
      .doc("True when the last rebuild found it wholly outside its mask.");
  // Reading canvasRenderer can change the object, because the component is added on first use.
  // depth is a result of the last rebuild, so after a change in the hierarchy it may still show
  // the old place until the next one. The two dirty methods ask for a later rebuild and do not
  // carry it out on the spot.
  r.cls<Graphic>("Engine.Graphic")
      .doc("Base of what canvases draw: colour, raycast target and material.")
      .base<Component>()
      .field("color", &Graphic::color)
      .doc("Tint of the graphic (white by default).")
      .field("raycastTarget", &Graphic::raycastTarget)
      .doc("True: the pointer hits it (true by default).")
      .property("material", &Graphic::material, &Graphic::setMaterial)
      .doc("The material drawn with; the UI shader's default material until set.")
      .property("depth", &Graphic::depth)
      .doc("Its place in its canvas's drawing order at the last rebuild; -1 when not drawn.")
      .property("canvas", &Graphic::canvas)
      .doc("The nearest enabled canvas at or above it.")
      .property("rectTransform", &Graphic::rectTransform)
      .doc("Its rectangle.")
      .property("canvasRenderer", &Graphic::canvasRenderer)
      .doc("Its canvas renderer, added on first use.")
      .method("SetNativeSize", &Graphic::SetNativeSize)
      .doc("Sizes the rectangle to the graphic's own pixels.")
      .method("SetVerticesDirty", &Graphic::SetVerticesDirty)
      .doc("Rebuilds its mesh before the next draw.")
      .method("SetAllDirty", &Graphic::SetAllDirty)
      .doc("Rebuilds everything of it before the next draw.");
  // Holds what Image, RawImage and Text share about masks. `maskable` is the input and `culled`
  // the read-only outcome, which covers both a graphic outside its mask and one switched off
  // through its renderer's `cull`.
  r.cls<MaskableGraphic>("Engine.MaskableGraphic")
      .doc("A graphic clipped by the masks above it.")
      .base<Graphic>()
      .field("maskable", &MaskableGraphic::maskable)
      .doc("False: the masks above do not clip it (true by default).")
      .property("culled", &MaskableGraphic::culled)
      .doc("True when the last rebuild drew nothing of it (outside its mask, or culled).");
  // The fill properties of Image matter for Filled alone, and fillCenter for images drawn as
  // Sliced, which includes a Tiled sprite with a border.
  r.enumeration<Image::Type>("Engine.Image.Type",
                             {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
  // fillOrigin is a bare index whose meaning comes from this method. Changing the method therefore
  // gives the same stored number another meaning, an edge for one and a corner or side for
  // another.
  r.enumeration<Image::FillMethod>(
      "Engine.Image.FillMethod",
      {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
  // All eight properties have a setter, since each of them affects the quads. fillAmount is
  // clamped by its setter: assigning 1.5 leaves 1, and assigning -0.2 leaves 0.
  r.cls<Image>("Engine.Image")
      .doc("A sprite in its rectangle: simple, nine-sliced or filled part way.")
      .base<MaskableGraphic>()
      .property("sprite", &Image::sprite, &Image::setSprite)
      .doc("The sprite drawn; nil (or an unloaded one) draws the colour over the rectangle.")
      .property("type", &Image::type, &Image::setType)
      .doc("An Image.Type (Simple by default); a Tiled sprite with a border draws as Sliced.")
      .property("fillMethod", &Image::fillMethod, &Image::setFillMethod)
      .doc("An Image.FillMethod for Filled images (Radial360 by default).")
      .property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
      .doc("How much of a Filled image shows, 0..1 (clamped; 1 by default).")
      .property("fillOrigin", &Image::fillOrigin, &Image::setFillOrigin)
      .doc("Where the fill starts: an edge, corner or side index by fill method (0 by default).")
      .property("fillClockwise", &Image::fillClockwise, &Image::setFillClockwise)
      .doc("Radial fills sweep clockwise (true by default).")
      .property("fillCenter", &Image::fillCenter, &Image::setFillCenter)
      .doc("A sliced image draws its middle (true by default).")
      .property("preserveAspect", &Image::preserveAspect, &Image::setPreserveAspect)
      .doc("Simple and filled images keep the sprite's aspect inside the rectangle.");
  // While a RenderTexture is shown, `texture` reads nil although GetTexture returns it, so nil
  // from the property does not prove that nothing is set. A uvRect of (0, 0, 0.5, 1) stretches the
  // left half of the texture over the rectangle.
  r.cls<RawImage>("Engine.RawImage")
      .doc("Any texture in its rectangle through a uv rectangle.")
      .base<MaskableGraphic>()
      .property("texture", &RawImage::texture2D, &RawImage::setTexture2D)
      .doc("The Texture2D shown; nil when none or when it shows a RenderTexture.")
      .method("SetTexture", &setRawTexture)
      .doc("Shows a Texture2D, a RenderTexture or nil (white).")
      .method("GetTexture", &rawTexture)
      .doc("The texture shown, a Texture2D or a RenderTexture; nil when none.")
      .property("uvRect", &RawImage::uvRect, &RawImage::setUvRect)
      .doc("The part of the texture shown, normalised (0, 0, 1, 1 by default).");
}

// Both widgets here offer two ways to listen: a field of persistent listeners, stored as data, and
// an event for handlers added while running.
void registerWidgets(Registry& r) {
  // The `interactable` field is the button's own flag and can read true while a canvas group above
  // blocks it; IsInteractable gives the combined answer. On a click the onClick listeners finish
  // before `clicked` is raised, so handlers of the event see whatever the listeners changed.
  r.cls<Button>("Engine.Button")
      .doc("A clickable element: onClick's listeners run on a click while it is interactable.")
      .base<Component>()
      .field("interactable", &Button::interactable)
      .doc("False: clicks do nothing (true by default).")
      .field("onClick", &Button::onClick)
      .doc("Persistent listeners {target, method, argument} run on a click, before `clicked`.")
      .event("clicked", &Button::clicked)
      .doc("Raised on every click, after onClick.")
      .method("IsInteractable", &Button::IsInteractable)
      .doc("Its own flag and the canvas groups above it.")
      .method("Press", &Button::Press)
      .doc("Does what a click does.");
  // The elasticity field below has meaning for Elastic alone, as it times the spring back at an
  // edge.
  r.enumeration<ScrollRect::MovementType>("Engine.ScrollRect.MovementType",
                                          {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
  // decelerationRate is a share per second, not an amount: at the default 0.135 a velocity of 1000
  // falls to 135 after one second and to about 18 after two. The vertical position counts from the
  // bottom, so 1 shows the top of the content. SetDirty waits for the next layout, so positions
  // read right after it may rest on the old bounds. viewRect never needs the nil check that
  // viewport does.
  r.cls<ScrollRect>("Engine.ScrollRect")
      .doc("Scrolls its content inside a viewport by dragging and the wheel, with elastic or clamped edges.")
      .base<Component>()
      .property("content", &ScrollRect::content, &ScrollRect::setContent)
      .doc("The rectangle that moves.")
      .property("viewport", &ScrollRect::viewport, &ScrollRect::setViewport)
      .doc("The rectangle it is seen through; nil is the scroll view's own.")
      .property("viewRect", &ScrollRect::viewRect)
      .doc("The viewport, or the scroll view's own rectangle.")
      .field("horizontal", &ScrollRect::horizontal)
      .doc("Scrolls horizontally (true by default).")
      .field("vertical", &ScrollRect::vertical)
      .doc("Scrolls vertically (true by default).")
      .field("movementType", &ScrollRect::movementType)
      .doc("A ScrollRect.MovementType (Elastic by default).")
      .field("elasticity", &ScrollRect::elasticity)
      .doc("Seconds an elastic edge takes to spring back (0.1 by default).")
      .field("inertia", &ScrollRect::inertia)
      .doc("The content keeps moving after a drag (true by default).")
      .field("decelerationRate", &ScrollRect::decelerationRate)
      .doc("Share of the velocity kept after one second (0.135 by default).")
      .field("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .doc("Content units per wheel step (1 by default).")
      .field("onValueChanged", &ScrollRect::onValueChanged)
      .doc("Persistent listeners run with the normalised position when the content moves.")
      .event("valueChanged", &ScrollRect::valueChanged)
      .doc("Raised with the normalised position when the content moves.")
      .property("velocity", &ScrollRect::velocity, &ScrollRect::setVelocity)
      .doc("Content units per second.")
      .property("normalizedPosition", &ScrollRect::normalizedPosition, &ScrollRect::setNormalizedPosition)
      .doc("0..1 per axis: 0 shows the content's left or bottom end.")
      .property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                &ScrollRect::setHorizontalNormalizedPosition)
      .doc("0..1: 0 shows the content's left end.")
      .property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                &ScrollRect::setVerticalNormalizedPosition)
      .doc("0..1: 0 shows the content's bottom end.")
      .method("StopMovement", &ScrollRect::StopMovement)
      .doc("Sets the velocity to zero.")
      .method("SetDirty", &ScrollRect::SetDirty)
      .doc("Reads the bounds again after the next layout.");
}

void registerLayout(Registry& r) {
  // The values run row by row, three to a row, so value / 3 is the row and value % 3 the column:
  // MiddleRight is 5, row 1 and column 2. LayoutGroup uses this enumeration below, and Text uses
  // it for its alignment.
  r.enumeration<TextAnchor>("Engine.TextAnchor", {{"UpperLeft", 0},
                                                  {"UpperCenter", 1},
                                                  {"UpperRight", 2},
                                                  {"MiddleLeft", 3},
                                                  {"MiddleCenter", 4},
                                                  {"MiddleRight", 5},
                                                  {"LowerLeft", 6},
                                                  {"LowerCenter", 7},
                                                  {"LowerRight", 8}});
  // The common part of the row, column and grid groups. Padding comes off before children are
  // placed: a group 200 wide with insets of 10 on the left and 20 on the right has 170 for them.
  r.cls<LayoutGroup>("Engine.LayoutGroup")
      .doc("Sizes and places its active rectangle children inside its rectangle less the padding.")
      .base<Component>()
      .field("padding", &LayoutGroup::padding)
      .doc("Left, right, top and bottom insets.")
      .field("childAlignment", &LayoutGroup::childAlignment)
      .doc("A TextAnchor: where the children sit in the space left over (UpperLeft by default).");
  // Spacing goes between neighbours and not at the ends, so three children with a spacing of 10
  // use 20 for gaps. The control flags say whether the group sets a child's size, and the force
  // flags whether spare space is shared out; the two axes are set independently.
  r.cls<HorizontalOrVerticalLayoutGroup>("Engine.HorizontalOrVerticalLayoutGroup")
      .doc("Children in one row or column.")
      .base<LayoutGroup>()
      .field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
      .doc("Space between neighbours.")
      .field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
      .doc("Children share the spare width (true by default).")
      .field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
      .doc("Children share the spare height (true by default).")
      .field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
      .doc("The group sets its children's widths (true by default).")
      .field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
      .doc("The group sets its children's heights (true by default).");
  // Adds no members; the direction is what sets it apart from the column group, and the settings
  // all come from the bases.
  r.cls<HorizontalLayoutGroup>("Engine.HorizontalLayoutGroup")
      .doc("Children in a row, left to right.")
      .base<HorizontalOrVerticalLayoutGroup>();
  r.cls<VerticalLayoutGroup>("Engine.VerticalLayoutGroup")
      .doc("Children in a column, top to bottom.")
      .base<HorizontalOrVerticalLayoutGroup>();
  // Not the numbering of TextAnchor: LowerLeft is 2 here and 6 there, although UpperLeft is 0 in
  // both. A number stored for one must not be used for the other.
  r.enumeration<GridLayoutGroup::Corner>(
      "Engine.GridLayoutGroup.Corner",
      {{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}});
  r.enumeration<GridLayoutGroup::Axis>("Engine.GridLayoutGroup.Axis", {{"Horizontal", 0}, {"Vertical", 1}});
  // With FixedColumnCount and the default count of 2, five children make three rows of 2, 2 and 1.
  // Flexible takes its column count from the space and has no use for constraintCount.
  r.enumeration<GridLayoutGroup::Constraint>(
      "Engine.GridLayoutGroup.Constraint", {{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});
  // The base is LayoutGroup and not the row and column class, so `spacing` is a member of its own
  // and the control and force flags do not exist here. Four columns of the default 100 wide cells
  // with gaps of 10 take 4 x 100 + 3 x 10 = 430.
  r.cls<GridLayoutGroup>("Engine.GridLayoutGroup")
      .doc("Children in cells of one size, row by row or column by column from a start corner.")
      .base<LayoutGroup>()
      .field("cellSize", &GridLayoutGroup::cellSize)
      .doc("Every child's size (100 x 100 by default).")
      .field("spacing", &GridLayoutGroup::spacing)
      .doc("Space between cells.")
      .field("startCorner", &GridLayoutGroup::startCorner)
      .doc("A GridLayoutGroup.Corner where the first child goes.")
      .field("startAxis", &GridLayoutGroup::startAxis)
      .doc("A GridLayoutGroup.Axis: fill rows (Horizontal) or columns first.")
      .field("constraint", &GridLayoutGroup::constraint)
      .doc("A GridLayoutGroup.Constraint: as many columns as fit, or a fixed column or row count.")
      .field("constraintCount", &GridLayoutGroup::constraintCount)
      .doc("The fixed count (2 by default).");
  r.enumeration<ContentSizeFitter::FitMode>("Engine.ContentSizeFitter.FitMode",
                                            {{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
  // Width and height are fitted separately, so one axis can follow the content while the other
  // stays as set. The needed size comes from the layout group on the same object, not from one on
  // a child.
  r.cls<ContentSizeFitter>("Engine.ContentSizeFitter")
      .doc("Sizes its rectangle to what the layout group on its object needs.")
      .base<Component>()
      .field("horizontalFit", &ContentSizeFitter::horizontalFit)
      .doc("A ContentSizeFitter.FitMode for the width (Unconstrained by default).")
      .field("verticalFit", &ContentSizeFitter::verticalFit)
      .doc("A ContentSizeFitter.FitMode for the height (Unconstrained by default).");
}

// UiTweens::DOFade is called with a Graphic here and with a CanvasGroup below. The separate
// wrappers give the registry one exact signature for each class, and the type of the first
// argument picks the target.
std::shared_ptr<Tween> fadeGraphic(Graphic& g, float alpha, float duration) {
  return UiTweens::DOFade(g, alpha, duration);
}
// Works on the same colour whose alpha fadeGraphic tweens, so running both on one graphic at once
// makes them compete for it.
std::shared_ptr<Tween> colorGraphic(Graphic& g, Color to, float duration) {
  return UiTweens::DOColor(g, to, duration);
}
// Tweens the group's alpha and leaves the colours of the graphics below alone. One tween can thus
// fade a whole subtree, and the graphics get their own look back when the group returns to 1.
std::shared_ptr<Tween> fadeGroup(CanvasGroup& g, float alpha, float duration) {
  return UiTweens::DOFade(g, alpha, duration);
}
// The change is visible on an image whose type is Filled; for the other types the amount has no
// effect on what is drawn.
std::shared_ptr<Tween> fillImage(Image& i, float amount, float duration) {
  return UiTweens::DOFillAmount(i, amount, duration);
}

SceneObject* createUI(std::string name, Transform* parent) {
  // The kind is chosen at creation, so the object starts out with a RectTransform instead of a
  // plain Transform. The name was taken by value and can be moved from here.
  SceneObject* object = SceneObject::Create(std::move(name), TransformKind::Rect);
  // Without a parent the object stays at the root of the active scene and keeps the layer that
  // Create gave it.
  if (parent) {
    // Passing false goes with the documented placement: the new rectangle ends up at its parent's
    // centre instead of holding on to where it was in the world.
    object->transform()->SetParent(parent, false);
    // Copied once, at creation. Changing the parent's layer or moving the object under another
    // parent later does not update it through this code.
    object->layer = parent->sceneObject()->layer;
  }
  // The pointer hands over no ownership. On the Lua side a scene object is held by its id, so a
  // script that keeps the result after the object is destroyed reads null.
  return object;
}

// Runs after registerGraphics and registerLayout, which provide the MaskableGraphic base and the
// TextAnchor enumeration that Text refers to.
void registerText(Registry& r) {
  // Adds one static method to the scene object class and sets neither a description nor a base for
  // it. The default stands for the last parameter, so CreateUI("Panel") is the same as
  // CreateUI("Panel", nil).
  r.cls<SceneObject>("Engine.SceneObject")
      .staticMethod("CreateUI", &createUI, Defaults{Value()})
      .doc(
          "A new object with a RectTransform (100 x 100 at its parent's centre) under `parent` (nil: the "
          "active scene's root), on its parent's layer.");
  // The metrics are read-only and in ems, so they must be multiplied by a font size to get canvas
  // units: an ascender of 0.9 at size 20 is 18 units. LoadResource gives nil for two different
  // failures, which only the log tells apart.
  r.cls<Font>("Engine.Font")
      .doc("A font file (TrueType, OpenType, or a collection's first face) that texts draw with.")
      .staticMethod("LoadResource", &Font::LoadResource)
      .doc(
          "A font from the package's Resources folder by name, with or without its extension; nil (and a "
          "warning) when there is none, nil (and an error) when the file is not a font.")
      .property("ascender", &Font::ascender)
      .doc("Height above the baseline, in ems.")
      .property("descender", &Font::descender)
      .doc("Depth below the baseline, in ems (negative).")
      .property("lineHeight", &Font::lineHeight)
      .doc("Distance between the baselines of single-spaced lines, in ems.");
  // Overflow is 1 in both wrap enumerations, but 0 means Wrap in this one and Truncate in the
  // next.
  r.enumeration<HorizontalWrapMode>("Engine.HorizontalWrapMode", {{"Wrap", 0}, {"Overflow", 1}});
  r.enumeration<VerticalWrapMode>("Engine.VerticalWrapMode", {{"Truncate", 0}, {"Overflow", 1}});
  // Lines are lineHeight x size x lineSpacing apart: with 1.2 ems, size 20 and a spacing of 1.5
  // that is 36 units. With resizeTextForBestFit on, the size comes from the minimum to maximum
  // range and fontSize no longer decides it, so read bestFitSize for the size in use. bestFitSize
  // and lineCount are results and have no setter.
  r.cls<Text>("Engine.Text")
      .doc("A string drawn in its rectangle with a font, tinted by color.")
      .base<MaskableGraphic>()
      .property("text", &Text::text, &Text::setText)
      .doc("The UTF-8 string drawn; a newline starts a line.")
      .property("font", &Text::font, &Text::setFont)
      .doc("The Font drawn with; nil draws nothing.")
      .property("fontSize", &Text::fontSize, &Text::setFontSize)
      .doc("Size in canvas units (an em), 1..1024 (14 by default).")
      .property("alignment", &Text::alignment, &Text::setAlignment)
      .doc("A TextAnchor: where the lines sit in the rectangle (UpperLeft by default).")
      .property("horizontalOverflow", &Text::horizontalOverflow, &Text::setHorizontalOverflow)
      .doc(
          "A HorizontalWrapMode: Wrap breaks lines at the rectangle's width (by default), Overflow lets them "
          "run on.")
      .property("verticalOverflow", &Text::verticalOverflow, &Text::setVerticalOverflow)
      .doc(
          "A VerticalWrapMode: Truncate drops lines that do not fit the height (by default), Overflow keeps "
          "them.")
      .property("lineSpacing", &Text::lineSpacing, &Text::setLineSpacing)
      .doc("Multiplies the font's distance between lines (1 by default).")
      .property("resizeTextForBestFit", &Text::resizeTextForBestFit, &Text::setResizeTextForBestFit)
      .doc(
          "True: draws at the largest size from resizeTextMinSize to resizeTextMaxSize that fits the "
          "rectangle, without splitting a word (false by default).")
      .property("resizeTextMinSize", &Text::resizeTextMinSize, &Text::setResizeTextMinSize)
      .doc("Smallest best-fit size (10 by default); used when nothing fits.")
      .property("resizeTextMaxSize", &Text::resizeTextMaxSize, &Text::setResizeTextMaxSize)
      .doc("Largest best-fit size (40 by default).")
      .property("bestFitSize", &Text::bestFitSize)
      .doc("The size the text is laid out at: fontSize, or best fit's pick.")
      .property("lineCount", &Text::lineCount)
      .doc("How many lines are drawn.");
}

// Names classes that registerGraphics and registerCanvas have already described, and adds methods
// to them under the same names. The names must match those registrations exactly.
void registerTweens(Registry& r) {
  // The wrappers take the graphic as their first parameter, which becomes self, so scripts call
  // these as methods. They return the tween, which lets a script keep hold of it.
  r.cls<Graphic>("Engine.Graphic")
      .method("DOFade", &fadeGraphic)
      .doc("Tweens the colour's alpha (images and raw images).")
      .method("DOColor", &colorGraphic)
      .doc("Tweens the colour.");
  r.cls<CanvasGroup>("Engine.CanvasGroup").method("DOFade", &fadeGroup).doc("Tweens the group's alpha.");
  // Sits on Image and not on Graphic, because the fill amount exists on images alone.
  r.cls<Image>("Engine.Image")
      .method("DOFillAmount", &fillImage)
      .doc("Tweens the fill amount (kept in 0..1).");
}

}  // namespace

// The one function here visible outside the file; the helpers above are in an unnamed namespace. A
// new group of UI types needs its own call in this list, or scripts and templates will not see it.
void RegisterUiTypes(Registry& r) {
  registerRectTransform(r);
  registerCanvas(r);
  // Comes ahead of registerText and registerTweens, since the first derives from a class made here
  // and the second adds methods to Graphic and Image.
  registerGraphics(r);
  registerWidgets(r);
  registerLayout(r);
  registerText(r);
  // Last, so that the classes it extends already have their bases, members and descriptions.
  registerTweens(r);
}

}  // namespace engine
