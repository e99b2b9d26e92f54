/*
 * Runs the asset loader against real files in a temporary folder whose subfolders stand for the
 * package, store, cache and data roots. A test writes files, builds Asset requests and steps the
 * engine until a callback answers, since loads end over later frames. The manager remembers loaded
 * and failed assets under a key made of the path kind and the url, so a repeated request is
 * answered from that memory until the key is removed or disposed. Further tests cover atlases,
 * groups, built-in resources, loading slots, scene changes and Lua scripts.
 */
#include "resources/ResManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/ScriptFixture.h"
#include "resources/PathUtil.h"
#include "engine/audio/AudioClip.h"
#include "support/AudioFiles.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/StepUntil.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using PimoUtils::Asset;
using PimoUtils::AssetPath;
using PimoUtils::AssetType;
using PimoUtils::ResManager;
using AssetPtr = std::shared_ptr<Asset>;

// Encodes a texture of one flat colour into real PNG bytes. Tests choose a different size for each
// file, so the loaded width tells which file was read.
std::string Png(int width, int height) {
  auto texture = engine::Texture2D::Create(width, height);
  texture->Fill(engine::Color{0.2f, 0.4f, 0.6f, 1});
  std::vector<std::uint8_t> png = texture->EncodeToPNG();
  return std::string(png.begin(), png.end());
}

class ResManagerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // The four roots are set before the manager is fetched, and each lies in its own subfolder, so
    // a file written to one root can't be found through another by accident.
    engine().application().paths().Set({.packageFolder = dir.path("package"),
                                        .persistentDataPath = dir.path("store"),
                                        .temporaryCachePath = dir.path("cache"),
                                        .dataFolder = dir.path("data")});
    manager = ResManager::Instance();
  }
  void write(const std::string& relative, const std::string& bytes) {
    fs::path path = dir.path(relative);
    fs::create_directories(path.parent_path());
    // Binary mode keeps image bytes unchanged, and the temporary stream closes at the end of the
    // statement, so the file is complete before a load starts.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Loads and steps until answered; the loaded asset, or null on failure.
  AssetPtr load(AssetPtr request) {
    bool answered = false;
    AssetPtr result;
    manager->LoadAsset(
        request,
        [&](AssetPtr a) {
          answered = true;
          result = a;
        },
        [&](AssetPtr) { answered = true; });
    // A request that is never answered also returns null, but this check marks the test as failed,
    // so a timeout can't pass for an expected load failure.
    EXPECT_TRUE(testing_support::StepUntil(engine(), [&] { return answered; }));
    return result;
  }
  // Builds a new request on every call. Two calls with the same url and path give separate objects
  // with the same key, which the tests on waiting and repeated loads depend on.
  static AssetPtr asset(const std::string& url, AssetType type, AssetPath path = AssetPath::StreamingAssets) {
    return std::make_shared<Asset>(url, type, path);
  }

  testing_support::TempDir dir;
  ResManager* manager = nullptr;
  engine::LogCapture log;
};

TEST_F(ResManagerTest, RootPathsTakeTheirUrlForms) {
  EXPECT_EQ(PimoUtils::PathUtil::streamingAssetPath(), dir.path("package") + "/");
  EXPECT_EQ(PimoUtils::PathUtil::persistentDataPath(), "file://" + dir.path("store") + "/");
  EXPECT_EQ(PimoUtils::PathUtil::temporaryCachePath(), "file://" + dir.path("cache") + "/");
  // The key joins the path kind and the url with no separator, so lookups by key must spell it in
  // exactly this form.
  EXPECT_EQ(Asset("ui/a.png", AssetType::Sprite, AssetPath::PersistentData).key(), "PersistentDataui/a.png");
}

