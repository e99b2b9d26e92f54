#include "update/DownloadSingleFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"
#include "support/FaultServer.h"
#include "support/Files.h"
#include "support/StepUntil.h"

using sprout::DownloadSingleFiles;
using testing_support::FaultServer;
using testing_support::StepUntil;
using Asset = DownloadSingleFiles::Asset;
using AssetGroup = DownloadSingleFiles::AssetGroup;

namespace {

class DownloadSingleFilesTest : public testing_support::EngineTest {
 protected:
  AssetGroup makeFiles(int count, const std::string& prefix = "f") {
    AssetGroup group;
    for (int i = 0; i < count; ++i) {
      std::string name = fmt::format("{}{}.txt", prefix, i);
      group.push_back(
          std::make_shared<Asset>(server.AddFile(name, "content " + name), local.path("out/" + name)));
    }
    return group;
  }
  FaultServer server;
  testing_support::TempDir local;
};

}  // namespace

TEST_F(DownloadSingleFilesTest, InstanceIsOnePersistentManager) {
  EXPECT_FALSE(DownloadSingleFiles::IsInited());
  DownloadSingleFiles* manager = DownloadSingleFiles::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(DownloadSingleFiles::IsInited());
  EXPECT_EQ(manager->sceneObject()->name(), "[DownloadManager]");
  EXPECT_EQ(DownloadSingleFiles::Instance(), manager);

  auto* second = engine::SceneObject::Create("other")->AddComponent<DownloadSingleFiles>();
  engine::Handle<engine::SceneObject> secondObject = second->sceneObject();
  step();
  EXPECT_TRUE(secondObject.isNull());
  EXPECT_EQ(DownloadSingleFiles::Instance(), manager);
}

TEST_F(DownloadSingleFilesTest, GroupDownloadsEveryFileAndReportsProgress) {
  AssetGroup group = makeFiles(3);
  std::vector<float> progress;
  int loaded = 0, failed = 0;
  engine::LogCapture logs;
  DownloadSingleFiles::Instance()->LoadGroup(
      group, [&](const AssetGroup& g) { loaded += g.size() == 3; }, [&](const AssetGroup&) { ++failed; },
      [&](const AssetGroup&, float p) { progress.push_back(p); });
  ASSERT_TRUE(StepUntil(engine(), [&] { return loaded > 0; }));
  step(2);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(failed, 0);
  ASSERT_EQ(progress.size(), 3u);
  EXPECT_FLOAT_EQ(progress[0], 1.0f / 3);
  EXPECT_FLOAT_EQ(progress[1], 2.0f / 3);
  EXPECT_FLOAT_EQ(progress[2], 1.0f);
  for (const auto& asset : group)
    EXPECT_EQ(testing_support::ReadFile(asset->LocalFile()),
              "content " + std::filesystem::path(asset->LocalFile()).filename().string());
  EXPECT_TRUE(logs.contains("DownloadSingleFiles>> start load:" + group[0]->LocalFile()));
  EXPECT_TRUE(logs.contains("DownloadSingleFiles>> success:" + group[2]->LocalFile()));
  EXPECT_EQ(DownloadSingleFiles::Instance()->itemCount(), 0u);
  EXPECT_EQ(DownloadSingleFiles::Instance()->sceneObject()->transform()->childCount(), 0);
}

TEST_F(DownloadSingleFilesTest, TwelveFilesStartOnePerFrameAndTheEleventhWaitsForASlot) {
  AssetGroup group = makeFiles(12);
  for (int i = 0; i < 10; ++i) server.SetFault(fmt::format("f{}.txt", i), {.delaySeconds = 0.5});
  int loaded = 0;
  engine::LogCapture logs;
  auto* manager = DownloadSingleFiles::Instance();
  manager->LoadGroup(
      group, [&](const AssetGroup&) { ++loaded; }, nullptr, nullptr);
  for (int frame = 1; frame <= 10; ++frame) {
    step();
    EXPECT_EQ(logs.count("DownloadSingleFiles>> start load:"), frame);
  }
  step(5);
  EXPECT_EQ(logs.count("DownloadSingleFiles>> start load:"), 10);
  EXPECT_EQ(manager->itemCount(), 10u);
  EXPECT_EQ(manager->queuedCount(), 2u);
  EXPECT_EQ(server.requestCount("f10.txt"), 0);
  ASSERT_TRUE(StepUntil(engine(), [&] { return logs.count("DownloadSingleFiles>> start load:") == 11; }));
  EXPECT_GE(logs.count("DownloadSingleFiles>> success:"), 1);
  ASSERT_TRUE(StepUntil(engine(), [&] { return loaded == 1; }));
}

