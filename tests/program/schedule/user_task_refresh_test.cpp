// An open task list after a run of a due task in multi-user mode. The list keeps the tasks and
// the user's own rows of them (VXUSD) it read; after a run of this program it reads again only
// those the run wrote, so that a run costs a handful of reads however many tasks the day has;
// a change another connection made meanwhile (the same user's second program, an edit on
// another thread) is still seen at that refresh, which then reads the whole day again. On a
// database server the same holds once the table tells of its commits (the trigger the
// administrator's set-up makes); on a server without it every refresh reads the whole day.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "datadll/dictionary/global_queues.h"
#include "framework/window_manager.h"
#include "program/common/main_procedures.h"
#include "program/due_tasks/due_task.h"
#include "program/due_tasks/due_task_table.h"
#include "program/due_tasks/program_schedule_services.h"
#include "program/schedule/task_windows.h"
#include "runtime/dates.h"
#include "runtime/events.h"
#include "runtime/storage/server_store.h"
#include "runtime/threads.h"
#include "support/list_columns.h"
#include "support/local_pg_cluster.h"
#include "tests/program/posting_frame.h"
#include "tests/program/schedule_fixture.h"
#include "tests/program/two_users_fixture.h"
#include "tests/support/server_row_count.h"
#include "tests/support/sqlite_row_count.h"

namespace vx {
namespace {

using test::ColumnTexts;
using Texts = std::vector<std::string>;

constexpr int kList = 6;  // of "Scheduled Tasks"
constexpr int kDescriptionColumn = 6;
constexpr int kLaterTasks = 60;  // ann's tasks of later days, which no run touches

class UserTaskRefreshTest : public test::TwoUsersTest {
 protected:
  const std::int32_t today = DATE(6, 12, 2026);  // the fixture's day

  void SetUp() override {
    TwoUsersTest::SetUp();
    RegisterMainProcedure("UpdateSchedule", {});
    BROWSESCHEDULETHREADQUEUE.Free();
    GLO_ACTIVEONLY = FULLSCHEDULE = 0;
    USERID = "ann";
    // Today: three daily tasks a minute apart for ann, due from 14:07; a run moves each to
    // tomorrow. Later days: tasks no run touches, stored on today as the team has them while
    // ann's rows put them on later days, so that a list that reads today's tasks and ann's rows
    // of them all again shows in the count.
    for (int minute = 7; minute <= 9; ++minute) {
      const std::int32_t id = AddTask(Daily("Minute " + std::to_string(minute), today));
      minute_tasks_.push_back(id);
      AddRow(Row("ann", id, today, MakeTime(14, minute)));
      AddRow(Row("bob", id, today, MakeTime(14, minute)));
    }
    for (int i = 0; i < kLaterTasks; ++i) {
      const std::int32_t id = AddTask(Daily("Later " + std::to_string(i), today));
      AddRow(Row("ann", id, today + 1 + i, MakeTime(8, 0)));
    }
    evening_ = AddTask(Daily("Evening", today + 3));
    AddRow(Row("ann", evening_, today + 3, MakeTime(20, 0)));
  }
  void TearDown() override {
    TwoUsersTest::TearDown();
    USERID.clear();
    RegisterMainProcedure("UpdateSchedule", {});
    BROWSESCHEDULETHREADQUEUE.Free();
  }

  // A daily task that does nothing when it runs and keeps no history copy.
  static SCHEDULE_RECORD Daily(const std::string& description, std::int32_t date) {
    SCHEDULE_RECORD task = test::OnceTask("Work", "None", date, MakeTime(8, 0), description);
    task.ScheduleType = "Day of Week";
    test::SetWeekdays(task, {0, 1, 2, 3, 4, 5, 6});
    task.NoHistory = 1;
    return task;
  }

  // A stand-in for Main: it holds the frame's tables and one road for its life, as Main does,
  // starts the list when it opens and runs the due-task check on EVENT_User.
  DriverWindow StartHost() {
    ui_.Start([] {
      ProgramScheduleServices schedule;
      ScopedScheduleServices scoped_schedule(schedule);
      ACCESS_SCHEDULE->Open();
      ACCESS_VXUSD->Open();
      DueTaskState state;
      DueTaskTableFiles table;
      test::PostingFrame frame;
      Window window("Host");
      WindowManager manager(window);
      manager.On(EVENT_OpenWindow, [] { START(BrowseSchedule, 25000); });
      manager.On(EVENT_User, [&] { CheckNextTask(state, table, frame); });
      manager.Run();
      ACCESS_VXUSD->Close();
      ACCESS_SCHEDULE->Close();
    });
    return ui_.WaitWindow("Host");
  }
  // Runs the task due at 14:`minute` and waits until the list has read the first refresh the
  // run asked for (its task has left today for tomorrow). The second, which the check asks for
  // after it, finds no row changed since and reads none of them.
  void RunTaskOf(DriverWindow& host, DriverControl& list, int minute) {
    clock_.Set(today, MakeTime(14, minute, 1));
    host.Post(EVENT_User);
    const std::string name = "Minute " + std::to_string(minute);
    ui_.WaitUntil(
        [&] {
          for (const std::string& shown : ColumnTexts(list, kDescriptionColumn))
            if (shown == name) return false;
          return true;
        },
        "the list re-read after " + name + " ran");
  }

