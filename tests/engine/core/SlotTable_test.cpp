/*
 * Checks that an id stops resolving once its entry is removed, even after the same slot index has
 * been handed out again with another generation.
 */
#include "engine/core/SlotTable.h"

#include <gtest/gtest.h>

using engine::SlotId;
using engine::SlotTable;

TEST(SlotTableTest, RemovedIdStaysDeadWhenItsSlotIsReused) {
  SlotTable<int> table;
  int a = 1, b = 2;
  SlotId first = table.Add(&a);
  EXPECT_EQ(table.Resolve(first), &a);
  table.Remove(first);
  SlotId second = table.Add(&b);
  EXPECT_EQ(second.index, first.index) << "the freed slot is reused";
  EXPECT_EQ(table.Resolve(first), nullptr);
  EXPECT_EQ(table.Resolve(second), &b);
  EXPECT_EQ(table.size(), 1u);
}

TEST(SlotTableTest, StaleOrUnknownIdsResolveToNullAndRemoveNothing) {
  SlotTable<int> table;
  int a = 1;
  SlotId live = table.Add(&a);
  SlotId stale = live;
  table.Remove(live);
  live = table.Add(&a);
  // In turn: a default id, the generation already removed, an index far past the only slot, and a
  // generation not yet given out.
  for (SlotId id : {SlotId{}, stale, SlotId{999, 1}, SlotId{live.index, live.generation + 1}}) {
    EXPECT_EQ(table.Resolve(id), nullptr);
    table.Remove(id);
  }
  EXPECT_EQ(table.Resolve(live), &a) << "removing stale ids must not end the live one";
  EXPECT_EQ(table.size(), 1u);
}