TEST_F(DownloadSingleFilesTest, ExistingLocalFileIsReportedCompleteAndLeftUnchanged) {
  auto asset = std::make_shared<Asset>(server.AddFile("kept.txt", "new"), local.path("deep/kept.txt"));
  std::filesystem::create_directories(local.path("deep"));
  std::ofstream(local.path("deep/kept.txt")) << "old";
  bool completed = false;
  asset->onComplete = [&](const std::shared_ptr<Asset>& a) { completed = a == asset; };
  DownloadSingleFiles::Instance()->LoadAsset(asset);
  ASSERT_TRUE(StepUntil(engine(), [&] { return completed; }));
  EXPECT_EQ(testing_support::ReadFile(local.path("deep/kept.txt")), "old");
}

TEST_F(DownloadSingleFilesTest, GroupWhoseFirstFileFailsReportsFailureOnce) {
  AssetGroup group = makeFiles(3);
  server.SetFault("f0.txt", {.status = 404});
  server.SetFault("f2.txt", {.truncateAfter = 1, .resetConnection = true});
  int loaded = 0, failed = 0;
  std::vector<float> progress;
  engine::LogCapture logs;
  auto* manager = DownloadSingleFiles::Instance();
  manager->LoadGroup(
      group, [&](const AssetGroup&) { ++loaded; }, [&](const AssetGroup& g) { failed += g.size() == 3; },
      [&](const AssetGroup&, float p) { progress.push_back(p); });
  ASSERT_TRUE(StepUntil(
      engine(), [&] { return logs.count("DownloadSingleFiles>> error:") == 2 && progress.size() == 1; }));
  step(3);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(loaded, 0);  // a group with a failed file has not loaded
  EXPECT_TRUE(
      logs.containsAt(engine::LogLevel::Error, "DownloadSingleFiles>> error:" + group[0]->LocalFile()));
  EXPECT_FALSE(std::filesystem::exists(group[0]->LocalFile()));
  EXPECT_FALSE(std::filesystem::exists(group[2]->LocalFile()));  // a cut-off body is not written
  // The failed items keep their slots until disposal.
  EXPECT_EQ(manager->itemCount(), 2u);
  manager->DisposeAll();
  step(2);
  EXPECT_EQ(manager->itemCount(), 0u);
  EXPECT_EQ(manager->sceneObject()->transform()->childCount(), 0);
}

TEST_F(DownloadSingleFilesTest, FailedItemHoldsItsSlotUntilStopped) {
  AssetGroup group = makeFiles(2);
  server.SetFault("f0.txt", {.status = 500});
  auto* manager = DownloadSingleFiles::Instance();
  manager->maxLoadingCount = 1;
  bool secondDone = false;
  int errors = 0;
  group[0]->onError = [&] { ++errors; };
  group[1]->onComplete = [&](const auto&) { secondDone = true; };
  manager->LoadAsset(group[0]);
  manager->LoadAsset(group[1]);
  ASSERT_TRUE(StepUntil(engine(), [&] { return errors == 1; }));
  step(5);
  EXPECT_FALSE(secondDone);
  EXPECT_EQ(server.requestCount("f1.txt"), 0);
  manager->StopLoadAsset(group[0]);
  ASSERT_TRUE(StepUntil(engine(), [&] { return secondDone; }));
}

TEST_F(DownloadSingleFilesTest, DisposeAllStopsRunningDownloadsWithoutCallbacks) {
  AssetGroup group = makeFiles(3);
  for (int i = 0; i < 3; ++i) server.SetFault(fmt::format("f{}.txt", i), {.delaySeconds = 0.3});
  int calls = 0;
  auto* manager = DownloadSingleFiles::Instance();
  manager->LoadGroup(
      group, [&](const AssetGroup&) { ++calls; }, [&](const AssetGroup&) { ++calls; },
      [&](const AssetGroup&, float) { ++calls; });
  step(2);
  manager->DisposeAll();
  EXPECT_EQ(manager->queuedCount(), 0u);
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  StepUntil(engine(), [&] { return std::chrono::steady_clock::now() > until; });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(manager->itemCount(), 0u);
  for (const auto& asset : group) EXPECT_FALSE(std::filesystem::exists(asset->LocalFile()));
}
