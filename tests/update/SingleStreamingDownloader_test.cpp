/*
 * Feeds byte pieces by hand to the downloader that writes a response body into an open file, so no
 * network is involved. The tests play the transport's part: announce a length if there is one,
 * pass the pieces in order, then complete the content. Progress, the size limit and the MD5 digest
 * are read back from the same object.
 */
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
  // Two pieces make 500 bytes: of 1000 that is 0.5, and of 400 it would be 1.25 but is held at 1.
  // A total of 0 gives 0 until CompleteContent.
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
  // Reaching the announced 400 bytes is enough; CompleteContent has not been called here.
  EXPECT_TRUE(d.isComplete());
  EXPECT_EQ(std::ftell(fs), 400);
  std::fclose(fs);
}

TEST(SingleStreamingDownloader, StopsABodyPastItsLimitAndDigestsWhatPasses) {
  // With a limit of 300, three pieces fill it exactly and a fourth would make 400. An announced
  // 1000 gets even the first piece refused.
  struct Case {
    const char* name;
    std::uint64_t announced;  // 0: no length announced
    int pieces;               // of 100 bytes each
    bool accepted;
  } cases[] = {
      {"within the limit", 0, 3, true},
      {"exactly the limit", 300, 3, true},
      {"grows past the limit", 0, 4, false},
      {"announces more than the limit", 1000, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE* fs = std::tmpfile();
    SingleStreamingDownloader d(fs, 0, 300, true);
    if (c.announced) d.ReceiveContentLength(c.announced);
    std::vector<std::uint8_t> piece(100, 'a');
    bool accepted = true;
    for (int i = 0; i < c.pieces && accepted; ++i) accepted = d.ReceiveData(piece);
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(d.tooLarge(), !c.accepted);
    // The piece that would cross the limit must not reach the file.
    EXPECT_LE(std::ftell(fs), 300);
    std::fclose(fs);
  }
  std::FILE* fs = std::tmpfile();
  // A limit of 0 lets the whole body through. The text is split after 10 of its 43 bytes to show
  // that the digest carries over from piece to piece.
  SingleStreamingDownloader d(fs, 0, 0, true);
  const std::string text = "The quick brown fox jumps over the lazy dog";
  ASSERT_TRUE(d.ReceiveData({reinterpret_cast<const std::uint8_t*>(text.data()), 10}));
  ASSERT_TRUE(d.ReceiveData({reinterpret_cast<const std::uint8_t*>(text.data()) + 10, text.size() - 10}));
  EXPECT_EQ(d.md5(), "");  // not before the body is complete
  d.CompleteContent();
  EXPECT_EQ(d.md5(), "9e107d9d372bb6826bd81d3542a419d6");
  std::fclose(fs);
}
