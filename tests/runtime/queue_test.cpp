/*
 * Tests a record queue that works through a buffer. The caller fills q.buffer and Add copies it
 * in. Get(i) copies entry i (counted from 1) back into the buffer and points Pointer at it, and
 * Put and Delete act on the entry last read. A failed read sets ErrorCode to kQueueEntryNotFound,
 * zeroes Pointer and leaves the buffer as it was, so the Put or Delete after it is refused. Sorts,
 * keyed inserts and keyed searches are checked against expected orders of Var records, whose Seq
 * tells equal names apart.
 */
#include "runtime/queue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/fixed_string.h"

namespace vx {
namespace {

// NAME is the key most tests sort and search on; a nonzero Seq is shown by Names, so equal names
// can be told apart.
struct Var {
  String<32> NAME;
  String<255> VALUE;
  long Seq = 0;
};

// Lists the entries in queue order; for example NAME "C" with Seq 4 gives "C4", and Seq 0 gives
// the name alone.
std::vector<std::string> Names(const Queue<Var>& q) {
  std::vector<std::string> out;
  for (const Var& v : q) out.push_back(v.NAME.str() + (v.Seq ? std::to_string(v.Seq) : ""));
  return out;
}

// Sets only NAME and Seq: VALUE keeps whatever the buffer held from before.
void AddVar(Queue<Var>& q, const char* name, long seq = 0) {
  q.buffer.NAME = name;
  q.buffer.Seq = seq;
  q.Add();
}

TEST(Queue, AddGetAndBufferLifecycle) {
  Queue<Var> q;
  AddVar(q, "A");
  AddVar(q, "B");
  EXPECT_EQ(q.Records(), 2);
  EXPECT_EQ(q.Pointer(), 2);  // points at the entry just added

  ASSERT_EQ(q.Get(1), 0);
  EXPECT_EQ(q.buffer.NAME, "A");
  EXPECT_EQ(q.Pointer(), 1);

  q.buffer.NAME = "Z";
  // Indexing reads the stored entry directly and moves neither the buffer nor the pointer.
  EXPECT_EQ(q[1].NAME, "A");  // the buffer is a copy until Put
  ASSERT_EQ(q.Put(), 0);
  EXPECT_EQ(Names(q), (std::vector<std::string>{"Z", "B"}));

  q.buffer.NAME = "First";
  // Add(n) inserts before entry n, so "First" becomes entry 1.
  q.Add(1);
  q.buffer.NAME = "Last";
  q.Add(99);  // past the end appends
  EXPECT_EQ(Names(q), (std::vector<std::string>{"First", "Z", "B", "Last"}));
}

// Every way the buffer is taken in or read into moves the count; walks, deletes, sorts and
// frees leave it, as they leave the buffer.
TEST(Queue, BufferUsesCountWhatTakesTheBufferInOrReadsIntoIt) {
  Queue<Var> q;
  // moved() tells whether the count changed since its last call, then takes the new count as its
  // base.
  unsigned long seen = q.BufferUses();
  const auto moved = [&] {
    const bool now_moved = q.BufferUses() != seen;
    seen = q.BufferUses();
    return now_moved;
  };
  struct Step {
    const char* what;
    std::function<void()> run;
    bool moves;
  };
  // The steps share one queue and run in order. Get(99) and the Put after it fail, yet both count
  // as uses, so the count follows attempts, not successes. GetBy then finds "B" again, which gives
  // Delete an entry to remove.
  const std::vector<Step> steps = {
      {"Add", [&] { AddVar(q, "B"); }, true},
      {"Add at", [&] { q.Add(1); }, true},
      {"AddBy", [&] { q.AddBy(&Var::NAME); }, true},
      {"Get", [&] { q.Get(1); }, true},
      {"Get out of range", [&] { q.Get(99); }, true},
      {"Put", [&] { q.Put(); }, true},
      {"GetBy", [&] { q.GetBy(&Var::NAME); }, true},
      {"Delete", [&] { ASSERT_EQ(q.Delete(), 0); }, false},
      {"walk", [&] { (void)q[1]; }, false},
      {"SortBy", [&] { q.SortBy(&Var::NAME); }, false},
      {"Free", [&] { q.Free(); }, false},
  };
  for (const Step& step : steps) {
    step.run();
    EXPECT_EQ(moved(), step.moves) << step.what;
  }
}

TEST(Queue, OutOfRangeIsEntryNotFoundAndDisarmsPutAndDelete) {
  Queue<Var> q;
  EXPECT_EQ(q.Put(), kQueueEntryNotFound);  // nothing read yet
  EXPECT_EQ(q.Delete(), kQueueEntryNotFound);
  AddVar(q, "A");
  AddVar(q, "B");
  ASSERT_EQ(q.Get(2), 0);
  // Index 0 and negative indexes fail because entries count from 1; so do 3, one past Records(),
  // and any larger index.
  for (long bad : {0L, -1L, 3L, 1'000'000L}) {
    EXPECT_EQ(q.Get(bad), kQueueEntryNotFound) << bad;
    EXPECT_EQ(q.ErrorCode(), kQueueEntryNotFound);
    EXPECT_EQ(q.buffer.NAME, "B") << "a failed get leaves the buffer";
    EXPECT_EQ(q.Pointer(), 0);
  }
  // After the failed get a Delete must not remove "B", the entry read before it.
  EXPECT_EQ(q.Delete(), kQueueEntryNotFound);
  // Put is refused for the same reason, so "B" is not overwritten with the buffer.
  EXPECT_EQ(q.Put(), kQueueEntryNotFound);
  EXPECT_EQ(Names(q), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(q.Get(1), 0);
  EXPECT_EQ(q.ErrorCode(), 0);
}

TEST(Queue, DeleteAfterGetRemovesThatEntryOnce) {
  Queue<Var> q;
  for (const char* n : {"A", "B", "C", "D"}) AddVar(q, n);
  // The usual walk from the end, deleting as it goes.
  for (long i = q.Records(); i >= 1; --i) {
    ASSERT_EQ(q.Get(i), 0);
    if (q.buffer.NAME == "B" || q.buffer.NAME == "D") {
      // Deleting while walking down from the end leaves the lower indexes still to be read where
      // they were.
      ASSERT_EQ(q.Delete(), 0);
    }
  }
  EXPECT_EQ(Names(q), (std::vector<std::string>{"A", "C"}));
  ASSERT_EQ(q.Get(1), 0);
  ASSERT_EQ(q.Delete(), 0);
  EXPECT_EQ(q.Delete(), kQueueEntryNotFound);  // a second delete does not take "C"
  EXPECT_EQ(Names(q), (std::vector<std::string>{"C"}));
  EXPECT_EQ(q.buffer.NAME, "A");  // the deleted entry stays in the buffer
}

TEST(Queue, GetByKeyFindsFirstMatch) {
  Queue<Var> q;
  AddVar(q, "X", 1);
  AddVar(q, "Y", 2);
  AddVar(q, "X", 3);
  q.buffer.NAME = "X";
  q.buffer.Seq = 0;
  // Only the named field is compared with the buffer, so Seq 0 in the buffer is ignored and the
  // first "X" (Seq 1) is found.
  ASSERT_EQ(q.GetBy(&Var::NAME), 0);
  EXPECT_EQ(q.buffer.Seq, 1);
  EXPECT_EQ(q.Pointer(), 1);

  q.buffer.NAME = "X";
  q.buffer.Seq = 3;
  // Both fields must match, so only the third entry, X with Seq 3, is found.
  ASSERT_EQ(q.GetBy(&Var::NAME, &Var::Seq), 0);  // two key fields
  EXPECT_EQ(q.Pointer(), 3);

  q.buffer.NAME = "Q";
  EXPECT_EQ(q.GetBy(&Var::NAME), kQueueEntryNotFound);
  EXPECT_EQ(q.buffer.NAME, "Q");
  EXPECT_EQ(q.Pointer(), 0);

  // GetWhere takes a test on each entry in place of buffer fields, and stops at the first entry
  // that passes.
  ASSERT_EQ(q.GetWhere([](const Var& v) { return v.Seq == 2; }), 0);
  EXPECT_EQ(q.buffer.NAME, "Y");
}

TEST(Queue, AddSortedKeepsOrderAndPutsEqualKeysLast) {
  Queue<Var> q;
  const std::pair<const char*, long> adds[] = {{"M", 1}, {"C", 2}, {"X", 3},
                                               {"C", 4}, {"A", 5}, {"M", 6}};
  for (const auto& [name, seq] : adds) {
    q.buffer.NAME = name;
    q.buffer.Seq = seq;
    // An equal key goes after the entries it equals. In turn: M1; C2 before it; X3 at the end; C4
    // after C2; A5 at the front; M6 after M1.
    q.AddBy(&Var::NAME);
    EXPECT_EQ(q[q.Pointer()].Seq, seq) << "the pointer names the inserted entry";
  }
  EXPECT_EQ(Names(q), (std::vector<std::string>{"A5", "C2", "C4", "M1", "M6", "X3"}));

  Queue<Var> d;
  for (const auto& [name, seq] : adds) {
    d.buffer.NAME = name;
    d.buffer.Seq = seq;
    // The comparison is reversed to sort descending; equal names still go last among their equals,
    // so M1 stays before M6.
    d.AddSorted([](const Var& a, const Var& b) { return b.NAME < a.NAME; });  // descending
  }
  EXPECT_EQ(Names(d), (std::vector<std::string>{"X3", "M1", "M6", "C2", "C4", "A5"}));
}

TEST(Queue, SortIsStableInBothDirections) {
  Queue<Var> q;
  const std::pair<const char*, long> adds[] = {{"b", 1}, {"a", 2}, {"b", 3}, {"a", 4}, {"c", 5}};
  for (const auto& [name, seq] : adds) AddVar(q, name, seq);

  // The sort is stable: equal names keep the order they were added in, so a2 stays before a4.
  q.SortBy(&Var::NAME);
  EXPECT_EQ(Names(q), (std::vector<std::string>{"a2", "a4", "b1", "b3", "c5"}));
  EXPECT_EQ(q.Pointer(), 0);  // positions moved: nothing is "last read" any more

  q.SortBy(Desc(&Var::NAME));
  EXPECT_EQ(Names(q), (std::vector<std::string>{"c5", "b1", "b3", "a2", "a4"}));

  // The second key breaks ties: among the equal "a" names, Seq 4 now comes before Seq 2.
  q.SortBy(&Var::NAME, Desc(&Var::Seq));
  EXPECT_EQ(Names(q), (std::vector<std::string>{"a4", "a2", "b3", "b1", "c5"}));

  q.Sort([](const Var& a, const Var& b) { return a.Seq < b.Seq; }, SortOrder::Descending);
  EXPECT_EQ(Names(q), (std::vector<std::string>{"c5", "a4", "b3", "a2", "b1"}));
}

TEST(Queue, FreeEmptiesButKeepsBuffer) {
  Queue<Var> q;
  AddVar(q, "A");
  q.Free();
  EXPECT_EQ(q.Records(), 0);
  EXPECT_EQ(q.Pointer(), 0);
  EXPECT_EQ(q.buffer.NAME, "A");
  EXPECT_EQ(q.Get(1), kQueueEntryNotFound);
}

TEST(Queue, TenThousandEntriesSortAndFind) {
  Queue<Var> q;
  // 7919 shares no factor with 10000, so (i * 7919) % 10000 gives each value from 0 to 9999
  // exactly once.
  q.Reserve(10'000);
  for (long i = 0; i < 10'000; ++i) {
    q.buffer.Seq = (i * 7919) % 10'000;  // a permutation of 0..9999
    q.buffer.NAME = std::to_string(q.buffer.Seq % 100);
    q.Add();
  }
  q.SortBy(&Var::Seq);
  for (long i = 1; i <= q.Records(); ++i) ASSERT_EQ(q[i].Seq, i - 1);
  q.buffer.Seq = 4321;
  ASSERT_EQ(q.GetBy(&Var::Seq), 0);
  // After the sort, entry i holds Seq i - 1, so Seq 4321 is found at position 4322.
  EXPECT_EQ(q.Pointer(), 4322);
}

}  // namespace
}  // namespace vx
