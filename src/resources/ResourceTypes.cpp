/*
 * Binds the utility class, the CSV reader, the object pools and the key-value store to the names
 * scripts use, and runs the registration of the whole resources layer. The code keeps no state:
 * each function writes entries into the registry it is given, and the bound functions run later,
 * when a script calls them. Static helpers are bound as they are, pool methods through typed
 * member pointers, and the store through small functions that choose a C++ overload from the kind
 * of the script's value. Util and CSV have their own entry function, so start-up needs both that
 * one and RegisterResourceTypes.
 */
#include "resources/ResourceTypes.h"

#include <cmath>
#include <cstdlib>

#include "engine/reflect/Registry.h"
#include "resources/CSV.h"
#include "resources/PoolManager.h"
#include "resources/SQLite.h"
#include "resources/Util.h"

namespace sprout {
using engine::Value;

// The helpers are bound without wrappers, so their C++ signatures decide what scripts may pass and
// get back; changing a signature in Util changes the script interface too.
void RegisterUtilTypes(engine::Registry& r) {
  // Only LoadTexture2D, CallMethod and SendEventMap have an optional last argument. CallMethod's
  // default is an empty list and not nil, so the called Lua function simply gets no arguments.
  // DataPath is a property and is read without a call, unlike GetRelativePath and AppContentPath.
  r.cls<Util>("Scriptory.Pimo.Util")
      .doc("The scripts' static toolbox: conversions, identifiers, files, paths, textures, platform tests.")
      .staticMethod("Int", &Util::Int)
      .doc(
          "To a 32-bit integer; fractions round to the nearest, ties to even (Int(2.5) == 2); numeric text, "
          "booleans and nil (0) convert, anything else or out of range raises.")
      .staticMethod("Long", &Util::Long)
      .doc("As Int, for a 64-bit integer.")
      .staticMethod("Float", &Util::Float)
      .doc("To a float rounded to 2 decimal places, ties to even.")
      .staticMethod("RandomInt", &Util::RandomInt)
      .doc("RandomInt(min, max): an integer from min up to but excluding max.")
      .staticMethod("Random", &Util::Random)
      .doc("Random(min, max): a float from min to max, both included.")
      .staticMethod("Uid", &Util::Uid)
      .doc("The text after the last \"_\" (all of it when there is none).")
      .staticMethod("GUID", &Util::GUID)
      .doc("A new random GUID, lower-case 8-4-4-4-12 hexadecimal.")
      .staticMethod("GetTimeString", &Util::GetTimeString)
      .doc("Milliseconds since 1970-01-01 UTC, as decimal text.")
      .staticMethod("Child", &Util::Child)
      .doc("The descendant at the \"/\"-separated path below the object, or nil.")
      .staticMethod("Peer", &Util::Peer)
      .doc("The object at the path below the object's parent, or nil.")
      .staticMethod("Enable", &Util::Enable)
      .doc("Switches a component on or off.")
      .staticMethod("ClearChild", &Util::ClearChild)
      .doc("Destroys every child of the object, last first.")
      .staticMethod("md5", &Util::md5)
      .doc("MD5 of the text's bytes, 32 lower-case hexadecimal digits.")
      .staticMethod("md5file", &Util::md5file)
      .doc("MD5 of a file's bytes; raises when the file cannot be opened, \"\" (logged) when reading fails.")
      .staticMethod("HaveDirectory", &Util::HaveDirectory)
      .doc("Whether the folder exists.")
      .staticMethod("DeleteDirectory", &Util::DeleteDirectory)
      .doc("Removes the folder (with its contents when recursive); raises on failure.")
      .staticMethod("DeleteFile", &Util::DeleteFile)
      .doc("Removes the file; nothing when it is already gone, raises on failure.")
      .staticMethod("GetFileText", &Util::GetFileText)
      .doc("The whole file as text; raises when the file is missing or unreadable.")
      .staticMethod("WriteBytes", &Util::WriteBytes)
      .doc("Writes the bytes, replacing the file and creating its folder; raises on failure.")
      .staticProperty("DataPath", &Util::DataPath)
      .doc("Devices: the persistent data folder + \"/\"; desktop: the package folder + \"/\".")
      .staticMethod("GetRelativePath", &Util::GetRelativePath)
      .doc("DataPath as a file URL.")
      .staticMethod("AppContentPath", &Util::AppContentPath)
      .doc("Where the application's own read-only content lies, per platform.")
      .staticMethod("RenderTextureToTexture2D", &Util::RenderTextureToTexture2D)
      .doc("A new texture copied from the rectangle of the render texture; nil without one.")
      .staticMethod("SaveRenderTexture", &Util::SaveRenderTexture)
      .doc("Writes the whole render texture as PNG; nothing without one.")
      .staticMethod("SaveTexture2D", &Util::SaveTexture2D)
      .doc("Writes the texture as PNG; nothing without one.")
      .staticMethod("LoadTexture2D", &Util::LoadTexture2D, engine::Defaults{engine::Value(true)})
      .doc(
          "The PNG or JPEG at the path under the persistent data folder, else under the package; nil when "
          "missing or not an image; not readable by scripts when readOnly.")
      .staticMethod("IsMobile", &Util::IsMobile)
      .doc("True on a phone or tablet (a simulated device too).")
      .staticMethod("IsAndroid", &Util::IsAndroid)
      .doc("True on Android.")
      .staticMethod("IsIOS", &Util::IsIOS)
      .doc("True on iOS.")
      .staticMethod("IsEditor", &Util::IsEditor)
      .doc("Always false: the runtime has no development environment.")
      .staticMethod("CheckEnvironment", &Util::CheckEnvironment)
      .doc("Always true.")
      .staticMethod("CheckRuntimeFile", &Util::CheckRuntimeFile)
      .doc("Always 0.")
      .staticMethod("Log", &Util::Log)
      .doc("One information line in the log.")
      .staticMethod("LogWarning", &Util::LogWarning)
      .doc("One warning line in the log.")
      .staticMethod("LogError", &Util::LogError)
      .doc("One error line in the log.")
      .staticMethod("ClearMemory", &Util::ClearMemory)
      .doc("Asks the Lua manager for a full Lua collection.")
      .staticMethod("CallMethod", &Util::CallMethod, engine::Defaults{engine::Value(engine::ValueList{})})
      .doc(
          "Calls the Lua function module.func with the list of arguments and returns its results as a list; "
          "nil without a Lua manager or such a function.")
      .staticMethod("ClearEvents", &Util::ClearEvents)
      .doc("Detaches every handler of the object's event of that name.")
      .staticMethod("ClearAllEvents", &Util::ClearAllEvents)
      .doc("Detaches every handler of every event of the object.")
      .staticMethod("SendEventMap", &Util::SendEventMap, engine::Defaults{engine::Value()})
      .doc(
          "Sends an analytics event with the string values of a string-keyed table ({level = \"3\"}); "
          "without a table, with an empty label; a list raises.")
      .staticMethod("SendCanShowInterstitialAd", &Util::SendCanShowInterstitialAd)
      .doc("Android only: tells the native side whether interstitial adverts may show.");

  // Takes and returns raw values so that nil can pass both ways. The text "a,b\r\n1,2" becomes
  // {{"a", "b"}, {"1", "2"}}: fields stay strings, and turning "1" into a number is left to the
  // script.
  std::function<Value(Value)> decode = [](Value text) -> Value {
    const std::string* s = text.get<std::string>();
    // Covers nil and every other value that is not held as a string; they give nil instead of an
    // error, whereas an empty string is still decoded.
    if (!s) return {};
    engine::ValueList rows;
    for (const CSV::Row& row : CSV::Decode(*s)) {
      // Each row becomes a list of its own with its own length, so rows with fewer fields than the
      // first are not padded.
      engine::ValueList fields(row.begin(), row.end());
      rows.emplace_back(std::move(fields));
    }
    return rows;
  };
  // The lambda is held in a std::function first, which gives the registry a definite signature to
  // read the argument and result types from.
  r.cls<CSV>("CSV")
      .doc("Reads comma-separated text.")
      .staticMethod("Decode", decode)
      .doc(
          "Rows of field strings; a row ends only at CR (alone or CR LF), a bare LF stays in the field; "
          "fields may be quoted, \"\" is a quote; nil for no text.");
}

void RegisterPoolManagerTypes(engine::Registry& r) {
  using PimoPool::PoolManager;
  // The declared pointer types pick one signature for each method, where the bare name could stand
  // for several overloads. Scripts reach exactly these: Get and Init take the template object
  // itself, not its name.
  engine::SceneObject* (PoolManager::*get)(engine::SceneObject*) = &PoolManager::Get;
  void (PoolManager::*init)(engine::SceneObject*, int) = &PoolManager::Init;
  // This form takes the pool's name and the copy's transform, whereas Get returns the scene
  // object. The name has to be the template's, or a later Get for that template will not find the
  // copy.
  void (PoolManager::*back)(const std::string&, engine::Transform*) = &PoolManager::BackToPool;
  // Instance has a setter here, unlike the bundle and resource managers, because a pool manager is
  // not made on demand: it is the one created last or the one a script assigns.
  r.cls<PoolManager>("PimoPool.PoolManager")
      .doc(
          "Pools of inactive copies of template objects, by the template's name; Get hands out the oldest "
          "copy first.")
      .base<engine::Component>()
      .staticProperty("Instance", &PoolManager::Instance, &PoolManager::setInstance)
      .doc("The pool manager created last (or the one assigned).")
      .method("Init", init)
      .doc("Adds `size` copies of the template to its pool unless the pool already holds that many.")
      .method("Get", get)
      .doc("The oldest pooled copy of the template, activated; the pool grows by five when empty.")
      .method("BackToPool", back)
      .doc("Returns the object to the pool `name`: inactive, under the manager, named `name`; once only.");
}

namespace {

using SQLiteExtension::SQLite;

// Integers beyond a double's exact range only arrive from native callers: they keep every digit.
bool NeedsInt64(const engine::Value& v) {
  // A double holds every integer up to 2^53 = 9007199254740992 exactly, so that value itself still
  // answers false. 9007199254740993 answers true; as a double it would turn into 9007199254740992.
  // A value that is not held as an integer gives false.
  auto i = v.get<std::int64_t>();
  return i && std::llabs(*i) > (std::int64_t{1} << 53);
}

// Returns shared ownership, so a script that keeps the store in a variable keeps the object alive;
// CloseDB closes the database but leaves the object usable for Open.
std::shared_ptr<SQLite> ScriptInstance() { return SQLite::SharedInstance(); }

// Selects the SetValue overload by the value's kind, since C++ resolves overloads at compile time
// and scripts pass any kind. Lists, objects and functions end in the error, which names the kind
// received.
void ScriptSetValue(SQLite& s, std::string table, std::string key, engine::Value value) {
  // A missing third argument arrives as nil too. The key then exists with NULL, which differs from
  // Delete: ContainKey still finds it.
  if (value.isNil()) return s.SetNull(table, key);
  // The test asks whether a boolean is present, not whether it is true, so false is stored as "0"
  // and does not fall through to the error.
  if (auto b = value.get<bool>()) return s.SetValue(table, key, *b);
  if (auto text = value.get<std::string>()) return s.SetValue(table, key, *text);
  // Must come before the general number case, which goes through a double and would change the
  // last digits of such an integer.
  if (NeedsInt64(value)) return s.SetValue(table, key, *value.get<std::int64_t>());
  // Ordinary integers and fractions both go this way.
  if (value.isNumber()) return s.SetValue(table, key, engine::FromValue<double>(value));
  throw engine::ArgumentError(std::string("SetValue: expected a string, boolean or number value, got ") +
                              engine::ValueKindName(value.kind()));
}

// The default decides how the stored text is read, so the same row "1" gives true for a default of
// false, the number 1 for a default of 0 and the text "1" for a default of "". Pass a default of
// the kind that was stored.
engine::Value ScriptGetValue(SQLite& s, std::string table, std::string key, engine::Value defaultValue) {
  if (auto b = defaultValue.get<bool>()) return s.GetValue(table, key, *b);
  // Keeps the digits of a large default as ScriptSetValue does. The choice rests on the default
  // and not on the stored value: with a default of 0, a large stored integer is read as a double
  // and may lose its last digits.
  if (NeedsInt64(defaultValue)) return s.GetValue(table, key, *defaultValue.get<std::int64_t>());
  if (defaultValue.isNumber()) return s.GetValue(table, key, engine::FromValue<double>(defaultValue));
  // No default means text with "" as fallback, so a missing key gives "" and not nil.
  std::string text = defaultValue.isNil() ? std::string() : engine::FromValue<std::string>(defaultValue);
  std::optional<std::string> found = s.GetValue(table, key, text);
  // An empty optional stands for a stored NULL and becomes nil, which lets a script tell it from a
  // missing key.
  if (!found) return {};
  return *found;
}

// These functions take the store as first argument, as the registry's method bindings expect, and
// own their strings, so the arguments stay valid for the whole call.
void Open(SQLite& s) { s.Open(); }
void CloseDB(SQLite& s) { s.CloseDB(); }
void CreateTable(SQLite& s, std::string table) { s.CreateTable(table); }
// Empties the table in spite of its name, so a following SetValue needs no CreateTable.
void DeleteTable(SQLite& s, std::string table) { s.DeleteTable(table); }
bool ContainKey(SQLite& s, std::string table, std::string key) { return s.ContainKey(table, key); }
void DeleteKey(SQLite& s, std::string table, std::string key) { s.Delete(table, key); }

}  // namespace

// SetValue and GetValue each have one script name for several C++ overloads; the nil default lets
// a script omit the value or the fallback. Delete is bound to DeleteKey and removes one row, while
// DeleteTable removes them all.
void RegisterSQLiteTypes(engine::Registry& r) {
  r.cls<SQLite>("SQLiteExtension.SQLite")
      .doc(
          "The key-value store: named tables of text keys and values in data.db of the persistent data "
          "folder. Table names must be plain identifiers (letters, digits and _); other names raise.")
      .staticProperty("Instance", &ScriptInstance)
      .doc("The store, opened on first use.")
      .method("Open", &Open)
      .doc("Opens the database again after CloseDB.")
      .method("CloseDB", &CloseDB)
      .doc("Closes the database; every later call raises until Open.")
      .method("CreateTable", &CreateTable)
      .doc("Creates the table when missing (every call does that itself).")
      .method("DeleteTable", &DeleteTable)
      .doc("Removes every row of the table; the table stays.")
      .method("ContainKey", &ContainKey)
      .doc("Whether the table holds the key.")
      .method("SetValue", &ScriptSetValue, engine::Defaults{engine::Value()})
      .doc(
          "Stores a string, a boolean (as \"1\"/\"0\") or a number (as its shortest decimal text) under "
          "the key; no value stores NULL.")
      .method("GetValue", &ScriptGetValue, engine::Defaults{engine::Value()})
      .doc(
          "The value under the key, typed like the default: a string default gives the text (nil for a "
          "stored NULL), a number default a number (raises when the text is no number), a boolean "
          "default true exactly when the text is \"1\". A missing key gives the default.")
      .method("Delete", &DeleteKey)
      .doc("Removes the key from the table.");
}

// Util and CSV are not among these groups; RegisterUtilTypes has to be called for them separately.
// A new group of the resources layer is added here, or its names stay unknown to scripts.
void RegisterResourceTypes(engine::Registry& r) {
  RegisterAssetBundleManagerTypes(r);
  RegisterResManagerTypes(r);
  RegisterPoolManagerTypes(r);
  RegisterSQLiteTypes(r);
}

}  // namespace sprout