TEST_F(ResManagerTest, TheStoreCopyServesBothKeysOfTheSamePath) {
  write("package/ui/a.png", Png(4, 4));
  // The store copy is 8 wide and the package copy 4. Width 8 under both keys shows that the store
  // is consulted first even for a StreamingAssets request, while each key still gets an asset of
  // its own.
  write("store/ui/a.png", Png(8, 2));
  AssetPtr streaming = load(asset("ui/a.png", AssetType::Texture2D));
  AssetPtr persistent = load(asset("ui/a.png", AssetType::Texture2D, AssetPath::PersistentData));
  ASSERT_TRUE(streaming && persistent);
  EXPECT_NE(streaming, persistent);
  EXPECT_EQ(streaming->texture->width(), 8);
  EXPECT_EQ(persistent->texture->width(), 8);
  EXPECT_EQ(streaming->texture->name(), "a.png");
  // The request left textureReadonly at its default, which gives a texture whose pixels can't be
  // read back.
  EXPECT_FALSE(streaming->texture->isReadable());
  EXPECT_EQ(manager->GetAsset("ui/a.png"), streaming);
  EXPECT_EQ(manager->GetAsset("ui/a.png", AssetPath::PersistentData), persistent);
  EXPECT_TRUE(log.contains("ResManager>>>>> Load Success :StreamingAssets->ui/a.png"));
}

TEST_F(ResManagerTest, AnImageIsReadFromItsReversedFormInTheConfiguredOrder) {
  std::string reversed = Png(6, 3);
  // The reversed form is the whole file with its bytes in opposite order, stored under the full
  // image name plus .txt. No plain r.png exists, so width 6 can come from the reversed file alone.
  std::reverse(reversed.begin(), reversed.end());
  write("package/r.png.txt", reversed);
  AssetPtr sprite = load(asset("r.png", AssetType::Sprite));
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->texture->width(), 6);
  ASSERT_TRUE(sprite->loadedSprite());
  EXPECT_EQ(sprite->loadedSprite()->rect(), (engine::Rect{0, 0, 6, 3}));
  EXPECT_EQ(sprite->texture->wrapMode, engine::TextureWrapMode::Clamp);

  // With both forms present the flag picks which comes first.
  write("package/both.png", Png(2, 2));
  write("package/both.png.txt", reversed);
  // The plain file is 2 wide and the reversed one 6, so the width shows which was tried first.
  // Plain wins while the flag has its default value.
  EXPECT_EQ(load(asset("both.png", AssetType::Texture2D))->texture->width(), 2);
  manager->priorityLoadEncrypted = true;
  // Without this the key would still be held and the second load would return the asset of width
  // 2, whatever the flag says.
  manager->RemoveAssetDontDispose("both.png");
  AssetPtr again = load(asset("both.png", AssetType::Texture2D));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->texture->width(), 6);
}

TEST_F(ResManagerTest, ACallerOfALoadingKeyIsAnsweredWhenTheLoadEnds) {
  write("package/t.txt", "hello");
  AssetPtr first = asset("t.txt", AssetType::Text);
  AssetPtr second = asset("t.txt", AssetType::Text);
  AssetPtr firstGot, secondGot;
  manager->LoadAsset(first, [&](AssetPtr a) { firstGot = a; });
  // The first load has not ended yet, so the second request below finds its key loading and joins
  // the wait instead of starting a load of its own.
  EXPECT_TRUE(manager->isLoading("StreamingAssetst.txt"));
  manager->LoadAsset(second, [&](AssetPtr a) { secondGot = a; });
  ASSERT_TRUE(testing_support::StepUntil(engine(), [&] { return firstGot && secondGot; }));
  EXPECT_EQ(secondGot, first);  // the loaded asset, not the second request
  EXPECT_EQ(first->text, std::optional<std::string>("hello"));

  // On failure the waiting caller gets its own request back.
  AssetPtr a = asset("none.txt", AssetType::Text);
  AssetPtr b = asset("none.txt", AssetType::Text);
  AssetPtr aFailed, bFailed;
  // Either callback may be null; here just the failure side is observed.
  manager->LoadAsset(a, nullptr, [&](AssetPtr x) { aFailed = x; });
  manager->LoadAsset(b, nullptr, [&](AssetPtr x) { bFailed = x; });
  ASSERT_TRUE(testing_support::StepUntil(engine(), [&] { return aFailed && bFailed; }));
  EXPECT_EQ(aFailed, a);
  EXPECT_EQ(bFailed, b);
  EXPECT_TRUE(
      log.containsAt(engine::LogLevel::Warning, "ResManager>>>>> Load error :StreamingAssets->none.txt"));
}

