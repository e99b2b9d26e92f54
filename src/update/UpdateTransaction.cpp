/*
 * Installs a set of files under a store root as one transaction, using renames and a journal on
 * disk. Install writes the new listing as a pending copy, journals the moves, applies them,
 * rewrites the journal as committed and then deletes the kept-aside files and the journal. A
 * failure before the commit goes through rollBack. Recover reads a journal found at start and
 * takes the finish or the rollBack path by its state.
 */
#include "update/UpdateTransaction.h"

#include <fmt/format.h>

#include <filesystem>

#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "update/ContentStore.h"

namespace sprout {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic = "sprout update journal 1";
constexpr std::string_view kStateMoving = "state moving";
constexpr std::string_view kStateCommitted = "state committed";
constexpr std::string_view kListing = "listing ";
constexpr std::string_view kReplace = "replace ";
constexpr std::string_view kAdd = "add ";

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

}  // namespace

UpdateTransaction::UpdateTransaction(std::string root, Hooks hooks)
    : root_(std::move(root)), hooks_(std::move(hooks)) {}

std::string UpdateTransaction::path(const std::string& relative) const { return root_ + "/" + relative; }
std::string UpdateTransaction::pending(const std::string& relative) const {
  return ContentStore::PendingCopyPath(path(relative));
}
std::string UpdateTransaction::replaced(const std::string& relative) const {
  return root_ + "/" + ContentStore::kReplacedFolder + "/" + relative;
}
std::string UpdateTransaction::journalPath() const { return path(ContentStore::kUpdateJournal); }

// One line each for magic, state and listing, then one per move, such as "replace lua/a.lua" or
// "add lua/b.lua". The write is atomic so that a killed run leaves a whole journal, either the
// earlier or the new one.
engine::Status UpdateTransaction::writeJournal(const Journal& journal) const {
  std::string text = std::string(kMagic) + "\n";
  text += std::string(journal.committed ? kStateCommitted : kStateMoving) + "\n";
  text += std::string(kListing) + journal.listing + "\n";
  for (const Move& m : journal.moves) text += std::string(m.replaces ? kReplace : kAdd) + m.relative + "\n";
  if (auto written = engine::WriteFileAtomically(journalPath(), text); !written)
    return engine::Fail("the update journal cannot be written: " + written.error());
  return engine::Ok();
}

engine::Result<UpdateTransaction::Journal> UpdateTransaction::readJournal() const {
  auto text = engine::ReadFileBytes(journalPath(), 64 << 20);
  if (!text) return engine::Fail(text.error());
  Journal journal;
  std::string_view rest = *text;
  bool first = true, state = false;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    // Without a final newline end is npos, and substr then takes the whole remainder as the last
    // line.
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (first) {
      if (line != kMagic) return engine::Fail("the update journal is not one this host wrote");
      first = false;
    } else if (line == kStateMoving || line == kStateCommitted) {
      journal.committed = line == kStateCommitted;
      state = true;
    } else if (line.starts_with(kListing)) {
      journal.listing = std::string(line.substr(kListing.size()));
    } else if (line.starts_with(kReplace)) {
      journal.moves.push_back({std::string(line.substr(kReplace.size())), true});
    } else if (line.starts_with(kAdd)) {
      journal.moves.push_back({std::string(line.substr(kAdd.size())), false});
    } else {
      // Skipping a line could leave a move out of the undo, so an unknown one rejects the whole
      // journal.
      return engine::Fail("the update journal has an unknown line: " + engine::QuoteForLog(line));
    }
  }
  // An empty file ends up here too, since the loop never ran.
  if (!state) return engine::Fail("the update journal has no state");
  return journal;
}

engine::Status UpdateTransaction::move(const std::string& from, const std::string& to) const {
  std::error_code ec;
  fs::create_directories(fs::path(to).parent_path(), ec);
  // A folder that could not be created shows up as a failed rename, so only the rename's error is
  // reported.
  ec.clear();
  if (hooks_.rename)
    hooks_.rename(from, to, ec);
  else
    fs::rename(from, to, ec);
  if (ec)
    return engine::Fail(fmt::format("cannot move {} to {}: {}", engine::QuoteForLog(from),
                                    engine::QuoteForLog(to), ec.message()));
  return engine::Ok();
}

