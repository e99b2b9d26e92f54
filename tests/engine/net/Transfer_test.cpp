/*
 * Checks how a transfer reserves memory for its inbox, the buffer that received bytes wait in
 * until they are drained. ReserveInboxFor is called before each piece is added, and sizes the
 * buffer from the announced length and the inbox limit so that the vector does not grow by its own
 * rule past that limit.
 */
#include "engine/net/Transfer.h"

#include <gtest/gtest.h>

using engine::Transfer;

namespace {

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kLimit = 4096 * kKiB;

// Fills an inbox piece by piece as the transfer thread does (without draining) and reports the
// largest capacity it ever had.
std::size_t peakCapacity(std::int64_t contentLength, std::size_t total, std::size_t piece) {
  Transfer t;
  t.inboxLimit = kLimit;
  t.contentLength = contentLength;
  std::size_t peak = 0;
  for (std::size_t sent = 0; sent < total; sent += piece) {
    // Clearing a vector keeps its capacity, so the peak also reflects what earlier rounds
    // reserved.
    if (!t.inbox.empty() && t.inbox.size() + piece > t.inboxLimit) t.inbox.clear();  // drained
    t.ReserveInboxFor(piece);
    t.inbox.insert(t.inbox.end(), piece, 0);
    peak = std::max(peak, t.inbox.capacity());
  }
  return peak;
}

}  // namespace

// Pieces of 16 KiB + 7 do not divide the limit evenly, so the last one before a drain leaves a
// gap. A length of -1 means unknown. A known body of 1000 bytes must reserve no more than that.
TEST(TransferTest, InboxNeverGrowsPastItsLimit) {
  struct Case {
    const char* name;
    std::int64_t contentLength;
    std::size_t total, piece, maxCapacity;
  } cases[] = {
      {"long stream of odd pieces", 200 << 20, 20 << 20, 16 * kKiB + 7, kLimit},
      {"unknown length", -1, 20 << 20, 16 * kKiB + 7, kLimit},
      {"small known body", 1000, 1000, 100, 1000},
      {"body just under the limit", static_cast<std::int64_t>(kLimit - 1), kLimit - 1, 64 * kKiB, kLimit},
  };
  for (const Case& c : cases)
    EXPECT_LE(peakCapacity(c.contentLength, c.total, c.piece), c.maxCapacity) << c.name;
}

TEST(TransferTest, LongStreamTakesTheLimitOnceAndNeverCopies) {
  Transfer t;
  t.inboxLimit = kLimit;
  t.contentLength = 200 << 20;
  t.ReserveInboxFor(16 * kKiB);
  const auto* first = t.inbox.data();
  EXPECT_EQ(t.inbox.capacity(), kLimit);
  // 256 pieces of 16 KiB fill the 4 MiB exactly, and the data pointer would change if the vector
  // reallocated.
  for (std::size_t n = 0; n + 16 * kKiB <= kLimit; n += 16 * kKiB) {
    t.ReserveInboxFor(16 * kKiB);
    t.inbox.insert(t.inbox.end(), 16 * kKiB, 0);
  }
  EXPECT_EQ(t.inbox.data(), first) << "the buffer moved: a growth copy";
}

TEST(TransferTest, OnePieceLargerThanTheLimitStillFits) {
  Transfer t;
  t.inboxLimit = 64 * kKiB;
  // Holding to the limit here would leave no room for the piece, so the piece size wins.
  t.ReserveInboxFor(100 * kKiB);
  EXPECT_GE(t.inbox.capacity(), 100 * kKiB);
}
