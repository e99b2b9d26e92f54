// The launch's progress bar as a terminal sees it: stdout is swapped for a file for the test.
#include "app/TerminalProgress.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "support/Files.h"
#include "support/TempDir.h"

namespace {

// What is written to stdout between its construction and text().
class StdoutToFile {
 public:
  explicit StdoutToFile(std::string path) : path_(std::move(path)) {
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
  }
  ~StdoutToFile() { restore(); }
  std::string text() {
    restore();
    return testing_support::ReadFile(path_);
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  std::string path_;
  int saved_ = -1;
};

// The bar as last drawn on each line of the terminal.
std::vector<std::string> ShownLines(const std::string& out) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out.compare(i, 4, "\r\033[K") == 0) {
      current.clear();
      i += 3;
    } else if (out[i] == '\n') {
      lines.push_back(current);
      current.clear();
    } else {
      current += out[i];
    }
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

}  // namespace

TEST(TerminalProgressTest, CompletedStepEndsAtFullAndAFailedOneStaysWhereItStopped) {
  testing_support::TempDir dir;
  std::string out;
  {
    StdoutToFile capture(dir.path("stdout"));
    {
      app::TerminalProgress bar(true);
      bar.Show("installing", 1, "lua.zip (3/3)");
      bar.Done();
      bar.Show("launching", 0.8f, "2/3 files");
      engine::Log::Info("a line printed while the bar is up");
      bar.Show("launching", 0.85f, "3/3 files");
      bar.Complete();
      bar.Show("launching", 0.4f, "1/3 files");
      bar.Done();
      bar.Complete();  // nothing shown: nothing to complete
    }
    out = capture.text();
  }
  EXPECT_EQ(ShownLines(out),
            (std::vector<std::string>{app::TerminalProgress::Render("installing", 1, "lua.zip (3/3)"),
                                      "[info] a line printed while the bar is up",
                                      app::TerminalProgress::Render("launching", 1, "3/3 files"),
                                      app::TerminalProgress::Render("launching", 0.4f, "1/3 files")}));
}