TEST_F(ResManagerTest, AFailedKeyFailsAtOnceUntilRemoved) {
  EXPECT_EQ(load(asset("late.txt", AssetType::Text)), nullptr);
  // The file appears after the failure was recorded. The next request must still fail, because the
  // manager answers from the remembered key and doesn't look at the disk again.
  write("package/late.txt", "here now");
  bool failed = false;
  manager->LoadAsset(asset("late.txt", AssetType::Text), nullptr, [&](AssetPtr) { failed = true; });
  EXPECT_TRUE(failed);  // in the call, without reading the file
  // Forgetting the failure is what makes the key loadable again; the following load then reads the
  // new file.
  manager->RemoveFailedAsset("late.txt", AssetPath::StreamingAssets);
  AssetPtr loaded = load(asset("late.txt", AssetType::Text));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->text, std::optional<std::string>("here now"));
  EXPECT_FALSE(manager->hasFailed(loaded->key()));
}

TEST_F(ResManagerTest, DisposeAllSparesCachedAssetsUnlessAskedToo) {
  write("package/a.png", Png(2, 2));
  write("package/b.png", Png(2, 2));
  AssetPtr plain = load(asset("a.png", AssetType::Texture2D));
  auto cachedRequest = asset("b.png", AssetType::Texture2D);
  // The flag is set on the request before loading. The request object itself becomes the loaded
  // asset, so the flag is in force when DisposeAll looks at it.
  cachedRequest->cached = true;
  AssetPtr cached = load(cachedRequest);
  ASSERT_TRUE(plain && cached);
  // Disposing clears the asset's own pointer, so a second reference is needed to see that the
  // texture was really unloaded.
  auto plainTexture = plain->texture;
  manager->DisposeAll(false);
  EXPECT_TRUE(plainTexture->isUnloaded());
  EXPECT_EQ(plain->texture, nullptr);
  EXPECT_EQ(manager->GetAsset("a.png"), nullptr);
  EXPECT_EQ(manager->GetAsset("b.png"), cached);
  EXPECT_TRUE(log.contains("ResManager>>>>> Dispose Asset:a.png"));
  manager->DisposeAll(true);
  EXPECT_EQ(manager->GetAsset("b.png"), nullptr);
  EXPECT_EQ(manager->loadedCount(), 0u);
}

TEST_F(ResManagerTest, AGroupFillsIndexesInArrivalOrderAndReportsProgress) {
  write("package/g1.txt", "one");
  write("package/g2.txt", "two");
  // Recording this failure first fixes the order below: the bad member is answered inside
  // LoadGroup, ahead of the two files that need frames to load.
  EXPECT_EQ(load(asset("bad.txt", AssetType::Text)), nullptr);  // fails at once from now on
  auto group = std::make_shared<ResManager::AssetGroup>(ResManager::AssetGroup{
      asset("bad.txt", AssetType::Text), asset("g1.txt", AssetType::Text), asset("g2.txt", AssetType::Text)});
  AssetPtr badRequest = (*group)[0];
  std::vector<float> progress;
  bool done = false;
  manager->LoadGroup(
      group, [&](const ResManager::AssetGroup&) { done = true; },
      [&](const ResManager::AssetGroup&, float f) { progress.push_back(f); });
  ASSERT_TRUE(testing_support::StepUntil(engine(), [&] { return done; }));
  // A failed member counts as answered, so three members give 1/3, 2/3 and 1, and the group still
  // completes. The failed request stays in the group at the index of its arrival, here 0.
  ASSERT_EQ(progress.size(), 3u);
  EXPECT_FLOAT_EQ(progress[0], 1.0f / 3);
  EXPECT_FLOAT_EQ(progress[1], 2.0f / 3);
  EXPECT_FLOAT_EQ(progress[2], 1.0f);
  EXPECT_EQ((*group)[0], badRequest);
  EXPECT_EQ((*group)[1]->text, std::optional<std::string>("one"));
  EXPECT_EQ((*group)[2]->text, std::optional<std::string>("two"));

  bool called = false;
  manager->LoadGroup(std::make_shared<ResManager::AssetGroup>(),
                     [&](const ResManager::AssetGroup&) { called = true; });
  // An empty group has no member whose answer could complete it, so the callback stays silent
  // however long a caller waits. Code that may build an empty group can't rely on being called.
  step(3);
  EXPECT_FALSE(called);
}

