// The round trips of a walk on a database server: a walk the caller says it will read whole
// fetches its records in the largest batches from the first read, where one it says nothing of
// starts with a single record (all a check that stops at the first one needs) and then reads
// the largest batch. Records named by a key are read in one request, however many. A read
// that gave fewer records than it asked for reached the end, which then costs no read of its
// own, unless this process wrote meanwhile. A new connection asks nothing of its own, and a
// statement's preparation rides on its first run.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "runtime/storage/errors.h"
#include "runtime/storage/file.h"
#include "runtime/storage/server_store.h"
#include "storage_backend.h"

namespace vx::storage {
namespace {

class StorageServerRoundTrips : public test::StorageBackendTest {
 protected:
  // Reads the whole table in key order after `expect` (0: no word), counting the round trips
  // of this thread's connection; the records read go to `read`.
  static std::uint64_t WalkTrips(File& file, std::size_t expect, int& read) {
    ServerConnection* conn = InstalledServerConnection();
    const std::uint64_t before = conn->round_trips();
    if (expect) file.ExpectRows(expect);
    EXPECT_EQ(file.Set(file.def().keys[0]), 0);
    read = 0;
    while (file.Next() == 0) ++read;
    return conn->round_trips() - before;
  }
  // Adds items 1 to `count` named "item", every fourth one flagged, in one stream.
  static void Fill(File& file, int count) {
    ASSERT_EQ(file.Stream(), 0);
    for (int i = 1; i <= count; ++i) {
      test::SetItem(i, "item", i % 4 == 0 ? 1 : 0);
      ASSERT_EQ(file.Add(), 0);
    }
    ASSERT_EQ(file.Flush(), 0);
  }
  static std::uint64_t Trips() { return InstalledServerConnection()->round_trips(); }
};

TEST_P(StorageServerRoundTrips, AWalkReadWholeTakesItsRecordsInTheLargestBatchesAtOnce) {
  const TableDef def = test::MakeItemTable("trips\\!items");
  File file(def);
  ASSERT_EQ(file.Create(), 0);
  ASSERT_EQ(file.Open(), 0);
  ASSERT_EQ(file.Stream(), 0);
  for (int i = 1; i <= 1000; ++i) {
    test::SetItem(i, "item");
    ASSERT_EQ(file.Add(), 0);
  }
  ASSERT_EQ(file.Flush(), 0);

  // Each batch size is prepared once per connection: the walks are counted once prepared.
  int read = 0;
  const std::size_t whole = std::numeric_limits<std::size_t>::max();
  WalkTrips(file, 0, read);
  WalkTrips(file, whole, read);
  const std::uint64_t growing = WalkTrips(file, 0, read);
  EXPECT_EQ(read, 1000);
  const std::uint64_t told = WalkTrips(file, whole, read);
  EXPECT_EQ(read, 1000);
  // Without a word the first record alone (all a check that stops there needs), then the rest
  // at once; with one, all at once.
  EXPECT_EQ(growing, 2u);
  EXPECT_EQ(told, 1u);
  // The word is for one walk: the next starts with one record again.
  EXPECT_EQ(WalkTrips(file, 0, read), growing);
  file.Close();
}

TEST_P(StorageServerRoundTrips, AWalkToldItsReadsTakesThemInOneRoundTripEndIncluded) {
  const TableDef def = test::MakeItemTable("told\\!items");
  File file(def);
  ASSERT_EQ(file.Create(), 0);
  ASSERT_EQ(file.Open(), 0);
  Fill(file, 1000);
  const std::size_t whole = std::numeric_limits<std::size_t>::max();
  const KeyDef& by_flag = def.keys[3];
  // Each walk once, so that its statement is prepared: what is counted is the walk alone.
  const auto page = [&](std::size_t rows) {
    file.ExpectRows(rows);
    EXPECT_EQ(file.Set(def.keys[0]), 0);
    std::vector<std::int32_t> ids;
    for (std::size_t i = 0; i < rows && file.Next() == 0; ++i) ids.push_back(test::ItemBuffer().Id);
    return ids;
  };
  const auto flagged = [&] {
    test::SetItem(0, "", 1);
    file.ExpectRows(whole);
    EXPECT_EQ(file.SetEqual(by_flag, {def.FieldIndex("Flag")}), 0);
    int read = 0;
    while (file.Next() == 0 && test::ItemBuffer().Flag == 1) ++read;
    return read;
  };
  int read = 0;
  WalkTrips(file, whole, read);
  page(20);
  flagged();

  EXPECT_EQ(WalkTrips(file, whole, read), 1u) << "the whole table";
  EXPECT_EQ(read, 1000);
  std::uint64_t before = Trips();
  const std::vector<std::int32_t> first = page(20);
  EXPECT_EQ(Trips() - before, 1u) << "a page of 20";
  ASSERT_EQ(first.size(), 20u);
  EXPECT_EQ(first.front(), 1);
  EXPECT_EQ(first.back(), 20);
  before = Trips();
  EXPECT_EQ(flagged(), 250);
  EXPECT_EQ(Trips() - before, 1u) << "the flagged items, by equality";
  file.Close();
}

TEST_P(StorageServerRoundTrips, AWriteOfThisProcessIsSeenPastAnEndAlreadyRead) {
  const TableDef def = test::MakeItemTable("late\\!items");
  File file(def);
  ASSERT_EQ(file.Create(), 0);
  ASSERT_EQ(file.Open(), 0);
  Fill(file, 10);
  int read = 0;
  WalkTrips(file, std::numeric_limits<std::size_t>::max(), read);
  ASSERT_EQ(read, 10);

  // The walk has read every record ahead and stands before the last one.
  file.ExpectRows(std::numeric_limits<std::size_t>::max());
  ASSERT_EQ(file.Set(def.keys[0]), 0);
  for (int i = 1; i <= 9; ++i) ASSERT_EQ(file.Next(), 0);
  std::thread([&] {
    ASSERT_EQ(file.Open(), 0);  // this thread's own state and buffer of the table
    test::SetItem(11, "late");
    EXPECT_EQ(file.Add(), 0);
    file.Close();
  }).join();
  const std::uint64_t before = Trips();
  std::vector<std::int32_t> rest;
  while (file.Next() == 0) rest.push_back(test::ItemBuffer().Id);
  EXPECT_EQ(rest, (std::vector<std::int32_t>{10, 11}));
  // After a write the walk reads one record, then a batch that holds the end: nothing more.
  EXPECT_EQ(Trips() - before, 2u);
  file.Close();
}

TEST_P(StorageServerRoundTrips, RecordsNamedByAKeyAreReadInOneRoundTrip) {
  const TableDef def = test::MakeItemTable("named\\!items");
  File file(def);
  ASSERT_EQ(file.Create(), 0);
  ASSERT_EQ(file.Open(), 0);
  Fill(file, 1000);
  std::vector<std::int64_t> ids;
  for (int i = 4; i <= 1000; i += 4) ids.push_back(i);  // the flagged ones
  const int id_field = def.FieldIndex("Id");
  const auto named = [&](std::uint8_t flag) {
    test::SetItem(0, "", flag);
    int read = 0;
    const std::uint64_t before = Trips();
    EXPECT_EQ(file.GetEach(def.keys[3], id_field, ids, [&] { ++read; }), 0);
    EXPECT_EQ(Trips() - before, 1u) << "flag " << int{flag};
    return read;
  };
  named(1);  // its statement prepared
  EXPECT_EQ(named(1), 250);
  EXPECT_EQ(named(0), 0);
  file.Close();
}

// A new connection sends nothing before the caller's first statement (its text encoding is
// set as it starts); a statement new to it is prepared in the round trip of its first run; one
// the server refuses is told as before and leaves the connection ready for the next.
TEST_P(StorageServerRoundTrips, AStatementIsPreparedInTheRoundTripOfItsFirstRun) {
  ServerConnection& conn = *InstalledServerConnection();
  {
    ServerResult r = conn.Run("SHOW client_encoding", {}, "probe");
    ASSERT_TRUE(r.ok());
    EXPECT_STREQ(r.value(0, 0), "UTF8");
    EXPECT_EQ(conn.round_trips(), 1u);
  }
  for (const char* run : {"first", "again"}) {
    const std::uint64_t before = Trips();
    ServerResult r = conn.Run("SELECT $1::int + 1", {"41"}, "probe");
    ASSERT_TRUE(r.ok()) << run;
    EXPECT_STREQ(r.value(0, 0), "42") << run;
    EXPECT_EQ(Trips() - before, 1u) << run;
  }
  std::uint64_t before = Trips();
  EXPECT_FALSE(conn.Run("SELECT nowhere", {}, "probe").ok());
  EXPECT_EQ(Trips() - before, 1u);
  EXPECT_NE(FILEERROR().find("nowhere"), std::string::npos) << FILEERROR();
  // A run that fails once prepared (a text that is no number) is told too.
  before = Trips();
  EXPECT_FALSE(conn.Run("SELECT $1::int * 2", {"many"}, "probe").ok());
  EXPECT_EQ(Trips() - before, 1u);
  EXPECT_NE(FILEERROR().find("many"), std::string::npos) << FILEERROR();
  ServerResult r = conn.Run("SELECT $1::int * 2", {"21"}, "probe");
  ASSERT_TRUE(r.ok());
  EXPECT_STREQ(r.value(0, 0), "42");
}

INSTANTIATE_TEST_SUITE_P(Server, StorageServerRoundTrips,
                         ::testing::Values(test::StorageBackend::Server), test::StorageBackendName);

}  // namespace
}  // namespace vx::storage
