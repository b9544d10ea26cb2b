// The task list and the due-task check on a database server, counted in round trips: a day of
// the list and the check's walk past runs waiting to be stored each fetch their records in one
// read, the end of the rows included, in the order the date key gives; in multi-user mode the
// list reads the user's rows beside the tasks, and after a run only what the run wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/schedule_table.h"
#include "datadll/dictionary/table_managers.h"
#include "program/common/user_row_changes.h"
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

// In multi-user mode a list reads ann's rows and the tasks of its range, each in one read; a
// task that ann's row puts on another day than the team's costs one read more each way. After
// a run of this program the list reads the task the run wrote and ann's row of it, nothing else.
TEST_P(TaskReadsOnServerTest, AUsersListReadsItsRangeInTwoRoundTripsAndARunsRefreshInTwo) {
  // ann's rows put each task where the team has it.
  for (const Ids& day : ids_) {
    for (const std::int32_t id : day) {
      const SCHEDULE_RECORD task = StoredTaskOf(id);
      AddRow(Row("ann", id, task.Date, task.Time));
    }
  }
  MULTIUSER = 1;
  // The list window's table tree, open for its life.
  ASSERT_EQ(RELATE_SCHEDULE->Open(), 0);
  TaskView view;
  view.ranges = {TaskView::Range::Day, TaskView::Range::AllByDate};
  view.day = today;
  const auto read = [&](int order, bool refresh) {
    view.changed_rows_only = refresh;
    view.Reset(order);
    view.changed_rows_only = false;
    Ids ids;
    while (view.Next()) ids.push_back(SCH.ID);
    return ids;
  };
  // ann's row of a task, moved to `date` by this program (as a run does) or by another.
  const auto move = [&](std::int32_t id, std::int32_t date, bool noted) {
    VXUSD_RECORD row = StoredRow("ann", id);
    ASSERT_EQ(ACCESS_VXUSD->Open(), 0);
    US = row;
    ASSERT_EQ(ACCESS_VXUSD->TryFetch(US_KEYID), 0);
    US.DATE = date;
    if (noted) NoteUserRowChanged(id);
    ASSERT_EQ(ACCESS_VXUSD->Update(), 0);
    ACCESS_VXUSD->Close();
  };
  Ids all = ids_[0];
  all.insert(all.end(), ids_[1].begin(), ids_[1].end());
  // Each read's statements prepared once on the connection.
  read(1, false);
  read(2, false);
  move(ids_[0][0], today, true);
  read(1, true);

  std::uint64_t before = Trips();
  EXPECT_EQ(read(1, false), ids_[0]);
  EXPECT_EQ(Trips() - before, 2u) << "today";
  before = Trips();
  EXPECT_EQ(read(2, false), all);
  EXPECT_EQ(Trips() - before, 2u) << "all by date";

  // A run moves ann's first task of today to tomorrow: the refresh reads it alone.
  read(1, false);
  move(ids_[0][0], today + 1, true);
  before = Trips();
  EXPECT_EQ(read(1, true), Ids(ids_[0].begin() + 1, ids_[0].end()));
  EXPECT_EQ(Trips() - before, 2u) << "the refresh after a run";

  // Tomorrow's first task moved to today as well, by another program: the next read of the day
  // finds both moves by the tasks' ids.
  move(ids_[1][0], today, false);
  before = Trips();
  Ids moved(ids_[0].begin() + 1, ids_[0].end());
  moved.insert(moved.begin() + 1, ids_[1][0]);  // at tomorrow's first time, 8:59, after 8:30
  const Ids day = read(1, false);
  EXPECT_EQ(Trips() - before, 4u) << "today with a task moved in and one moved out";
  EXPECT_EQ(day.size(), moved.size());
  EXPECT_EQ(std::count(day.begin(), day.end(), ids_[1][0]), 1);
  EXPECT_EQ(std::count(day.begin(), day.end(), ids_[0][0]), 0);
  RELATE_SCHEDULE->Close();
}

INSTANTIATE_TEST_SUITE_P(Tables, TaskReadsOnServerTest, ::testing::Values(test::TablesIn::Server),
                         test::TablesInName);

}  // namespace
}  // namespace vx