TEST_F(ResManagerTest, AnAtlasGivesOneSpritePerGoodFrame) {
  // The height of 256 matters because atlas frames count y from the top and sprite rects from the
  // bottom: rect y = 256 - y - height. The width of 64 sets the limit that the frame "wide"
  // breaks.
  write("package/ui/atlas.png", Png(64, 256));
  write("package/ui/atlas.xml", R"(<?xml version="1.0"?>
<TextureAtlas imagePath="atlas.png">
  <SubTexture name="ui/btn" x="0" y="0" width="20" height="10"/>
  <sprite name="star" x="10.5" y="100" width="30" height="40"/>
  <SubTexture name="star" x="0" y="50" width="8" height="8"/>
  <SubTexture name="wide" x="50" y="0" width="20" height="10"/>
  <SubTexture name="deep" x="0" y="250" width="10" height="10"/>
  <SubTexture name="nan" x="zero" y="0" width="1" height="1"/>
</TextureAtlas>)");
  AssetPtr atlas = load(asset("ui/atlas.xml", AssetType::Sprites));
  ASSERT_TRUE(atlas);
  ASSERT_TRUE(atlas->texture);
  EXPECT_EQ(atlas->texture->height(), 256);
  // Two names survive from six frames. "wide" ends at 50 + 20 = 70, past 64; "deep" ends at 250 +
  // 10 = 260, past 256; "nan" has an x that is no number; and both "star" frames share one entry.
  // A bad frame is logged and skipped without failing the atlas.
  ASSERT_EQ(atlas->sprites.size(), 2u);
  // The slash in the frame name ui/btn becomes an underscore, in the map key and in the sprite's
  // name alike. Its y is 256 - 0 - 10 = 246.
  auto btn = atlas->sprites.at("ui_btn");
  EXPECT_EQ(btn->rect(), (engine::Rect{0, 246, 20, 10}));
  EXPECT_EQ(btn->name(), "ui_btn");
  EXPECT_EQ(btn->pivot(), (engine::Vector2{0.5f, 0.5f}));
  // The second star gives 256 - 50 - 8 = 198; the first would have given 256 - 100 - 40 = 116.
  EXPECT_EQ(atlas->sprites.at("star")->rect(), (engine::Rect{0, 198, 8, 8}));  // a later duplicate wins
  for (const char* skipped : {"frame \"wide\"", "frame \"deep\"", "frame \"nan\""}) {
    SCOPED_TRACE(skipped);
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, skipped));
  }

  // One sprite disposes the whole atlas.
  manager->DisposeAsset(btn);
  EXPECT_EQ(manager->GetAsset("ui/atlas.xml"), nullptr);
  EXPECT_TRUE(atlas->sprites.empty());
  EXPECT_TRUE(btn->isUnloaded());
}

TEST_F(ResManagerTest, AnUnusableAtlasFailsWithTheReason) {
  // One faulty atlas: name is the file stem, image says whether a matching PNG is written, and
  // error is text the log must contain.
  struct Case {
    const char* name;
    const char* xml;
    bool image;
    const char* error;
  };
  const Case cases[] = {
      {"broken", "<TextureAtlas><SubTexture name='a'", true, "atlas broken.xml: the XML does not parse"},
      {"other", "<Atlas/>", true, "atlas other.xml: the document has no TextureAtlas element"},
      {"noimage", "<TextureAtlas/>", false, "atlas noimage.xml: its texture noimage.png is missing"},
  };
  write("package/sheet.png", Png(4, 4));
  // Outside Resources, a Sprites request must name the .xml document; an image url fails even
  // though the image exists.
  EXPECT_EQ(load(asset("sheet.png", AssetType::Sprites)), nullptr);
  EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "sheet.png is loaded as Sprites but is no .xml atlas"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = c.name;
    write("package/" + name + ".xml", c.xml);
    // The first two cases get a valid image, which leaves the document as the sole cause of
    // failure. The third has a usable document, and the missing image is what fails.
    if (c.image) write("package/" + name + ".png", Png(4, 4));
    bool failed = false;
    manager->LoadAsset(asset(name + ".xml", AssetType::Sprites), nullptr, [&](AssetPtr) { failed = true; });
    EXPECT_TRUE(testing_support::StepUntil(engine(), [&] { return failed; }));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, c.error));
    EXPECT_TRUE(manager->hasFailed("StreamingAssets" + name + ".xml"));
  }
}

