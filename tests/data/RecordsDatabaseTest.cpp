// Database records inside a loaded database: the lists that name conditions and elements are
// written no longer than those tables.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "RecordCoding.h"
#include "data/DataBaseObj.h"

namespace {

TEST(ByteLists, ConditionAndElementListsKeepNoMoreEntriesThanTheirTables) {
  TSTJMBPCWUWX database;
  LcfStatus->SetCount(2);
  LcfAttrib->SetCount(3);
  TLcfPlayerItem actor;
  TLcfItemItem item;
  for (TLcfByteList* list : {&actor.StateRanks, &actor.AttributeRanks, &item.States, &item.Attributes, &item.Actors})
    list->Set(5, 1, 1);
  Bytes written = Encode(actor);
  EXPECT_EQ(Chunk(written, 72), (Bytes{1, 1}));
  EXPECT_EQ(Chunk(written, 74), (Bytes{1, 1, 1}));
  written = Encode(item);
  EXPECT_EQ(Chunk(written, 64), (Bytes{1, 1}));
  EXPECT_EQ(Chunk(written, 66), (Bytes{1, 1, 1}));
  EXPECT_EQ(Chunk(written, 62), (Bytes{1, 1, 1, 1, 1}));  // actors are not bounded
}

}  // namespace