engine::Status UpdateTransaction::apply(const Journal& journal) const {
  for (const Move& m : journal.moves) {
    // The old file leaves first, so its kept copy exists before the new file takes its name;
    // rollBack relies on that order.
    if (m.replaces)
      if (auto s = move(path(m.relative), replaced(m.relative)); !s) return s;
    if (auto s = move(pending(m.relative), path(m.relative)); !s) return s;
  }
  return engine::Ok();
}

engine::Status UpdateTransaction::rollBack(const Journal& journal) const {
  engine::Status result;
  auto keep = [&result](engine::Status s) {
    if (!s && result) result = std::move(s);
  };
  // Newest move first, so the listing is taken back before the files it names.
  for (auto it = journal.moves.rbegin(); it != journal.moves.rend(); ++it) {
    const std::string target = path(it->relative);
    const std::string copy = pending(it->relative);
    // The disk tells which moves happened, so this works after a killed run as well. A kept-aside
    // file shows that a replacement had begun; an added file was moved if its pending copy is gone
    // and the target exists.
    const bool movedIn = it->replaces ? exists(replaced(it->relative)) : !exists(copy) && exists(target);
    if (!movedIn) continue;
    // The new file goes back to being a pending copy, which the next update can use.
    if (exists(target) && !exists(copy)) keep(move(target, copy));
    // If the run stopped between the two moves of a replacement, the new file is still pending and
    // only this step is needed.
    if (it->replaces) keep(move(replaced(it->relative), target));
  }
  std::error_code ec;
  // The listing describes an update that is not installed, so its pending copy is dropped, unlike
  // those of the files.
  fs::remove(pending(journal.listing), ec);
  // The kept files and the journal go only if every step worked; otherwise they stay for Recover
  // to try again.
  if (result) keep(finish());
  return result;
}

engine::Status UpdateTransaction::finish() const {
  std::error_code ec;
  // The journal is deleted last: if the run stops in between, the next one finds it and repeats
  // the clean-up, where a missing folder is no error.
  fs::remove_all(path(ContentStore::kReplacedFolder), ec);
  if (ec) return engine::Fail("cannot delete the replaced files: " + ec.message());
  fs::remove(journalPath(), ec);
  if (ec) return engine::Fail("cannot delete the update journal: " + ec.message());
  return engine::Ok();
}

engine::Status UpdateTransaction::Install(const std::vector<std::string>& relativeFiles,
                                          const std::string& listingName, const FileListing& listing) {
  if (auto s = listing.WriteFile(pending(listingName)); !s)
    return engine::Fail("the new listing cannot be written: " + s.error());
  Journal journal;
  journal.listing = listingName;
  // A file without a pending copy gets no move. Whether a target is installed has to be recorded
  // now, before the moves change it.
  for (const std::string& relative : relativeFiles)
    if (exists(pending(relative))) journal.moves.push_back({relative, exists(path(relative))});
  // The listing moves last, so that it never names files that are not in place.
  journal.moves.push_back({listingName, exists(path(listingName))});
  if (auto s = writeJournal(journal); !s) {
    std::error_code ec;
    fs::remove(pending(listingName), ec);
    return s;
  }
  engine::Status applied = apply(journal);
  if (applied) {
    journal.committed = true;
    // This rewrite is the commit point: a run killed before it is undone by Recover, one killed
    // after it is finished.
    applied = writeJournal(journal);
  }
  if (!applied) {
    if (auto undone = rollBack(journal); !undone)
      return engine::Fail(applied.error() + "; undoing it failed too: " + undone.error());
    return applied;
  }
  if (hooks_.afterCommit) hooks_.afterCommit();
  // Past the commit a failed clean-up does not fail the update; it is only logged, and Recover can
  // repeat it.
  if (auto s = finish(); !s)
    engine::Log::Warning("AppUpdateAndDownload>> the update is installed, but " + s.error());
  return engine::Ok();
}

engine::Status UpdateTransaction::Recover() {
  if (!exists(journalPath())) return engine::Ok();
  auto journal = readJournal();
  // An unreadable journal is reported and left where it is, with no store file touched.
  if (!journal) return engine::Fail(journal.error());
  if (journal->committed) {
    engine::Log::Info("AppUpdateAndDownload>> finishing the update an earlier run installed");
    return finish();
  }
  engine::Log::Warning("AppUpdateAndDownload>> undoing the update an earlier run left unfinished");
  return rollBack(*journal);
}

}  // namespace sprout