TEST_F(ResManagerTest, TheSearchPathSitsBetweenRootAndUrlExceptInTheCache) {
  write("package/hd/p.txt", "hd");
  write("package/p.txt", "plain");
  write("cache/p.txt", "cache");
  // The prefix is joined as plain text between root and url, so it brings its own trailing slash:
  // package/ + hd/ + p.txt.
  manager->searchPath = "hd/";
  EXPECT_EQ(load(asset("p.txt", AssetType::Text))->text, std::optional<std::string>("hd"));
  auto without = asset("p.txt", AssetType::Text, AssetPath::PersistentData);
  // With the prefix off, the lookup is for p.txt directly in the store. A PersistentData request
  // doesn't fall back to the package, where p.txt does exist.
  without->useSearchPath = false;
  EXPECT_EQ(load(without), nullptr);  // the store holds no p.txt
  // This request leaves useSearchPath alone and still gets cache/p.txt, although no cache/hd
  // folder exists.
  EXPECT_EQ(load(asset("p.txt", AssetType::Text, AssetPath::TemporaryCache))->text,
            std::optional<std::string>("cache"));
}

TEST_F(ResManagerTest, AReadonlyMismatchIsLoggedAndTheLoadedAssetReturned) {
  write("package/a.png", Png(2, 2));
  AssetPtr loaded = load(asset("a.png", AssetType::Texture2D));
  auto readable = asset("a.png", AssetType::Texture2D);
  readable->textureReadonly = false;
  // The key is already loaded, so the existing read-only texture is returned and not reloaded as
  // readable. A caller that needs pixels has to ask for them on the first load of a key; the
  // logged text names the url and the differing flag.
  EXPECT_EQ(load(readable), loaded);
  EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "已加载:a.png,但textureReadonly不一致!"));
}

TEST_F(ResManagerTest, BuiltInResourcesLoadByName) {
  write("package/Resources/greeting.txt", "hi");
  write("package/Resources/icons/star.png", Png(3, 3));
  // Resources urls are relative to package/Resources and carry no extension; the asset type
  // decides what kind of file is looked for.
  EXPECT_EQ(load(asset("greeting", AssetType::Text, AssetPath::Resources))->text,
            std::optional<std::string>("hi"));
  AssetPtr star = load(asset("icons/star", AssetType::Sprite, AssetPath::Resources));
  ASSERT_TRUE(star && star->loadedSprite());
  EXPECT_EQ(star->texture->width(), 3);
  EXPECT_EQ(load(asset("absent", AssetType::Text, AssetPath::Resources)), nullptr);

  // Sprites: the atlas document beside the image, else the whole image.
  write("package/Resources/ui/sheet.png", Png(16, 16));
  // The second frame ends at 8 + 8 = 16, exactly the edge of the 16 by 16 image, and must be
  // accepted. The frame elements are called s here, so their tag name is no condition.
  write("package/Resources/ui/sheet.xml",
        "<TextureAtlas><s name='a' x='0' y='0' width='8' height='8'/><s name='b' x='8' y='8' width='8' "
        "height='8'/></TextureAtlas>");
  AssetPtr sheet = load(asset("ui/sheet", AssetType::Sprites, AssetPath::Resources));
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->sprites.size(), 2u);
  write("package/Resources/icons/moon.png", Png(3, 3));
  // With no moon.xml present, the whole image becomes one sprite. Its map key is the last part of
  // the url, moon, without the folder.
  EXPECT_EQ(load(asset("icons/moon", AssetType::Sprites, AssetPath::Resources))->sprites.count("moon"), 1u);
}

