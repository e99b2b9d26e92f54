// Moving an update's pending copies into place, all or nothing. Before the first move a journal in
// the store names every move and the listing that goes with them; each installed file an update
// replaces is kept aside until the new listing is in place too; a failure puts the old files and
// listing back. A run that was killed part-way leaves the journal, and the next start finishes the
// update (when it had committed) or undoes it, before anything else reads the store.
#pragma once

#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Result.h"
#include "update/FileListing.h"

namespace sprout {

class UpdateTransaction {
 public:
  // Where a test stands in for the file system to make a step fail or stop the run.
  struct Hooks {
    std::function<void(const std::string& from, const std::string& to, std::error_code& ec)> rename;
    std::function<void()> afterCommit;
  };

  explicit UpdateTransaction(std::string root, Hooks hooks = {});

  // Moves the pending copy of every file in `relativeFiles` over its installed file and writes
  // `listing` as `listingName`. On failure the store is as it was before, the downloaded files
  // stay as pending copies, and the error says what failed.
  [[nodiscard]] engine::Status Install(const std::vector<std::string>& relativeFiles,
                                       const std::string& listingName, const FileListing& listing);

  // Finishes or undoes the update an earlier run left in its journal. Ok when there is none.
  [[nodiscard]] engine::Status Recover();

 private:
  struct Move {
    std::string relative;
    bool replaces = false;  // an installed file existed and is kept aside
  };
  struct Journal {
    bool committed = false;
    std::string listing;
    std::vector<Move> moves;
  };

  std::string path(const std::string& relative) const;
  std::string pending(const std::string& relative) const;
  std::string replaced(const std::string& relative) const;
  std::string journalPath() const;
  engine::Status writeJournal(const Journal& journal) const;
  engine::Result<Journal> readJournal() const;
  engine::Status move(const std::string& from, const std::string& to) const;
  engine::Status apply(const Journal& journal) const;
  engine::Status rollBack(const Journal& journal) const;
  engine::Status finish() const;

  std::string root_;
  Hooks hooks_;
};

}  // namespace sprout
