/*
 * Publishes the platform bridge's components and facades to the script registry. One function per
 * type chains the script name, the members and a doc call that describes the item registered just
 * before it. Most members are bound straight by member pointer; small lambdas step in where a C++
 * result (a frame map, a pair, an optional) has to become a table, a list or nil. Nothing is kept
 * here: the registry passed in receives it all. RegisterPlatformTypes is the way in, and it also
 * calls the groups defined in other files.
 */
#include "platform/PlatformTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "platform/CameraBannerAdjust.h"
#include "platform/ExceptionParser.h"
#include "platform/MoreGameButton.h"
#include "platform/MoreGameManagerScript.h"
#include "platform/NewsBlastScript.h"
#include "platform/RateToolScript.h"
#include "platform/Report.h"
#include "platform/ShareControllerScript.h"

namespace sprout {
namespace {
using engine::Registry;

// The strings are the names scripts use, while the member pointers are checked by the compiler.
// Renaming a C++ member therefore breaks the build here, but changing a string breaks scripts
// without any build error.
void RegisterMoreGameButton(Registry& r) {
  using B = MoreGameButton;
  r.cls<B>("MoreGameButton")
      .doc("Cycles the icons of the maker's other games and hands clicks to the SDK; lives on \"[MoreGameButton]\".")
      .base<engine::Component>()
      .field("material", &B::material)
      .doc("The material of the button's images.")
      .field("configFile", &B::configFile)
      .doc("Editor mode only: the local configuration that gives the pictures instead of the SDK.")
      .field("clickSound", &B::clickSound)
      .doc("Played once at the main camera's position on a click.")
      .field("OnMoreGameAppear", &B::OnMoreGameAppear)
      .doc("Raised when the SDK's more-games view appears.")
      .field("OnMoreGameDisappear", &B::OnMoreGameDisappear)
      .doc("Raised when it goes.")
      .field("OnMoreGameButtonClicked", &B::OnMoreGameButtonClicked)
      .doc("Raised on a click.")
      .field("OnMoreGameButtonClickedWithIndex", &B::OnMoreGameButtonClickedWithIndex)
      .doc("With a listener it takes the click, with the shown icon's index, instead of the SDK.")
      .method("Show", &B::Show)
      .doc("Shows the button and starts its icon cycle.")
      .method("OnClick", &B::OnClick)
      .doc("The button's click.")
      .property("showingIconIndex", &B::showingIconIndex)
      .doc("The index of the icon on show, -1 for none.");
}

// Copies a frame into the ordered string map that scripts receive as a table, so the result stays
// valid after the parser's own frame is gone.
std::map<std::string, std::string> asTable(const FrameMap& frame) { return {frame.begin(), frame.end()}; }

// Both parsing calls go through lambdas because their C++ results, a sequence of FrameMap and an
// optional frame, are turned into plain string maps first. The std::function around each lambda
// spells out the signature to register. The two patterns get a getter and no setter, and each read
// hands out a fresh string copy.
void RegisterExceptionParser(Registry& r) {
  using P = ExceptionParser;
  r.cls<P>("ExceptionParser")
      .doc("Splits a stack trace of the host's code into frames {class, method, file, line}.")
      .constructor<>()
      .doc("A new parser.")
      .method("ParseStackTraceString",
              std::function<std::vector<std::map<std::string, std::string>>(P&, std::string)>(
                  [](P& p, std::string text) {
                    std::vector<std::map<std::string, std::string>> out;
                    // Frames are appended in the parser's order, so entry i of the script's list
                    // is frame i of the trace. No frames gives an empty list, not nil.
                    for (const FrameMap& f : p.ParseStackTraceString(text)) out.push_back(asTable(f));
                    return out;
                  }))
      .doc(
          "The frames of every line, the pattern (with or without a file location) chosen by the first line; "
          "an empty list when the first line matches neither.")
      .staticMethod("ParseFrameString",
                    std::function<std::map<std::string, std::string>(std::string, std::string)>(
                        [](std::string regex, std::string line) {
                          auto frame = P::ParseFrameString(regex, line);
                          // A line that does not match becomes an empty table, so scripts test for
                          // missing keys and not for nil. Both arms of the conditional need the
                          // same type, hence the explicitly typed empty map.
                          return frame ? asTable(*frame) : std::map<std::string, std::string>{};
                        }))
      .doc(
          "One frame parsed with this pattern (ExceptionParser.FrameRegexWithFileInfo or "
          "...WithoutFileInfo); "
          "an empty table when it does not match.")
      .staticProperty(
          "FrameRegexWithFileInfo", +[] { return std::string(P::FrameRegexWithFileInfo); })
      .doc("The pattern of a frame with a file location.")
      .staticProperty(
          "FrameRegexWithoutFileInfo", +[] { return std::string(P::FrameRegexWithoutFileInfo); })
      .doc("The pattern of a frame without one.");
}

// The one member scripts can call is the static message splitter; starting and sending reports
// stay on the C++ side.
void RegisterReport(Registry& r) {
  r.cls<Report>("Report")
      .doc(
          "Reports exceptions to the native crash recorder and the analytics event \"exception\" (a toast in "
          "test mode); reporting starts when the component starts.")
      .base<engine::Component>()
      .staticMethod(
          "getMessageParts",
          +[](const std::string& m) {
            auto parts = Report::getMessageParts(m);
            // The pair becomes a list of exactly two strings, name first. A text such as "boom"
            // still fills both places, giving {"Exception", "boom"}, so a script can read both
            // entries without checking the length.
            return std::vector<std::string>{parts.first, parts.second};
          })
      .doc("Splits \"Name: message\" into {name, message}; without a colon {\"Exception\", the text}.");
}

// Here debug is a field, the one setting of the component, while the two fractions are registered
// as properties because they report its current state.
void RegisterCameraBannerAdjust(Registry& r) {
  using C = CameraBannerAdjust;
  r.cls<C>("CameraBannerAdjust")
      .doc(
          "On a camera: while a banner is on screen the view shrinks to the screen above it and a black "
          "strip "
          "fills the rest; inert off a device unless debug is set.")
      .base<engine::Component>()
      .field("debug", &C::debug)
      .doc("Also adjust off a device; false by default.")
      .property("currentHeightScale", &C::currentHeightScale)
      .doc("The fraction of the screen height the view uses now.")
      .property("offsetY", &C::offsetY)
      .doc("The fraction of the screen height the strip covers now.");
}

// No constructor and no base are registered, so scripts get their instance from
// PluginManager.rateTool. That accessor has already handed over the manager's object name; a
// script that calls SetGameObjectNameForRT again redirects the SDK's answers to the object it
// names.
void RegisterRateToolScript(Registry& r) {
  using R = RateToolScript;
  r.cls<R>("RateToolScript")
      .doc("Rating calls (reach it through PluginManager.rateTool); off a device nothing is sent.")
      .method("SetGameObjectNameForRT", &R::SetGameObjectNameForRT)
      .doc("Names the scene object that receives the SDK's answers; passed on only on a device.")
      .method("RateForID", &R::RateForID)
      .doc("Opens the store's rating page; both arguments are ignored.")
      .method("HasRated", &R::HasRated)
      .doc("Whether the player has rated the app; false off a device.")
      .method("OpenUrl", &R::OpenUrl)
      .doc("Opens the URL outside the app.");
}

// The share and save events are raised by message handlers on the PluginManager object, whose name
// PluginManager.sharePlugin hands over on first use. Naming another object with
// SetGameObjectNameForShare sends the answers there, and the manager's events then have nothing to
// react to.
void RegisterShareControllerScript(Registry& r) {
  using S = ShareControllerScript;
  r.cls<S>("ShareControllerScript")
      .doc(
          "Sharing and picture saving (reach it through PluginManager.sharePlugin); the result comes as "
          "PluginManager.OnShareDidSuccessed or OnShareDidFailed. Off a device nothing is sent.")
      .method("SetGameObjectNameForShare", &S::SetGameObjectNameForShare)
      .doc("Names the scene object that receives the answers; stored everywhere, passed on only on a device.")
      .method("ShareToAll", &S::ShareToAll)
      .doc("Shares the text and the picture file at the path through the SDK's share view.")
      .method("ShareToEmail", &S::ShareToEmail)
      .doc("The same with a mail subject.")
      .method("ShareToFacebook", &S::ShareToFacebook)
      .doc("The same call as ShareToAll.")
      .method("ShareToTwitter", &S::ShareToTwitter)
      .doc("The same call as ShareToAll.")
      .method("SaveImage", &S::SaveImage)
      .doc(
          "Saves PNG bytes (a byte string) as a time-stamped picture in this gallery folder and returns its "
          "path, or nil; PluginManager.OnImageSaveSuccessed or OnImageSaveFailed then fires. The length is "
          "not used. Nil off a device.");
}

// The view's state is not a return value of StartNews: PluginManager.newsblastIsShow turns true
// when the message "NBViewDidShow" arrives, so a script should not expect it to be set right after
// the call.
void RegisterNewsBlastScript(Registry& r) {
  using N = NewsBlastScript;
  r.cls<N>("NewsBlastScript")
      .doc(
          "The SDK's news view (reach it through PluginManager.newsBlast); PluginManager.newsblastIsShow "
          "tells "
          "whether it is up.")
      .method("SetGameObjectNameForNB", &N::SetGameObjectNameForNB)
      .doc("Names the scene object that receives the SDK's answers; passed on only on a device.")
      .method("StartNews", &N::StartNews)
      .doc("Shows the news view; the flag is ignored.")
      .method("CancelShowNewsBlast", &N::CancelShowNewsBlast)
      .doc("Does nothing.");
}

// The enumeration gives scripts names for the codes that show takes. Unlike the other facades with
// a receiver, the one from PluginManager.moreGame comes without an object name, so whoever wants
// its callbacks has to call setGameObjectNameForMGM first.
void RegisterMoreGameManagerScript(Registry& r) {
  using M = MoreGameManagerScript;
  r.enumeration<MoreGameAnimationType>(
      "MoreGameAnimationType",
      {{"MGAT_NORMAL", MGAT_NORMAL}, {"MGAT_BOUNCE", MGAT_BOUNCE}, {"MGAT_EXPAND", MGAT_EXPAND}});
  r.cls<M>("MoreGameManagerScript")
      .doc(
          "The SDK's more-games manager (reach it through PluginManager.moreGame): its pictures and clicks; "
          "off "
          "a device no icons and empty paths.")
      .method("setGameObjectNameForMGM", &M::setGameObjectNameForMGM)
      .doc("Names the scene object that receives the more-games callbacks.")
      .method("getIconsPath", std::function<engine::Value(M&)>([](M& m) -> engine::Value {
                auto icons = m.getIconsPath();
                // Returning {} makes an empty Value, which scripts see as nil. An icon set that
                // exists but holds no paths passes this test and becomes an empty list, so scripts
                // have to allow for both.
                if (!icons) return {};
                engine::ValueList list;
                for (auto& path : *icons) list.emplace_back(path);
                return list;
              }))
      .doc(
          "The icon files the SDK offers, a list of paths, or nil when it has none (always nil off a "
          "device).")
      .method("getButtonImagePath", &M::getButtonImagePath)
      .doc("The button picture's file; \"\" off a device.")
      .method("getDefaultAppIconPath", &M::getDefaultAppIconPath)
      .doc("The default app icon's file; \"\" off a device.")
      .method("getFirstAppIconPath", &M::getFirstAppIconPath)
      .doc("The first app icon's file; \"\" off a device.")
      .method("getSmallButtonImagePath", &M::getSmallButtonImagePath)
      .doc("The small button picture's file; \"\" off a device.")
      .method("refresh", &M::refresh)
      .doc("Asks the SDK for fresh pictures (the button hears \"OnMoreGameDownloadImagesFinished\").")
      .method("show", &M::show)
      .doc("Opens the more-games view with a MoreGameAnimationType code.")
      .method("clickedMoreGameButton", &M::clickedMoreGameButton)
      .doc("Tells the SDK the button was clicked while this icon index showed.")
      .method("moreGameIconChanged", &M::moreGameIconChanged)
      .doc("Tells the SDK which icon index the button shows now.");
}

}  // namespace

// The eight functions above are local to this file, so a new one stays unknown to scripts until it
// is called here. The last four calls reach groups with external linkage, declared in the header
// for this purpose.
void RegisterPlatformTypes(Registry& r) {
  RegisterMoreGameButton(r);
  RegisterExceptionParser(r);
  RegisterReport(r);
  RegisterCameraBannerAdjust(r);
  RegisterRateToolScript(r);
  RegisterShareControllerScript(r);
  RegisterNewsBlastScript(r);
  RegisterMoreGameManagerScript(r);
  RegisterPlatformSdkTypes(r);
  RegisterPlatformAdTypes(r);
  RegisterPlatformPermissionTypes(r);
  RegisterPluginManagerTypes(r);
}

}  // namespace sprout
