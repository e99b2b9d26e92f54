#include "update/StoreComparison.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"
#include "support/Files.h"
#include "support/StepUntil.h"
#include "support/TempDir.h"

namespace {

using sprout::FileListing;
using sprout::ListedFile;
using sprout::StoreComparison;
using State = ListedFile::State;

class StoreComparisonTest : public testing_support::EngineTest {
 protected:
  void write(const std::string& relative, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(dir.path(relative)).parent_path());
    std::ofstream(dir.path(relative), std::ios::binary) << content;
  }
  // Digests are the file's text, so a case can name them.
  static std::string md5(const std::string& path) { return testing_support::ReadFile(path); }

  // Runs the comparison as the update task does, stepping frames until it answers.
  engine::Result<std::vector<ListedFile>> compare(const FileListing& server, const FileListing& installed,
                                                  FileListing::Md5File digest = md5) {
    std::optional<engine::Result<std::vector<ListedFile>>> answer;
    const std::string root = dir.root();
    auto task = [&]() -> engine::FrameTask<> {
      answer = co_await StoreComparison::Run(server, installed, root, digest);
    };
    engine::SceneObject::Create("host")->AddComponent<engine::Component>()->StartTask(task());
    if (!testing_support::StepUntil(engine(), [&] { return answer.has_value(); }))
      return engine::Fail("no answer within 10 s");
    return std::move(*answer);
  }
  testing_support::TempDir dir;
};

// Enough files for the workers to share them; each kind of entry lands in every worker's share.
TEST_F(StoreComparisonTest, WorkersJudgeEveryFileAsTheOneThreadComparisonDoes) {
  FileListing installed, server;
  const int files = static_cast<int>(StoreComparison::kFilesPerWorker * StoreComparison::kMaxWorkers) + 37;
  for (int i = 0; i < files; ++i) {
    const std::string path = "mainapp/d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".abx";
    switch (i % 5) {
      case 0:  // current
        write(path, "same");
        installed.Add(path, "x");
        server.Add(path, "same");
        break;
      case 1:  // changed
        write(path, "old");
        installed.Add(path, "x");
        server.Add(path, "new");
        break;
      case 2:  // never installed
        server.Add(path, "any");
        break;
      case 3:  // a pending copy that is the listed file
        write(path + "_", "ready");
        server.Add(path, "ready");
        break;
      default:  // a pending copy that is not
        write(path + "_", "junk");
        installed.Add(path, "x");
        server.Add(path, "wanted");
        break;
    }
  }
  server.Add("mainapp/d0/f0.abx", "same");  // listed twice: compared once, the last line winning
  auto expected = server.CompareWithStore(installed, dir.root(), md5);
  ASSERT_TRUE(expected) << expected.error();
  std::atomic<int> digested{0};
  std::atomic<bool> offMainThread{false};
  const std::thread::id mainThread = std::this_thread::get_id();
  auto counting = [&](const std::string& path) {
    ++digested;
    if (std::this_thread::get_id() != mainThread) offMainThread = true;
    return md5(path);
  };
  auto got = compare(server, installed, counting);
  ASSERT_TRUE(got) << got.error();
  ASSERT_EQ(got->size(), expected->size());
  for (std::size_t i = 0; i < got->size(); ++i) {
    SCOPED_TRACE((*expected)[i].relative);
    EXPECT_EQ((*got)[i].relative, (*expected)[i].relative);
    EXPECT_EQ((*got)[i].state, (*expected)[i].state);
  }
  EXPECT_EQ(digested.load(), files - files / 5 - (files % 5 > 2 ? 1 : 0)) << "never-installed files are not digested";
  EXPECT_TRUE(offMainThread.load());
}

TEST_F(StoreComparisonTest, AListingNamingAPlaceItMayNotWriteIsRefusedAsByTheOneThreadComparison) {
  std::filesystem::create_directories(dir.path("mainapp/sub"));
  FileListing server;
  for (int i = 0; i < 2000; ++i) server.Add("mainapp/f" + std::to_string(i) + ".abx", "x");
  server.Add("mainapp/sub", "x");
  auto expected = server.CompareWithStore(FileListing{}, dir.root(), md5);
  ASSERT_FALSE(expected);
  auto got = compare(server, FileListing{});
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), expected.error());
}

// An update stopped while the workers digest (the launch page closed, the engine going) must not
// leave them writing into what is gone.
TEST_F(StoreComparisonTest, AComparisonStoppedWhileTheWorkersRunLetsThemFinishSafely) {
  FileListing installed, server;
  for (int i = 0; i < 2000; ++i) {
    const std::string path = "mainapp/f" + std::to_string(i) + ".abx";
    write(path, "same");
    installed.Add(path, "x");
    server.Add(path, "same");
  }
  std::atomic<int> digested{0};
  auto slow = [&](const std::string& path) {
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    ++digested;
    return md5(path);
  };
  bool answered = false;
  const std::string root = dir.root();
  const FileListing::Md5File digest = slow;
  auto task = [&]() -> engine::FrameTask<> {
    auto got = co_await StoreComparison::Run(server, installed, root, digest);
    answered = true;
  };
  engine::TaskHandle running =
      engine::SceneObject::Create("host")->AddComponent<engine::Component>()->StartTask(task());
  step();
  running.Stop();
  engine_.reset();
  for (int i = 0; i < 2000 && digested.load() < 2000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(digested.load(), 2000);
  EXPECT_FALSE(answered);
}

}  // namespace
