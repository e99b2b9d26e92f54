/*
 * Grows the inbox by doubling, steered by the announced length and the limit.
 */
#include "engine/net/Transfer.h"

#include <algorithm>

namespace engine {

void Transfer::ReserveInboxFor(std::size_t incoming) {
  constexpr std::size_t kFirstInbox = 64u << 10;
  const std::size_t needed = inbox.size() + incoming;
  const std::size_t capacity = inbox.capacity();
  if (needed <= capacity) return;
  std::size_t want = std::max(needed, capacity == 0 ? kFirstInbox : capacity * 2);
  if (contentLength >= static_cast<std::int64_t>(inboxLimit))
    want = inboxLimit;
  else if (contentLength >= 0)
    want = std::min(want, static_cast<std::size_t>(contentLength));
  // A full 64 KiB inbox taking 16 KiB of a 100 KiB body reserves 100 KiB, not 128.
  inbox.reserve(std::max(needed, std::min(want, inboxLimit)));
}

}  // namespace engine
