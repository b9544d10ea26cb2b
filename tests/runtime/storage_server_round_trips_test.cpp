// The round trips of a walk on a database server: a walk the caller says it will read whole
// fetches its records in the largest batches from the first read, where one it says nothing of
// starts with a single record (all a check that stops at the first one needs) and grows.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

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
  // 1, 8, 16 ... 512 rows without a word; 512 and 512 with one (and the read past the end).
  EXPECT_GE(growing, 8u);
  EXPECT_LE(told, 3u);
  // The word is for one walk: the next starts with one record again.
  EXPECT_EQ(WalkTrips(file, 0, read), growing);
  file.Close();
}

INSTANTIATE_TEST_SUITE_P(Server, StorageServerRoundTrips,
                         ::testing::Values(test::StorageBackend::Server), test::StorageBackendName);

}  // namespace
}  // namespace vx::storage
