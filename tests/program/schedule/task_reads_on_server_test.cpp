// The task list and the due-task check on a database server, counted in round trips: a day of
// the list and the check's walk past runs waiting to be stored each fetch their records in one
// read, the end of the rows included, in the order the date key gives.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/schedule_table.h"
#include "datadll/dictionary/table_managers.h"
#include "program/due_tasks/due_task_table.h"
#include "program/schedule/task_list_window.h"
#include "runtime/dates.h"
#include "runtime/storage/server_store.h"
#include "tests/program/schedule_fixture.h"
#include "tests/program/two_users_fixture.h"

namespace vx {
namespace {

using Ids = std::vector<std::int32_t>;

class TaskReadsOnServerTest : public test::TwoUsersTest {
 protected:
  const std::int32_t today = DATE(6, 12, 2026);

  // Thirty tasks on each of today and tomorrow, a minute apart in the reverse of their numbers,
  // so that the key's order is not the order they were added in.
  void SetUp() override {
    TwoUsersTest::SetUp();
    MULTIUSER = 0;
    for (int i = 0; i < 60; ++i) {
      ids_[i % 2].insert(ids_[i % 2].begin(),
                         AddTask(test::OnceTask("Work", "Run Program", today + i % 2,
                                                MakeTime(8, 59 - i / 2), "Task")));
    }
    ASSERT_EQ(ACCESS_SCHEDULE->Open(), 0);
  }
  void TearDown() override {
    ACCESS_SCHEDULE->Close();
    TwoUsersTest::TearDown();
  }
  static std::uint64_t Trips() { return storage::InstalledServerConnection()->round_trips(); }

  Ids ids_[2];  // of today's tasks and tomorrow's, in time order
};

TEST_P(TaskReadsOnServerTest, ADayOfTheTaskListIsOneRoundTrip) {
  TaskView view;
  view.ranges = {TaskView::Range::Day};
  view.day = today;
  const auto read = [&] {
    view.Reset(1);
    Ids ids;
    while (view.Next()) ids.push_back(SCH.ID);
    return ids;
  };
  read();  // the walk's statement prepared once on the connection
  const std::uint64_t before = Trips();
  EXPECT_EQ(read(), ids_[0]);
  EXPECT_EQ(Trips() - before, 1u);
}

TEST_P(TaskReadsOnServerTest, TheCheckWalkReadsTheRecordsItWasToldOfInOneRoundTrip) {
  DueTaskTableFiles table;
  const auto walk = [&](std::size_t most) {
    EXPECT_EQ(table.StartDateEnabledWalk(most), 0);
    Ids ids;
    while (ids.size() < most && table.Next() == 0) ids.push_back(SCH.ID);
    return ids;
  };
  walk(6);
  for (const std::size_t most : {std::size_t{1}, std::size_t{6}}) {
    walk(most);  // each size's statement prepared once
    const std::uint64_t before = Trips();
    EXPECT_EQ(walk(most), Ids(ids_[0].begin(), ids_[0].begin() + static_cast<long>(most)));
    EXPECT_EQ(Trips() - before, 1u) << most << " records";
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, TaskReadsOnServerTest, ::testing::Values(test::TablesIn::Server),
                         test::TablesInName);

}  // namespace
}  // namespace vx
