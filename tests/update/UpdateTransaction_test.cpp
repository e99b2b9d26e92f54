/*
 * Exercises an update that replaces store files as one unit: either all new files and the new
 * listing are in place, or the old state is back. The fixture lays out an old store with
 * downloaded copies beside it, whose names end in an underscore. Hooks make a chosen rename fail
 * or throw, the latter imitating a killed process. A fresh transaction on the same folder then
 * plays the next start, and its Recover undoes or finishes the update from what is on disk.
 */
#include "update/UpdateTransaction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "support/Files.h"
#include "support/TempDir.h"
#include "update/ContentStore.h"

namespace {

namespace fs = std::filesystem;
using sprout::ContentStore;
using sprout::FileListing;
using sprout::UpdateTransaction;

// The process dies here: nothing after it runs, not even the clean-up.
struct Killed {};

// Two files are replaced and one is new, so both kinds of move occur: with an old file to set
// aside and without one.
class UpdateTransactionTest : public ::testing::Test {
 protected:
  UpdateTransactionTest() {
    write("mainapp/a.abx", "old a");
    write("mainapp/b.abx", "old b");
    oldListing.Add("mainapp/a.abx", "1");
    oldListing.Add("mainapp/b.abx", "2");
    EXPECT_TRUE(oldListing.WriteFile(path("mainapp.txt")).ok());
    // The update replaces a and b and adds c.
    write("mainapp/a.abx_", "new a");
    write("mainapp/b.abx_", "new b");
    write("mainapp/c.abx_", "new c");
    newListing.Add("mainapp/a.abx", "3");
    newListing.Add("mainapp/b.abx", "4");
    newListing.Add("mainapp/c.abx", "5");
  }

  std::string path(const std::string& relative) const { return dir.root() + "/" + relative; }
  void write(const std::string& relative, const std::string& text) {
    fs::create_directories(fs::path(path(relative)).parent_path());
    std::ofstream(path(relative), std::ios::binary) << text;
  }
  std::string read(const std::string& relative) const {
    // The marker tells a missing file from an empty one.
    return fs::exists(path(relative)) ? testing_support::ReadFile(path(relative)) : "<none>";
  }
  // The store's files, by relative path, leaving out nothing.
  std::map<std::string, std::string> snapshot() const {
    // Journal, set-aside files and pending copies are included, so comparing two snapshots also
    // reveals leftovers. Empty folders do not show.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir.root()))
      if (e.is_regular_file())
        files[fs::relative(e.path(), dir.root()).generic_string()] =
            testing_support::ReadFile(e.path().string());
    return files;
  }
  engine::Status install(UpdateTransaction::Hooks hooks = {}) {
    UpdateTransaction transaction(dir.root(), std::move(hooks));
    // The order of these names fixes which move is the n-th, and the step numbers used by the
    // tests depend on it.
    return transaction.Install({"mainapp/a.abx", "mainapp/b.abx", "mainapp/c.abx"}, "mainapp.txt",
                               newListing);
  }
  // A rename that fails (or kills the run) at its n-th call and works otherwise.
  static UpdateTransaction::Hooks breakingAt(int n, bool kill) {
    // Shared because copying the hooks copies the lambda; all copies must go on with one count.
    // Each call of breakingAt starts again from 0.
    auto calls = std::make_shared<int>(0);
    UpdateTransaction::Hooks hooks;
    hooks.rename = [calls, n, kill](const std::string& from, const std::string& to, std::error_code& ec) {
      // With n = 3 the two moves of a succeed and setting b aside fails. Later calls work again,
      // which lets the moves that put the old files back go through.
      if (++*calls == n) {
        if (kill) throw Killed{};
        ec = std::make_error_code(std::errc::operation_not_permitted);
        return;
      }
      fs::rename(from, to, ec);
    };
    return hooks;
  }
  void expectUpdated() {
    EXPECT_EQ(read("mainapp/a.abx"), "new a");
    EXPECT_EQ(read("mainapp/b.abx"), "new b");
    EXPECT_EQ(read("mainapp/c.abx"), "new c");
    EXPECT_EQ(read("mainapp.txt"), newListing.ToText());
    EXPECT_FALSE(fs::exists(path(ContentStore::kUpdateJournal)));
    EXPECT_FALSE(fs::exists(path(ContentStore::kReplacedFolder)));
    for (const char* f : {"mainapp/a.abx_", "mainapp/b.abx_", "mainapp/c.abx_", "mainapp.txt_"})
      EXPECT_FALSE(fs::exists(path(f))) << f;
  }

  testing_support::TempDir dir;
  FileListing oldListing, newListing;
};

TEST_F(UpdateTransactionTest, InstallMovesEveryFileThenTheListingAndCleansUp) {
  ASSERT_TRUE(install().ok());
  expectUpdated();
}

// Renames: a aside, a in, b aside, b in, c in, listing aside, listing in. Failing any of them
// leaves the store exactly as it was, with the downloads kept as pending copies.
TEST_F(UpdateTransactionTest, AFailedMoveAtAnyStepPutsTheOldFilesAndListingBack) {
  const auto before = snapshot();
  // Two moves each for a, b and the listing and one for c make seven. Each round starts from the
  // state the previous one restored, so the pending copies must survive every failure.
  for (int step = 1; step <= 7; ++step) {
    SCOPED_TRACE(step);
    engine::Status result = install(breakingAt(step, false));
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("cannot move"), std::string::npos) << result.error();
    EXPECT_EQ(snapshot(), before);
  }
  // A plain run after seven failures shows that the kept copies are still fit to install.
  ASSERT_TRUE(install().ok());
  expectUpdated();
}

TEST_F(UpdateTransactionTest, AStartAfterAKillMidwayUndoesTheUpdate) {
  const auto before = snapshot();
  for (int step = 1; step <= 7; ++step) {
    SCOPED_TRACE(step);
    EXPECT_THROW((void)install(breakingAt(step, true)), Killed);
    EXPECT_TRUE(fs::exists(path(ContentStore::kUpdateJournal)));
    // A new object without hooks shares no memory with the killed run, so the journal and the
    // files on disk are all it has to work from.
    UpdateTransaction restarted(dir.root());
    ASSERT_TRUE(restarted.Recover().ok());
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(UpdateTransactionTest, AStartAfterAKillOnceCommittedFinishesTheUpdate) {
  UpdateTransaction::Hooks hooks;
  // Dies after the commit but before the clean-up. From this point recovery has to go forward: the
  // new files stay and the leftovers are removed.
  hooks.afterCommit = [] { throw Killed{}; };
  EXPECT_THROW((void)install(hooks), Killed);
  EXPECT_TRUE(fs::exists(path(ContentStore::kReplacedFolder)));
  UpdateTransaction restarted(dir.root());
  ASSERT_TRUE(restarted.Recover().ok());
  expectUpdated();
  EXPECT_TRUE(restarted.Recover().ok());  // nothing left to do
}

TEST_F(UpdateTransactionTest, AJournalThisHostDidNotWriteIsReportedAndLeftAlone) {
  write(ContentStore::kUpdateJournal, "rm -rf /\n");
  UpdateTransaction restarted(dir.root());
  engine::Status result = restarted.Recover();
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find("not one this host wrote"), std::string::npos);
  // The refused journal must not have caused changes: the old file still has its content.
  EXPECT_EQ(read("mainapp/a.abx"), "old a");
}

}  // namespace
