/*
 * Publishes the page view, mesh splitting, fluid and small scene behaviours to the engine's
 * registry, under the names scripts and scenes use. Each register function builds a class entry as
 * one chain: the class, its base, then its members, each followed by the text that describes it.
 * Most members are bound straight to the C++ ones. Small adapters stand in where scripts pass
 * shared records but the C++ side takes references or values; they turn a nil away before the real
 * method runs. RegisterBehaviourTypes runs the four groups, and nothing here keeps state of its
 * own.
 */
#include "play/BehaviourTypes.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "play/AutoRectTransSize.h"
#include "play/Billboard.h"
#include "play/CameraHSV.h"
#include "play/EulerEqObj.h"
#include "play/Native2DLayerScaler.h"
#include "play/PageIndicator.h"
#include "play/PageItem.h"
#include "play/PageViewEx.h"
#include "play/PimoSplitHelper.h"
#include "play/ShatterTool.h"
#include "play/StructCreater.h"
#include "play/Tagger.h"
#include "play/VexAutoInFinish.h"

namespace sprout {
namespace {

using engine::Defaults;
using engine::PointerEventData;

// Scripts hand events in as shared records.
template <void (PageViewEx::*Hook)(PointerEventData&)>
void hook(PageViewEx& view, std::shared_ptr<PointerEventData> data) {
  // The hooks take a reference, so a nil has to be stopped before the dereference below. The
  // script gets an ArgumentError instead of the process reading through a null pointer.
  if (!data) throw engine::ArgumentError("expected a PointerEventData, got nil");
  (view.*Hook)(*data);
}

// The pointer handlers of PageViewEx go through `hook`, which is instantiated once per handler;
// the other members are bound directly. A new handler that takes a PointerEventData& needs the
// same wrapping, because scripts hold events as shared pointers.
void registerPages(engine::Registry& r) {
  // A doc call describes the entry just above it: the first one the class, the later ones the
  // member before them. A member added between another member and its doc would take over that
  // text.
  r.cls<PageItem>("PageItem")
      .doc("The page number of a paged view's child.")
      .base<engine::Component>()
      .field("index", &PageItem::index)
      .doc("Its position among the content's children when the view initialised.");
  // pageCount and currentIndex are bound as properties through one accessor each, while the sizes
  // and colours are bound to the data members themselves.
  r.cls<PageIndicator>("PageIndicator")
      .doc("A row of dots, the shown page's highlighted.")
      .base<engine::Component>()
      .field("dotSize", &PageIndicator::dotSize)
      .doc("Side of a dot in canvas units.")
      .field("dotSpacing", &PageIndicator::dotSpacing)
      .doc("Gap between dots.")
      .field("dotColor", &PageIndicator::dotColor)
      .doc("Colour of the other dots.")
      .field("currentColor", &PageIndicator::currentColor)
      .doc("Colour of the shown page's dot.")
      .property("pageCount", &PageIndicator::pageCount)
      .doc("Dots built.")
      .property("currentIndex", &PageIndicator::currentIndex)
      .doc("The highlighted dot.")
      .method("Build", &PageIndicator::Build)
      .doc("Makes one dot per page.")
      .method("ShowPage", &PageIndicator::ShowPage)
      .doc("Highlights a page's dot.")
      .method("Select", &PageIndicator::Select)
      .doc("Asks the page view to show that page.");
  using V = PageViewEx;
  // Defaults fill in trailing arguments a script leaves out: Init() runs as Init(0), and
  // GotoPage(2) as GotoPage(2, true). The state of a drag or glide (m_drag, m_end, _enableUpdate
  // and the like) is exposed as plain fields, so a script that writes one changes the view's
  // working state directly. Page numbers count from zero, so with five pages totalPage is 4.
  r.cls<PageViewEx>("PageViewEx")
      .doc("A paged scroll view: drags and flicks move one page, the content glides there.")
      .base<engine::ScrollRect>()
      .field("nextPageDuring", &V::nextPageDuring)
      .doc("A drag shorter than this many seconds can be a flick (0.2).")
      .field("nextPageDistance", &V::nextPageDistance)
      .doc("A slow drag turns the page past this share of the view size (0.5).")
      .field("nextPageDelta", &V::nextPageDelta)
      .doc("Pixels a flick must move in its direction (0.5).")
      .field("m_dragTime", &V::m_dragTime)
      .doc("Real time when the drag began.")
      .field("m_drag", &V::m_drag)
      .doc("A drag is in progress.")
      .field("m_end", &V::m_end)
      .doc("Content position of the target page.")
      .field("m_totalPage", &V::m_totalPage)
      .doc("Index of the last page.")
      .field("m_currentPage", &V::m_currentPage)
      .doc("Page position last navigated to.")
      .field("_enableUpdate", &V::_enableUpdate)
      .doc("The content is gliding to m_end.")
      .field("m_contentPos", &V::m_contentPos)
      .doc("Content position when the drag began.")
      .field("pageIndicator", &V::pageIndicator)
      .doc("Optional dots showing the page.")
      .field("pageDamp", &V::pageDamp)
      .doc("Share of the remaining way covered per frame while gliding (0.2).")
      .field("dragEnableOutSide", &V::dragEnableOutSide)
      .doc("Keep dragging after the pointer has left the view (true).")
      .field("autoInit", &V::autoInit)
      .doc("Init after every layout rebuild (true).")
      .field("isLoop", &V::isLoop)
      .doc("Endless pages (needs three or more).")
      .field("onScrollOver", &V::onScrollOver)
      .doc("The glide arrived.")
      .field("onPageChange", &V::onPageChange)
      .doc("A page change began.")
      .field("onNextPageChange", &V::onNextPageChange)
      .doc("NextPage ran.")
      .field("onPrevPageChange", &V::onPrevPageChange)
      .doc("PrevPage ran.")
      .field("onBeginDragAction", &V::onBeginDragAction)
      .doc("Called with the pointer's movement when a drag begins.")
      .field("onDragAction", &V::onDragAction)
      .doc("Called with the pointer's movement while dragging.")
      .field("onEndDragAction", &V::onEndDragAction)
      .doc("Called with the pointer's movement when a drag ends.")
      .field("_ChildPosDelta", &V::_ChildPosDelta)
      .doc("Child 1's position minus child 0's: the page spacing.")
      .field("m_isIn", &V::m_isIn)
      .doc("The pointer has stayed inside the view since the drag began.")
      .property("totalPage", &V::totalPage)
      .doc("Index of the last page (the count minus one).")
      .property("currentPage", &V::currentPage)
      .doc("The page number of the child at the current position.")
      .property("currentRealPage", &V::currentRealPage)
      .doc("The position last navigated to.")
      .method("Init", &V::Init, Defaults{0})
      .doc("Lays out the pages and shows the first; returns the view.")
      .method("GotoPage", &V::GotoPage, Defaults{true})
      .doc("Moves to a page, gliding or at once.")
      .method("ShowPage", &V::ShowPage)
      .doc("GotoPage with gliding.")
      .method("NextPage", &V::NextPage)
      .doc("The next page (wrapping in loop mode).")
      .method("PrevPage", &V::PrevPage)
      .doc("The previous page (wrapping in loop mode).")
      .method("HasNextPage", &V::HasNextPage)
      .doc("Whether NextPage would move.")
      .method("HasPrevPage", &V::HasPrevPage)
      .doc("Whether PrevPage would move.")
      .method("PageIsLoop", &V::PageIsLoop)
      .doc("isLoop.")
      .method("CheckLoopEx", &V::CheckLoopEx)
      .doc("Moves an end child to the other end ahead of a page change in loop mode.")
      .method("OnBeginDrag", &hook<&V::OnBeginDrag>)
      .doc("Begins a drag.")
      .method("OnDrag", &hook<&V::OnDrag>)
      .doc("Drags the content.")
      .method("OnEndDrag", &hook<&V::OnEndDrag>)
      .doc("Ends a drag and turns the page by flick or distance.")
      .method("OnPointerUp", &hook<&V::OnPointerUp>)
      .doc("Ends a drag.")
      .method("OnPointerExit", &hook<&V::OnPointerExit>)
      .doc("The pointer left the view.")
      .method("OnScroll", &hook<&V::OnScroll>)
      .doc("Ignored: the wheel does not turn pages.");
}

using engine::Plane;
using engine::Value;
using engine::Vector3;

// Scripts hold planes as shared records, so a plane made by value is copied into a new one. Each
// call gives a separate record, and changing it leaves `p` as it was.
std::shared_ptr<Plane> shared(const Plane& p) { return std::make_shared<Plane>(p); }

// The way back from a script's shared plane to a value. It returns a copy, so the cut works on the
// plane as it was when the call was made, even if a script function changes its own record during
// the cut.
Plane requiredPlane(const std::shared_ptr<Plane>& p) {
  if (!p) throw engine::ArgumentError("expected a Plane, got nil");
  return *p;
}

// One name, three forms: (a, b, c) three points, (inNormal, inPoint), (inNormal, d).
std::shared_ptr<Plane> makePlane(Vector3 first, Value second, Value third) {
  // This test has to come first, because the second argument is a Vector3 in the three-point form
  // as well. If the kind were tested first, Plane(a, b, c) would be taken for a normal `a` with a
  // point `b`, and `c` would be lost.
  if (!third.isNil())
    return shared(StructCreater::Plane(first, engine::FromValue<Vector3>(second), engine::FromValue<Vector3>(third)));
  // With no third argument, the kind of the second decides between the two normal forms: a Vector3
  // is a point on the plane, so Plane(n, p) ends here.
  if (second.kind() == engine::ValueKind::Vector3)
    return shared(StructCreater::Plane(first, engine::FromValue<Vector3>(second)));
  // Whatever is not a Vector3 ends up here and is converted to the number d. The type given to
  // FromValue also picks the StructCreater::Plane overload, so it must stay float.
  return shared(StructCreater::Plane(first, engine::FromValue<float>(second)));
}

// Unpacks the plane before Split is entered, so a nil raises the ArgumentError with no cut begun.
void splitWith(PimoSplitHelper& h, std::shared_ptr<Plane> plane) { h.Split(requiredPlane(plane)); }

// Adapter for ShatterTool::Shatter, which takes planes by value while scripts pass a list of
// shared ones. The order of the planes is kept, and an empty list is passed on as an empty list.
std::vector<engine::SceneObject*> shatter(ShatterTool& tool, std::vector<std::shared_ptr<Plane>> planes) {
  std::vector<Plane> list;
  // All planes are checked before the tool is called. In a list of three with a nil in second
  // place the error is thrown here, and the mesh is still whole.
  for (auto& p : planes) list.push_back(requiredPlane(p));
  return tool.Shatter(list);
}

// Registers the tool that cuts and the helper that drives it from scripts. Both are reached
// through adapters wherever a script hands in planes.
void registerSplit(engine::Registry& r) {
  // Shatter is bound to the free function above, whose first parameter receives the tool, so
  // scripts still call it as a method of the object.
  r.cls<ShatterTool>("ShatterTool")
      .doc("Cuts its object's mesh by world planes into closed pieces that replace it.")
      .base<engine::Component>()
      .method("Shatter", &shatter)
      .doc("Sends PreSplit with the planes, cuts, sends PostSplit with the new objects; returns them.");
  // PreSplit and PostSplit carry the same names as the messages ShatterTool is described as
  // sending around a cut. Keep the names on both sides in step when renaming either.
  r.cls<PimoSplitHelper>("PimoSplitHelper")
      .doc("Cuts through the object's ShatterTool and reports the cut to script functions.")
      .base<engine::Component>()
      .field("_shatterPositions", &PimoSplitHelper::_shatterPositions)
      .doc("Cut positions: each gives a plane through it facing its right direction.")
      .method("ResetSplitHandler", &PimoSplitHelper::ResetSplitHandler)
      .doc("Replaces the functions called with the planes before and the new objects after a cut (either may be nil).")
      .method("PreSplit", &PimoSplitHelper::PreSplit)
      .doc("Calls the pre-split function with the planes.")
      .method("PostSplit", &PimoSplitHelper::PostSplit)
      .doc("Calls the post-split function with the new objects.")
      .method("Split", &splitWith)
      .doc("Cuts with one plane.")
      .method("RandomShatter", &PimoSplitHelper::RandomShatter)
      .doc("Cuts with n copies of each cut position's plane.");
}

// The fluid's plain fields and methods are chained as usual; its many materials and textures are
// added from two tables, one for each member type.
void registerFluid(engine::Registry& r) {
  using E = EulerEqObj;
  // The entry is kept in `c` because the loops below go on adding fields to it. The script name
  // carries a prefix that the C++ type name lacks.
  auto c = r.cls<EulerEqObj>("PimoEulerEq.EulerEqObj")
               .doc("A fluid on render textures, stirred by the finger; one UpdateData is one step.")
               .base<engine::Component>()
               .field("TexWidth", &E::TexWidth)
               .doc("Texture width in texels (512), read when the textures are made.")
               .field("TexHeight", &E::TexHeight)
               .doc("Texture height in texels (512).")
               .field("MouseX", &E::MouseX)
               .doc("The finger's x, a texture coordinate.")
               .field("MouseY", &E::MouseY)
               .doc("The finger's y, a texture coordinate.")
               .field("MouseDX", &E::MouseDX)
               .doc("The finger's last movement on x.")
               .field("MouseDY", &E::MouseDY)
               .doc("The finger's last movement on y.")
               .field("MouseDown", &E::MouseDown)
               .doc("1 while the finger is down.")
               .method("SetDragPos", &E::SetDragPos)
               .doc("Stores the button state; while it is 1 also the position and the movement since the last one.")
               .method("UpdateData", &E::UpdateData)
               .doc("One simulation step.");
  // One row per field. The pointer to member says which field of EulerEqObj is meant without
  // needing an object, and its type fixes what the row may name: only shared materials fit, so the
  // render textures need a table of their own.
  struct Mat {
    const char* name;
    std::shared_ptr<engine::Material> E::*member;
    const char* doc;
  };
  // The string must match the member next to it by hand, since the compiler checks the member but
  // not the name. Names and texts are literals, so they outlive this local table.
  const Mat materials[] = {
      {"InitDyeMat", &E::InitDyeMat, "Fills the dye at start."},
      {"InitVelocityMat", &E::InitVelocityMat, "Fills the velocity at start."},
      {"AdvectionMat", &E::AdvectionMat, "Carries the velocity along itself."},
      {"SplatMat", &E::SplatMat, "Adds the finger's push."},
      {"DivergenceMat", &E::DivergenceMat, "Measures the velocity's divergence."},
      {"PressureMat", &E::PressureMat, "One pressure iteration."},
      {"SubtractMat", &E::SubtractMat, "Removes the pressure gradient."},
      {"DisplayMat", &E::DisplayMat, "Carries the dye along the velocity."},
  };
  // The first row, for example, becomes c.field("InitDyeMat", &E::InitDyeMat).doc("Fills the dye
  // at start.").
  for (const Mat& m : materials) c.field(m.name, m.member).doc(m.doc);
  struct Target {
    const char* name;
    std::shared_ptr<engine::RenderTexture> E::*member;
    const char* doc;
  };
  // Dye, velocity and pressure have two textures each, and the divergence has one. Which of a pair
  // holds what is told by the texts, so they need updating if the simulation step changes its use
  // of them.
  const Target targets[] = {
      {"DyeRT", &E::DyeRT, "The dye (four half channels)."},
      {"DyeRT2", &E::DyeRT2, "The dye before the last step's dye pass: what the object shows."},
      {"VelocityRT", &E::VelocityRT, "The velocity (two half channels), texels per second."},
      {"VelocityRT2", &E::VelocityRT2, "The velocity's working copy."},
      {"DivergenceRT", &E::DivergenceRT, "The divergence (one half channel)."},
      {"PressureRT", &E::PressureRT, "The pressure (one half channel)."},
      {"PressureRT2", &E::PressureRT2, "The pressure's working copy."},
  };
  for (const Target& t : targets) c.field(t.name, t.member).doc(t.doc);
}

// Most of these are components; StructCreater is registered without a base, since its entry offers
// just a static function.
void registerSmall(engine::Registry& r) {
  // The material is left out of the entry: the filter makes it from _shader when it first renders.
  // H, S and V are sent to it for each image, so a script may change them at any time.
  r.cls<CameraHSV>("CameraHSV")
      .doc("A hue, saturation and value filter over its camera's image.")
      .base<engine::Component>()
      .field("_shader", &CameraHSV::_shader)
      .doc("The filter's shader (inputs _Hue, _Saturation, _Value).")
      .field("H", &CameraHSV::H)
      .doc("Hue turn (0).")
      .field("S", &CameraHSV::S)
      .doc("Saturation factor (1).")
      .field("V", &CameraHSV::V)
      .doc("Value factor (1).");
  // The drop area is given as a centre and a half width on each axis. With the stated defaults,
  // centre 0 and half width 0.5, x runs from -0.5 to 0.5.
  r.cls<VexAutoInFinish>("VexAutoInFinish")
      .doc("Drops a finished item into a bowl at a random spot, under physics.")
      .base<engine::Component>()
      .field("_bowlW_x", &VexAutoInFinish::_bowlW_x)
      .doc("Half width of the drop area on x (0.5).")
      .field("_bowlW_z", &VexAutoInFinish::_bowlW_z)
      .doc("Half width of the drop area on z (0.5).")
      .field("_bowlH_y", &VexAutoInFinish::_bowlH_y)
      .doc("Drop height above the bowl (0.5).")
      .field("_bowlMid_x", &VexAutoInFinish::_bowlMid_x)
      .doc("Centre of the drop area on x (0).")
      .field("_bowlMid_z", &VexAutoInFinish::_bowlMid_z)
      .doc("Centre of the drop area on z (0).")
      .field("_Scale", &VexAutoInFinish::_Scale)
      .doc("Factor of the local scale (1).")
      .field("_AnimatorName", &VexAutoInFinish::_AnimatorName)
      .doc("Animator state played on arrival.")
      .method("FinishInToBowl", &VexAutoInFinish::FinishInToBowl)
      .doc("Makes the item the bowl's child, places it and lets it fall on the DropItem layer.");
  // Billboard sets `cam` itself in onStart, so a camera assigned before that is replaced. One
  // assigned afterwards stays and is followed from the next update.
  r.cls<Billboard>("Billboard")
      .doc("Keeps the object turned like the main camera.")
      .base<engine::Component>()
      .field("cam", &Billboard::cam)
      .doc("The camera followed (the main camera at start).");
  // The fields are read once, in onStart, so set them before the object starts. With a reference
  // of 4 by 3, a rectangle 200 wide becomes 150 high; with _alignWay false, one 150 high becomes
  // 200 wide. A reference side of zero leaves the rectangle alone.
  r.cls<AutoRectTransSize>("AutoRectTransSize")
      .doc("Gives its UI rectangle the reference aspect when it starts.")
      .base<engine::Component>()
      .field("_width", &AutoRectTransSize::_width)
      .doc("Reference width.")
      .field("_height", &AutoRectTransSize::_height)
      .doc("Reference height.")
      .field("_alignWay", &AutoRectTransSize::_alignWay)
      .doc("True: height from width; false: width from height.");
  // The factor of 100 means that a canvas scale of 0.01 gives a layer scale of 1.
  r.cls<Native2DLayerScaler>("Native2DLayerScaler")
      .doc("Scales a 2D layer to 100 times a UI canvas's scale.")
      .base<engine::Component>()
      .field("referenceCanvas", &Native2DLayerScaler::referenceCanvas)
      .doc("The canvas scaler matched.");
  // The default fills a missing third argument with nil, which is what makePlane tests for:
  // Plane(n, 2) arrives as (n, 2, nil). Without it the two-argument forms would be short of one
  // argument.
  r.cls<StructCreater>("PimoMixPage.StructCreater")
      .doc("Makes planes.")
      .staticMethod("Plane", &makePlane, Defaults{Value()})
      .doc("Plane(a, b, c) through three points, Plane(inNormal, inPoint) or Plane(inNormal, d).");
  r.cls<Tagger>("Tagger")
      .doc("A free text tag.")
      .base<engine::Component>()
      .field("tag", &Tagger::tag)
      .doc("The tag.");
}

}  // namespace

// The entries take their bases from the engine, not from one another's groups. A new behaviour
// belongs in one of the four groups, and a new group needs its call here to be visible to scripts.
void RegisterBehaviourTypes(engine::Registry& r) {
  registerPages(r);
  registerSplit(r);
  registerSmall(r);
  registerFluid(r);
}

}  // namespace sprout