TEST_F(ResManagerTest, UncachedTexturesAnswerWithTheTextureOrTheLocation) {
  write("package/u.png", Png(5, 5));
  std::shared_ptr<engine::Texture2D> texture;
  std::shared_ptr<engine::Sprite> sprite;
  std::string failedAt;
  // These calls hand the result straight to the callback and record no asset, which is why
  // loadedCount is still 0 at the end. All three requests are started before the first step, and
  // the wait covers them together.
  manager->LoadTexture2DFromStreamingAsset("u.png", [&](auto t) { texture = t; });
  manager->LoadSpriteFromStreamingAsset("u.png", [&](auto s) { sprite = s; }, {0, 0});
  manager->LoadTexture2DFromStreamingAsset("gone.png", nullptr, true, true,
                                           [&](std::string at) { failedAt = at; });
  ASSERT_TRUE(testing_support::StepUntil(engine(), [&] { return texture && sprite && !failedAt.empty(); }));
  EXPECT_EQ(texture->width(), 5);
  EXPECT_FALSE(texture->isReadable());
  // By default the direct texture load drops the readable pixels, while the sprite load keeps
  // them.
  EXPECT_TRUE(sprite->texture()->isReadable());
  EXPECT_EQ(sprite->pivot(), (engine::Vector2{0, 0}));
  // The failure callback receives the full location that was tried, here the package root plus the
  // file name, and not the bare url.
  EXPECT_EQ(failedAt, dir.path("package") + "/gone.png");
  EXPECT_EQ(manager->loadedCount(), 0u);
}

TEST_F(ResManagerTest, LoadsBeyondTheSlotsWaitTheirTurn) {
  // With one slot, the second and third requests have to queue until the running load ends.
  manager->maxLoadingCount = 1;
  int answered = 0;
  int most = 0;
  for (const char* name : {"s1.txt", "s2.txt", "s3.txt"}) {
    write(std::string("package/") + name, name);
    manager->LoadAsset(asset(name, AssetType::Text), [&](AssetPtr) { ++answered; });
  }
  for (int i = 0; i < 20 && answered < 3; ++i) {
    // The count is sampled before each step, so a load that starts and ends within one step is
    // still seen. A maximum of exactly 1 shows both that loads ran and that they never overlapped
    // at a sample; the limit of 20 steps ends the loop if the queue stalls.
    most = std::max(most, manager->currentCount());
    step();
  }
  EXPECT_EQ(answered, 3);
  EXPECT_EQ(most, 1);
  EXPECT_EQ(manager->currentCount(), 0);
}

TEST_F(ResManagerTest, ASingleSceneLoadDisposesAllButCachedAssets) {
  write("package/a.txt", "a");
  write("package/b.txt", "b");
  load(asset("a.txt", AssetType::Text));
  auto keep = asset("b.txt", AssetType::Text);
  keep->cached = true;
  load(keep);
  // The target scene is an empty object list, so the two loads below differ in their mode alone.
  engine().scenes().SetBuildScenes({{"Next", nlohmann::json{{"objects", nlohmann::json::array()}}}});
  engine().scenes().LoadSceneNow("Next", engine::LoadSceneMode::Additive);
  EXPECT_NE(manager->GetAsset("a.txt"), nullptr);
  // The default mode replaces the current scene. That triggers the disposal which the additive
  // load left out, and the manager itself must survive the change.
  engine().scenes().LoadSceneNow("Next");
  EXPECT_EQ(manager->GetAsset("a.txt"), nullptr);
  EXPECT_EQ(manager->GetAsset("b.txt"), keep);
  EXPECT_EQ(ResManager::Instance(), manager);
}

using ResManagerLuaTest = testing_support::ScriptTest<ResManagerTest>;

