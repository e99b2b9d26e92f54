/*
 * Exercises Util's static helpers, from number conversion, hashing and file work to platform
 * paths, scene lookups, analytics events and textures. The plain tests use no fixture; those on
 * UtilEngineTest run on a simulated device whose recorded calls show what a helper sent to the
 * platform. UtilLuaTest puts a Lua host on top of that fixture and repeats the event and texture
 * checks from scripts. Tests that depend on paths or the platform set them on the engine's
 * application object before calling the helper that reads them.
 */
#include "resources/Util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/reflect/Registry.h"
#include "luabind/LuaError.h"
#include "platform/AndroidHelper.h"
#include "platform/DeviceFixture.h"
#include "platform/PluginManager.h"
#include "support/ScriptFixture.h"
#include "support/TempDir.h"

namespace {
using engine::Value;
using sprout::Util;

// A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where rounding half up would give
// 3 and 4. Text is parsed first and then rounded the same way, so "4.5" gives 4; true counts as 1
// and nil as 0.
TEST(Util, ConversionsRoundHalfToEven) {
  struct Case {
    Value in;
    std::int32_t asInt;
  };
  for (const Case& c : {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{2.4999, 2}, Case{7, 7},
                        Case{"4.5", 4}, Case{true, 1}, Case{Value(), 0}}) {
    SCOPED_TRACE(c.in.asString());
    EXPECT_EQ(Util::Int(c.in), c.asInt);
    EXPECT_EQ(Util::Long(c.in), c.asInt);
  }
  // Float keeps two decimals. 0.125 and 0.375 are exact in binary, so they are true ties: 12.5
  // hundredths go to the even 12, and 37.5 to 38.
  EXPECT_FLOAT_EQ(Util::Float(0.125), 0.12f);
  EXPECT_FLOAT_EQ(Util::Float(0.375), 0.38f);
  EXPECT_FLOAT_EQ(Util::Float(1.0 / 3), 0.33f);
  // 2^40 passes through Long unchanged, while Int must refuse the same value below.
  EXPECT_EQ(Util::Long(Value(std::int64_t{1} << 40)), std::int64_t{1} << 40);
}

TEST(Util, ConversionsRefuseBadInputClearly) {
  EXPECT_THROW(Util::Int(Value("abc")), engine::ArgumentError);
  // 3e9 is above the 32-bit maximum of 2147483647, and 1e19 below is above the 64-bit maximum of
  // about 9.22e18. Both must raise an error instead of wrapping round.
  EXPECT_THROW(Util::Int(Value(3e9)), engine::ArgumentError);
  EXPECT_THROW(Util::Int(Value(std::int64_t{1} << 40)), engine::ArgumentError);
  EXPECT_THROW(Util::Long(Value(1e19)), engine::ArgumentError);
  EXPECT_THROW(Util::Float(Value(engine::ValueList{})), engine::ArgumentError);
}

TEST(Util, IdentifiersAndTime) {
  // Uid gives what follows the last underscore: the whole text when there is none, and an empty
  // one when the underscore comes last.
  EXPECT_EQ(Util::Uid("room_12_abc"), "abc");
  EXPECT_EQ(Util::Uid("abc"), "abc");
  EXPECT_EQ(Util::Uid("abc_"), "");
  std::string guid = Util::GUID();
  EXPECT_TRUE(
      std::regex_match(guid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
      << guid;
  EXPECT_NE(Util::GUID(), guid);
  std::int64_t ms = std::stoll(Util::GetTimeString());
  // The time is in milliseconds; a count of seconds would be about a thousand times smaller and
  // fail here.
  EXPECT_GT(ms, 1'600'000'000'000);
  // RandomInt leaves out its upper bound, so 5 must not appear, while Random may return either
  // end. With 200 draws, an upper bound wrongly included would almost surely show.
  for (int i = 0; i < 200; ++i) {
    int n = Util::RandomInt(3, 5);
    EXPECT_TRUE(n == 3 || n == 4);
    float x = Util::Random(1, 2);
    EXPECT_TRUE(x >= 1 && x <= 2);
  }
}

TEST(Util, Md5OfStringsAndFiles) {
  EXPECT_EQ(Util::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Util::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  testing_support::TempDir dir;
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // it is hashed. The next line relies on the same to leave an empty file.
  std::ofstream(dir.path("f.bin"), std::ios::binary) << "abc";
  std::ofstream(dir.path("empty"), std::ios::binary);
  EXPECT_EQ(Util::md5file(dir.path("f.bin")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Util::md5file(dir.path("empty")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_THROW(Util::md5file(dir.path("missing")), std::runtime_error);
  // An unreadable path is treated differently from a missing one: it gives an empty result and an
  // Info line, where the missing file above throws.
  engine::LogCapture logs;
  EXPECT_EQ(Util::md5file(dir.root()), "");  // a folder opens but cannot be read
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Info, "md5file() fail, error:"));
}

TEST(Util, FilesAndFolders) {
  testing_support::TempDir dir;
  std::string file = dir.path("a/b/c.bin");
  // The explicit length of 3 keeps the zero byte; built from the literal alone, the string would
  // end after "x". The write also has to create the missing folders a and a/b.
  Util::WriteBytes(file, std::string("x\0y", 3));
  EXPECT_EQ(Util::GetFileText(file), std::string("x\0y", 3));
  // A second write replaces the content instead of adding to it.
  Util::WriteBytes(file, "new");
  EXPECT_EQ(Util::GetFileText(file), "new");
  EXPECT_TRUE(Util::HaveDirectory(dir.path("a/b")));
  // With false the call removes only an empty folder, and its refusal must leave the content in
  // place. With true, further down, it removes the whole tree.
  EXPECT_THROW(Util::DeleteDirectory(dir.path("a"), false), std::runtime_error);  // not empty
  EXPECT_TRUE(Util::HaveDirectory(dir.path("a/b")));
  Util::DeleteFile(file);
  Util::DeleteFile(file);  // already gone: nothing to do
  Util::DeleteDirectory(dir.path("a"), true);
  EXPECT_FALSE(Util::HaveDirectory(dir.path("a")));
  EXPECT_THROW(Util::GetFileText(file), std::runtime_error);
  // A missing folder is an error even in recursive mode, unlike a missing file, which DeleteFile
  // passes over.
  EXPECT_THROW(Util::DeleteDirectory(dir.path("a"), true), std::runtime_error);
}

class UtilEngineTest : public testing_support::DeviceTest {};

TEST_F(UtilEngineTest, PathsFollowThePlatform) {
  // The four values are the package, persistent data, temporary cache and data folders, in that
  // order.
  engine().application().paths().Set({"/pkg", "/data", "/cache", "/app"});
  struct Case {
    engine::RuntimePlatform platform;
    const char* dataPath;
    const char* relative;
    const char* content;
  };
  for (const Case& c :
       {Case{engine::RuntimePlatform::Android, "/data/", "file:////data/", "jar:file:///app!/assets/"},
        Case{engine::RuntimePlatform::IPhone, "/data/", "file:////data/", "/app/Raw/"},
        Case{engine::RuntimePlatform::Desktop, "/pkg/", "file:///pkg/", "/app/"}}) {
    SCOPED_TRACE(engine::RuntimePlatformName(c.platform));
    engine().application().platform = c.platform;
    EXPECT_EQ(Util::DataPath(), c.dataPath);
    EXPECT_EQ(Util::GetRelativePath(), c.relative);
    EXPECT_EQ(Util::AppContentPath(), c.content);
    EXPECT_EQ(Util::IsMobile(), c.platform != engine::RuntimePlatform::Desktop);
    EXPECT_EQ(Util::IsAndroid(), c.platform == engine::RuntimePlatform::Android);
    EXPECT_EQ(Util::IsIOS(), c.platform == engine::RuntimePlatform::IPhone);
  }
}

// The tree is root, a, b, each under the one before. Child follows a slash-separated path from the
// direct children and does not search deeper, so "b" alone is not found from root. Peer looks
// among the children of the object's parent, which include the object itself; root has no parent
// and finds nothing.
TEST_F(UtilEngineTest, SceneLookups) {
  auto* root = engine::SceneObject::Create("root");
  auto* a = engine::SceneObject::Create("a");
  auto* b = engine::SceneObject::Create("b");
  a->transform()->SetParent(root->transform());
  b->transform()->SetParent(a->transform());
  EXPECT_EQ(Util::Child(root, "a/b"), b);
  EXPECT_EQ(Util::Child(root, "b"), nullptr);
  EXPECT_EQ(Util::Peer(b, "b"), b);
  EXPECT_EQ(Util::Peer(root, "a"), nullptr);
  EXPECT_EQ(Util::Child(nullptr, "a"), nullptr);
  Util::ClearChild(root);
  // The count is read after a frame, so removal of the children may wait until then.
  step();
  EXPECT_EQ(root->transform()->childCount(), 0);
}

TEST_F(UtilEngineTest, SendEventMapCopiesOnlyStringPairs) {
  // The number under "n" is left out rather than turned into text, so only the pair "k" and "v" is
  // sent.
  Util::SendEventMap("lesson", Value(engine::ValueMap{{"k", "v"}, {"n", 3}}));
  EXPECT_EQ(lastCall().method, "sendEventByMap");
  EXPECT_EQ(lastCall().args[1].asHashMap(), (engine::JavaStringMap{{"k", "v"}}));
  Util::SendEventMap("again", Value(engine::ValueMap{{"z", "1"}}));
  EXPECT_EQ(lastCall().args[1].asHashMap(),
            (engine::JavaStringMap{{"z", "1"}}));  // the shared map was cleared
  // Without a map the helper falls back to the plain event call, with an empty text as its second
  // argument.
  Util::SendEventMap("plain", Value());
  EXPECT_EQ(lastCall().method, "sendEvent");
  EXPECT_EQ(lastCall().args, (std::vector<engine::JavaValue>{engine::JavaValue::String("plain"),
                                                             engine::JavaValue::String("")}));
  EXPECT_THROW(Util::SendEventMap("list", Value(engine::ValueList{"k", "v"})), engine::ArgumentError);
}

// String-keyed tables written by scripts arrive whole, through both ways scripts send events.
using UtilLuaTest = testing_support::ScriptTest<UtilEngineTest>;

// An empty Lua table must still go out as an empty map, not be taken for a list or for no map at
// all. A table with positions instead of string keys is refused, and the script's caller sees that
// as a LuaError.
TEST_F(UtilLuaTest, ScriptTablesReachTheSdkAsMaps) {
  struct Case {
    const char* chunk;
    engine::JavaStringMap sent;
  };
  const Case cases[] = {
      {"Scriptory.Pimo.Util.SendEventMap('ev', {level = '4'})", {{"level", "4"}}},
      {"Scriptory.Pimo.Util.SendEventMap('ev', {a = '1', b = '2', n = 3})", {{"a", "1"}, {"b", "2"}}},
      {"Scriptory.Pimo.Util.SendEventMap('ev', {})", {}},
      {"PluginManager.Instance.analyticsPlugin:SendEvent('ev', {level = '3'})", {{"level", "3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    lua.DoString(c.chunk);
    EXPECT_EQ(lastCall().method, "sendEventByMap");
    EXPECT_EQ(lastCall().args[1].asHashMap(), c.sent);
  }
  EXPECT_THROW(lua.DoString("Scriptory.Pimo.Util.SendEventMap('ev', {'level', '3'})"), luabind::LuaError);
}

TEST_F(UtilEngineTest, CanShowInterstitialGoesToTheActivityOnAndroidOnly) {
  // No platform is set before this call, so the test relies on the fixture starting as Android.
  // "(Z)V" is the JNI signature of a method that takes one boolean and returns nothing.
  Util::SendCanShowInterstitialAd(false);
  EXPECT_EQ(lastCall().className, engine::kJavaActivityClass);
  EXPECT_EQ(lastCall().signature, "(Z)V");
  EXPECT_FALSE(sdk().canShowAd());
  engine().application().platform = engine::RuntimePlatform::IPhone;
  // Drops the record of the Android call, so that an empty list proves the iPhone branch sent
  // nothing.
  sdk().clearRecords();
  Util::SendCanShowInterstitialAd(true);
  EXPECT_TRUE(sdk().calls().empty());
}

TEST_F(UtilEngineTest, CallMethodWithoutALuaManagerIsNil) {
  EXPECT_TRUE(Util::CallMethod("Game", "Start", {}).isNil());
  Util::ClearMemory();
}

TEST_F(UtilEngineTest, ScriptsSeeUtilAndCsvInTheRegistry) {
  const engine::ClassInfo* util = engine::Registry::Global().Find("Scriptory.Pimo.Util");
  ASSERT_NE(util, nullptr);
  // These are static methods, so Invoke gets no object. The result 2 shows that the registry path
  // rounds just as a direct call does.
  EXPECT_EQ(util->FindMethod("Int")->Invoke(nullptr, {Value(2.5)}), Value(2));
  EXPECT_EQ(util->FindMethod("md5")->Invoke(nullptr, {Value("")}), Value("d41d8cd98f00b204e9800998ecf8427e"));
  const engine::ClassInfo* csv = engine::Registry::Global().Find("CSV");
  ASSERT_NE(csv, nullptr);
  EXPECT_TRUE(csv->FindMethod("Decode")->Invoke(nullptr, {Value()}).isNil());
  // The closing line break ends the row without starting another, so there is one row. The size is
  // asserted before the row is indexed.
  Value rows = csv->FindMethod("Decode")->Invoke(nullptr, {Value("a,b\r\n")});
  ASSERT_EQ(rows.asList().size(), 1u);
  EXPECT_EQ(rows.asList()[0].asList()[1], Value("b"));
}

}  // namespace

namespace {
// The sizes tell the copies apart: 3 by 2 in the package, 5 by 4 in the persistent folder. The
// package copy is saved and loaded first, which proves the fallback before the persistent copy
// exists to win over it.
TEST_F(UtilEngineTest, TexturesSaveAndLoadPreferringThePersistentCopy) {
  testing_support::TempDir dir;
  engine().application().paths().Set({dir.path("pkg"), dir.path("data"), dir.path("cache"), dir.path("app")});
  auto red = engine::Texture2D::Create(3, 2);
  red->Fill(engine::Color{1, 0, 0, 1});
  auto blue = engine::Texture2D::Create(5, 4);
  blue->Fill(engine::Color{0, 0, 1, 1});
  Util::SaveTexture2D(dir.path("pkg/img/t.png"), red);
  EXPECT_EQ(Util::LoadTexture2D("img/t.png")->width(), 3);
  Util::SaveTexture2D(dir.path("data/img/t.png"), blue);
  // The second argument decides whether the pixels are given up after loading: with false they can
  // still be read by GetPixel, with true the texture is no longer readable.
  auto loaded = Util::LoadTexture2D("img/t.png", false);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->width(), 5);
  EXPECT_EQ(loaded->GetPixel(0, 0), (engine::Color{0, 0, 1, 1}));
  EXPECT_FALSE(Util::LoadTexture2D("img/t.png", true)->isReadable());
  EXPECT_EQ(Util::LoadTexture2D("img/missing.png"), nullptr);
  Util::SaveTexture2D(dir.path("x.png"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir.path("x.png")));

  auto rt = engine::RenderTexture::Create(8, 8);
  rt->Clear(engine::Color{0, 1, 0, 1});
  auto part = Util::RenderTextureToTexture2D(rt, engine::Rect{2, 2, 4, 3});
  EXPECT_EQ(part->width(), 4);
  EXPECT_EQ(part->height(), 3);
  // (3, 2) is the last pixel of the 4 by 3 cut, so the copy was filled to its far corner.
  EXPECT_EQ(part->GetPixel(3, 2), (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(Util::RenderTextureToTexture2D(nullptr, engine::Rect{0, 0, 1, 1}), nullptr);
}
}  // namespace

namespace {
// Textures made natively reach scripts as textures, by both ways scripts receive them.
TEST_F(UtilLuaTest, TexturesReachScripts) {
  testing_support::TempDir dir;
  engine().application().paths().Set({dir.path("pkg"), dir.path("data"), dir.path("cache"), dir.path("app")});
  auto picture = engine::Texture2D::Create(6, 5);
  picture->Fill(engine::Color{0, 1, 0, 1});
  Util::SaveTexture2D(dir.path("data/img/p.png"), picture);
  struct Case {
    const char* expression;
    Value expected;
  };
  const Case cases[] = {
      {"Scriptory.Pimo.Util.LoadTexture2D('img/p.png').width", 6},
      {"Scriptory.Pimo.Util.LoadTexture2D('img/p.png', false):GetPixel(0, 0)", engine::Color{0, 1, 0, 1}},
      {"Scriptory.Pimo.Util.LoadTexture2D('img/p.png').isReadable", false},
      {"Scriptory.Pimo.Util.LoadTexture2D('img/missing.png')", Value()},
      {"tostring(getmetatable(Scriptory.Pimo.Util.LoadTexture2D('img/p.png')))", "Engine.Texture2D"},
      {"Engine.Texture2D.New(3, 2).height", 2},
      {"Engine.RenderTexture.New(4, 4):ToTexture2D().width", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    auto out = lua.DoString(std::string("return ") + c.expression);
    // A script that returns nothing and one that returns nil count as the same, which the missing
    // picture needs.
    EXPECT_EQ(out.empty() ? Value() : out[0], c.expected);
  }
  // The handler notes -1 for a nil texture, because storing nil in the list would leave no trace
  // of the call. The picked file gives its width 6 and the empty message gives -1, hence "6,-1".
  lua.DoString(R"(
    picked = {}
    PluginManager.Instance.OnPickTextureFromAlbum = function(t) picked[#picked + 1] = t and t.width or -1 end
  )");
  sprout::PluginManager::Instance()->OnPickImageFinished("{\"path\":\"" + dir.path("data/img/p.png") + "\"}");
  sprout::PluginManager::Instance()->OnPickImageFinished("");
  EXPECT_EQ(lua.DoString("return table.concat(picked, ',')").at(0), "6,-1");
  // The handler is a Lua function kept by the plugin manager, so it is dropped while the Lua host
  // is still there.
  sprout::PluginManager::Instance()->OnPickTextureFromAlbum = nullptr;
}
}  // namespace