  // The rows of VXUSD read, by every connection of the engine, from when it is made.
  class RowCount {
   public:
    explicit RowCount(bool folder) {
      if (folder) {
        sqlite_.emplace("UserScheduleDetails");
        return;
      }
      const std::string table = storage::ServerTableName(VXUSD_TABLE().StoredName());
      const std::string oid = test::LocalPgCluster::Get()->Scalar(
          "SELECT '\"" + table + "\"'::regclass::oid", kDatabase);
      EXPECT_NE(oid, "");
      server_.emplace(static_cast<Oid>(std::stoul(oid.empty() ? "0" : oid)));
    }
    long rows() const { return sqlite_ ? sqlite_->rows() : server_->rows(); }
    void Clear() { sqlite_ ? sqlite_->Clear() : server_->Clear(); }

   private:
    std::optional<test::SqliteRowCount> sqlite_;
    std::optional<test::ServerRowCount> server_;
  };

  // Another connection moves ann's evening task to today (as her second program, the task form
  // on another thread or another member would).
  void MoveEveningToToday() {
    ASSERT_EQ(ACCESS_VXUSD->Open(), 0);
    US = StoredRow("ann", evening_);
    ASSERT_EQ(ACCESS_VXUSD->TryFetch(US_KEYID), 0);
    US.DATE = today;
    ASSERT_EQ(ACCESS_VXUSD->Update(), 0);
    ACCESS_VXUSD->Close();
  }
  void Finish(DriverWindow& w, DriverWindow& host) {
    w.Close();
    ui_.WaitClosed(w);
    host.Close();
    ui_.Finish();
  }

  std::vector<std::int32_t> minute_tasks_;
  std::int32_t evening_ = 0;
};

TEST_P(UserTaskRefreshTest, ARunRereadsOnlyTheRowsItWroteAndAnotherConnectionsChangeStillShows) {
  if (GetParam() == test::TablesIn::Server) {
    ASSERT_EQ(
        test::LocalPgCluster::Get()->Admin(storage::ChangeNoticeSql(VXUSD_TABLE()), kDatabase), "");
  }
  RowCount count(GetParam() == test::TablesIn::Folder);
  DriverWindow host = StartHost();
  DriverWindow w = ui_.WaitWindow("View Schedule - ann");
  DriverControl list = w.ControlNumber(kList);
  EXPECT_EQ(ColumnTexts(list, kDescriptionColumn), (Texts{"Minute 7", "Minute 8", "Minute 9"}));
  // The list read ann's rows of today's tasks as it opened: the count sees its reads.
  EXPECT_GE(count.rows(), kLaterTasks);

  // The road's first look at the others' changes reads the whole day once; after that, a run reads
  // ann's row of the task it ran again, and none of the others.
  RunTaskOf(host, list, 7);
  count.Clear();
  RunTaskOf(host, list, 8);
  EXPECT_EQ(ColumnTexts(list, kDescriptionColumn), (Texts{"Minute 9"}));
  // The check's walk, the run's fetch of the row it writes, the list's re-read of it.
  EXPECT_LE(count.rows(), 6);

  // Another connection's change: the next run's refresh shows it, whatever it read.
  MoveEveningToToday();
  RunTaskOf(host, list, 9);
  EXPECT_EQ(ColumnTexts(list, kDescriptionColumn), (Texts{"Evening"}));
  Finish(w, host);
  // The runs were ann's: bob's rows of the tasks stand as they were.
  EXPECT_EQ(StoredRow("ann", evening_).DATE, today);
  for (const std::int32_t id : minute_tasks_) EXPECT_EQ(StoredRow("bob", id).DATE, today);
}

// A server set up before its tables told of their changes: every refresh reads the whole day
// and ann's rows of it again, and shows what the others changed as it did before.
// A data folder always tells, so this runs on the server alone.
class UserTaskRefreshOnServerTest : public UserTaskRefreshTest {};

TEST_P(UserTaskRefreshOnServerTest, WhenItsTableTellsNothingEveryRefreshReadsEveryRow) {
  RowCount count(false);
  DriverWindow host = StartHost();
  DriverWindow w = ui_.WaitWindow("View Schedule - ann");
  DriverControl list = w.ControlNumber(kList);
  RunTaskOf(host, list, 7);
  count.Clear();
  RunTaskOf(host, list, 8);
  EXPECT_GE(count.rows(), kLaterTasks);
  MoveEveningToToday();
  RunTaskOf(host, list, 9);
  EXPECT_EQ(ColumnTexts(list, kDescriptionColumn), (Texts{"Evening"}));
  Finish(w, host);
}

VX_FOR_BOTH_TABLE_PLACES(UserTaskRefreshTest);
INSTANTIATE_TEST_SUITE_P(Tables, UserTaskRefreshOnServerTest,
                         ::testing::Values(test::TablesIn::Server), test::TablesInName);

}  // namespace
}  // namespace vx