TEST_F(ResManagerLuaTest, AudioClipsLoadFromEveryPlaceAndGoWithTheirAsset) {
  // Writes a mono 16-bit WAV at 22050 samples per second, after making its folder. The lambda
  // returns nothing because the ASSERT macros need a void function. Each file has its own
  // duration, so the clip length identifies the file that was loaded.
  auto sound = [&](const std::string& relative, double seconds) {
    fs::create_directories(fs::path(dir.path(relative)).parent_path());
    ASSERT_TRUE(testing_support::WriteSound(dir.path(relative), testing_support::Tone(seconds, 22050, 1, 0.5f),
                                            22050, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  };
  sound("package/sfx/hit.wav", 0.5);
  sound("store/sfx/win.wav", 0.25);
  sound("package/Resources/sfx/jingle.wav", 1.0);
  // The file exists and begins like a WAV, so the load gets past finding it and fails in decoding,
  // which the log check below confirms.
  write("package/sfx/broken.wav", "RIFF but not a sound");
  struct Case {
    const char* url;
    AssetPath path;
    double length;  // 0: the load fails
  };
  const Case cases[] = {
      {"sfx/hit.wav", AssetPath::StreamingAssets, 0.5},
      {"sfx/win.wav", AssetPath::PersistentData, 0.25},
      {"sfx/jingle", AssetPath::Resources, 1.0},
      {"sfx/broken.wav", AssetPath::StreamingAssets, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    AssetPtr loaded = load(asset(c.url, AssetType::AudioClip, c.path));
    if (c.length == 0) {
      EXPECT_EQ(loaded, nullptr);
      EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "AudioClip: cannot decode"));
      continue;
    }
    ASSERT_TRUE(loaded && loaded->audioClip);
    EXPECT_NEAR(loaded->audioClip->length(), c.length, 1e-3);
    // A clip is named after its full url, folders included, whereas the loaded texture in an
    // earlier test has just the file name.
    EXPECT_EQ(loaded->audioClip->name(), c.url);
    auto clip = loaded->audioClip;
    // The extra clip reference shows the unload after the asset has cleared its own. Disposal also
    // frees the key, so the script below loads sfx/hit.wav from the file again.
    manager->DisposeAsset(loaded);
    EXPECT_TRUE(clip->isUnloaded());
    EXPECT_EQ(loaded->audioClip, nullptr);
  }

  // The global length starts as nil and both callbacks set it. The -1 on failure ends the wait
  // early, and the comparison with 0.5 then fails instead of the test running into the step limit.
  lua.DoString(R"(
    length = nil
    PimoUtils.ResManager.Instance:LoadAsset(PimoUtils.Asset("sfx/hit.wav", PimoUtils.AssetType.AudioClip),
      function(a) length = a.audioClip.length end, function(a) length = -1 end)
  )");
  ASSERT_TRUE(
      testing_support::StepUntil(engine(), [&] { return !lua.DoString("return length")[0].isNil(); }));
  EXPECT_NEAR(lua.DoString("return length")[0].asNumber(), 0.5, 1e-3);
}

TEST_F(ResManagerLuaTest, ScriptsLoadAssetsUnderTheirNames) {
  write("package/ui/a.png", Png(4, 2));
  // The script stores its answer in a global so that later DoString calls can read it. A failure
  // stores false, which is not nil and so ends the wait as well.
  lua.DoString(R"(
    local A = PimoUtils.Asset
    result = nil
    PimoUtils.ResManager.Instance:LoadAsset(A("ui/a.png", PimoUtils.AssetType.Sprite),
      function(a) result = a end, function(a) result = false end)
  )");
  ASSERT_TRUE(
      testing_support::StepUntil(engine(), [&] { return !lua.DoString("return result")[0].isNil(); }));
  auto out = lua.DoString(R"(
    local m = PimoUtils.ResManager
    return result.texture.width, result.pathName, result.sprite ~= nil, m.Instance:GetAsset("ui/a.png") ~= nil,
           m.ReverseBytes("abc"), m.persistentDataPath
  )");
  // An explicit nil for the optional path and flag is the default, as when they are left out.
  auto optional = lua.DoString(R"(
    local a = PimoUtils.Asset.New("x.txt", PimoUtils.AssetType.Text, nil)
    local b = PimoUtils.Asset("x.txt", PimoUtils.AssetType.Text, nil, nil)
    return a.path == PimoUtils.AssetPath.StreamingAssets and b.path == a.path
  )");
  // Both result lists hold numbers, strings and booleans, and they are checked after the Lua state
  // is gone. A script object returned here would outlive the state it came from.
  lua.Dispose();
  EXPECT_EQ(optional.at(0), engine::Value(true));
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0].asInt(), 4);
  EXPECT_EQ(out[1], engine::Value("StreamingAssets"));
  EXPECT_EQ(out[2], engine::Value(true));
  EXPECT_EQ(out[3], engine::Value(true));
  EXPECT_EQ(out[4], engine::Value("cba"));
  EXPECT_EQ(out[5], engine::Value("file://" + dir.path("store") + "/"));
}

}  // namespace
