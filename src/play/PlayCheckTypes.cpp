// The completion checkers and their point records.
#include "play/PlayTypes.h"

#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "play/PaintCompleteChecker.h"
#include "play/PaintCompleteChecker3D.h"
#include "play/Painter.h"
#include "play/PainterCheckData.h"
#include "play/PainterProgressChecker.h"
#include "play/RenderTexturePainter.h"
#include "play/ScribbleCheckData.h"

namespace sprout {
namespace {

using engine::Value;

// Script entry for the checker's method of the same name: it unpacks the loosely typed values and
// checks them before the checker is touched. minAlpha comes in as a 64-bit integer so that a bad
// number can be refused while it is still whole; narrowed first, 300 would silently become 44.
void setDataByTexture(PainterProgressChecker& c, Value texture, Value pen, float brushScale,
                      std::int64_t minAlpha) {
  // The cast gives null for a null pointer and for any texture that is not a Texture2D, such as a
  // render texture, so the one test below covers both.
  auto picture = std::dynamic_pointer_cast<engine::Texture2D>(engine::AnyTexture(texture));
  if (!picture) throw engine::ArgumentError("expected a Texture2D with 4 bytes a pixel");
  // Both ends are allowed: 0 and 255 pass, -1 and 256 throw. The cast to a byte below relies on
  // this test.
  if (minAlpha < 0 || minAlpha > 255) throw engine::ArgumentError("minAlpha must be 0..255");
  c.SetDataByTexture(picture, engine::AnyTexture(pen), brushScale, static_cast<std::uint8_t>(minAlpha));
}

// In these chains doc() describes the entry just before it, so a new member must go in together
// with its own doc and not between an existing pair. Defaults fill the last parameters: the single
// 10 given for SetDataByTexture is minAlpha, and a script must still pass the texture, pen and
// brush scale.
void registerChecker(engine::Registry& r) {
  using engine::Defaults;
  // The empty constructor and the plain fields let a script build a record by hand and assign it
  // to a checker's checkData. A field is bound straight to the member, so writing it runs no other
  // code.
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
  // checkData goes through a getter and setter that deal in Value because it accepts more than one
  // kind of object. Progress and painter have no setter, so scripts can just read them. By the
  // formula in its doc, 200 points at the reset and 50 left give a Progress of 0.75. With no
  // points it is 0/0, and a test such as Progress >= 0.9 is then false.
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

// The flat painter's twin of setDataByTexture, with the same checks and messages. It is a separate
// function because the first parameter fixes the class it is bound to; a change to the accepted
// range has to be made in all three wrappers to keep them alike.
void setDataByTextureFlat(PaintCompleteChecker& c, Value texture, Value pen, float brushScale,
                          std::int64_t minAlpha) {
  auto picture = std::dynamic_pointer_cast<engine::Texture2D>(engine::AnyTexture(texture));
  if (!picture) throw engine::ArgumentError("expected a Texture2D with 4 bytes a pixel");
  if (minAlpha < 0 || minAlpha > 255) throw engine::ArgumentError("minAlpha must be 0..255");
  c.SetDataByTexture(picture, engine::AnyTexture(pen), brushScale, static_cast<std::uint8_t>(minAlpha));
}

// Takes no pen or brush scale, unlike the other two: the 3D checker spaces its points by its own
// _brushSize, which therefore has to be set before this call.
void setDataByTexture3D(PaintCompleteChecker3D& c, Value texture, std::int64_t minAlpha) {
  auto picture = std::dynamic_pointer_cast<engine::Texture2D>(engine::AnyTexture(texture));
  if (!picture) throw engine::ArgumentError("expected a Texture2D with 4 bytes a pixel");
  if (minAlpha < 0 || minAlpha > 255) throw engine::ArgumentError("minAlpha must be 0..255");
  c.SetDataByTexture(picture, static_cast<std::uint8_t>(minAlpha));
}

// Scripts know this as FromJson. The record comes back in a shared pointer, so a script can keep
// it and also give it to a checker.
std::shared_ptr<ScribbleCheckData> scribbleFromText(std::string name, std::string text) {
  return ScribbleCheckData::FromText(name, text);
}

void registerCompleteCheckers(engine::Registry& r) {
  using engine::Defaults;
  // One record type serves two coordinate systems and no field says which is meant, so points made
  // for one checker must not be given to the other. The point (0.5, 0.5) is the middle of the
  // picture as a texture coordinate, but at 100 texels a unit it lies 50 texels along each axis
  // from the flat painter's origin.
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
  // Offers the same member names and defaults as PimoPaintV2.PainterProgressChecker, so a script
  // can drive either one the same way. What differs is the record type and the painter it works
  // with; keep the two lists alike when adding a member.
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
  // Works without a painter component, so it has no painter property, and it has no CheckPosValid.
  // Drawing has no defaults here, so the script must pass every argument. Progress is 0 rather
  // than not a number when there are no points, so a script shared with the other checkers must
  // allow for both.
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
}

}  // namespace

// The way in to the two functions above, which have internal linkage. Each registers its own
// record type ahead of the checkers that use it.
void RegisterPlayCheckTypes(engine::Registry& r) {
  registerChecker(r);
  registerCompleteCheckers(r);
}

}  // namespace sprout
