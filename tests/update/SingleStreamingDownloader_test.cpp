#include "update/SingleStreamingDownloader.h"

#include <gtest/gtest.h>

#include <cstdio>

using sprout::SingleStreamingDownloader;

TEST(SingleStreamingDownloader, ProgressFollowsTheTotal) {
  std::FILE* fs = std::tmpfile();
  std::vector<std::uint8_t> piece(250, 1);
  struct Case {
    const char* name;
    std::int64_t totalSize;
    int pieces;
    bool complete;
    float progress;
  };
  for (const Case& c : {Case{"unknown total", 0, 2, false, 0.0f}, Case{"half way", 1000, 2, false, 0.5f},
                        Case{"at total", 500, 2, false, 1.0f}, Case{"past total", 400, 2, false, 1.0f},
                        Case{"unknown total, complete", 0, 2, true, 1.0f},
                        Case{"short body, complete", 1000, 1, true, 1.0f}}) {
    SCOPED_TRACE(c.name);
    SingleStreamingDownloader d(fs, c.totalSize);
    for (int i = 0; i < c.pieces; ++i) ASSERT_TRUE(d.ReceiveData(piece));
    if (c.complete) d.CompleteContent();
    EXPECT_FLOAT_EQ(d.GetProgress(), c.progress);
  }
  std::fclose(fs);
}

TEST(SingleStreamingDownloader, AnnouncedLengthReplacesTheExpectedSizeAndEmptyPiecesAreRefused) {
  std::FILE* fs = std::tmpfile();
  SingleStreamingDownloader d(fs, 10);
  EXPECT_EQ(d.receiveBuffer().size(), 262144u);
  d.ReceiveContentLength(400);
  EXPECT_EQ(d.total(), 400);
  EXPECT_FALSE(d.ReceiveData({}));
  std::vector<std::uint8_t> piece(400, 2);
  EXPECT_TRUE(d.ReceiveData(piece));
  EXPECT_TRUE(d.isComplete());
  EXPECT_EQ(std::ftell(fs), 400);
  std::fclose(fs);
}
