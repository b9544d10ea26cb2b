// The stamp of a data file's last commit: it stays while nothing is committed, however often the
// file is read, and moves with every commit, through this thread's connection, another thread's
// or another program's. It is not told where it would mislead (a table not open here).
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "runtime/storage/commit_stamp.h"
#include "runtime/storage/file.h"
#include "storage_fixture.h"

namespace vx::test {

using namespace vx::storage;  // the storage engine's own names, unqualified
namespace {

class StorageCommitStamp : public ScratchDir {};

// The stamp after a walk of the whole table, as the checks that use it read.
CommitStamp StampAfterWalk(File& file) {
  CommitStamp stamp;
  EXPECT_EQ(file.Set(file.def().keys[0]), 0);
  while (file.Next() == 0) {
  }
  EXPECT_TRUE(file.LastCommit(&stamp));
  return stamp;
}

TEST_F(StorageCommitStamp, StaysWhileNothingIsCommittedAndMovesWithEveryCommit) {
  const TableDef def = MakeItemTable("stamp\\!items");
  File file(def);
  CommitStamp unopened;
  EXPECT_FALSE(file.LastCommit(&unopened));  // no connection of this thread to ask
  ASSERT_EQ(file.Create(), 0);
  ASSERT_EQ(file.Open(), 0);
  SetItem(1, "first");
  ASSERT_EQ(file.Add(), 0);

  const CommitStamp first = StampAfterWalk(file);
  EXPECT_EQ(StampAfterWalk(file), first);  // reads commit nothing
  EXPECT_EQ(StampAfterWalk(file), first);

  SetItem(2, "second");
  ASSERT_EQ(file.Add(), 0);
  const CommitStamp own = StampAfterWalk(file);
  EXPECT_NE(own, first);

  std::thread([&] {
    ASSERT_EQ(file.Open(), 0);
    SetItem(3, "third");
    ASSERT_EQ(file.Add(), 0);
    file.Close();
  }).join();
  const CommitStamp other_thread = StampAfterWalk(file);
  EXPECT_NE(other_thread, own);

  RawExec("stamp.TPS", "DELETE FROM items WHERE Id = 1");
  const CommitStamp other_program = StampAfterWalk(file);
  EXPECT_NE(other_program, other_thread);
  EXPECT_EQ(StampAfterWalk(file), other_program);
  file.Close();
}

// The log index is found once for a connection and read at every stamp after: a log that
// another program checkpoints and starts afresh, round after round, is still told through it.
TEST_F(StorageCommitStamp, FollowsALogThatAnotherProgramStartsAfresh) {
  const TableDef def = MakeItemTable("fresh\\!items");
  File file(def);
  ASSERT_EQ(file.Create(), 0);
  ASSERT_EQ(file.Open(), 0);
  for (std::int32_t id = 1; id <= 4; ++id) {
    SetItem(id, "item");
    ASSERT_EQ(file.Add(), 0);
  }
  CommitStamp stamp = StampAfterWalk(file);
  for (int id = 1; id <= 4; ++id) {
    RawExec("fresh.TPS", "PRAGMA wal_checkpoint(TRUNCATE)");
    RawExec("fresh.TPS", ("DELETE FROM items WHERE Id = " + std::to_string(id)).c_str());
    const CommitStamp next = StampAfterWalk(file);
    EXPECT_NE(next, stamp) << "after deleting " << id;
    EXPECT_EQ(StampAfterWalk(file), next) << "after deleting " << id;
    stamp = next;
  }
  file.Close();
}

}  // namespace
}  // namespace vx::test
