// The Housekeeping window on real tables: removing disabled or completed tasks with every row
// that refers to them (no orphans left in SCRIPTING, VXUSD or VXSCD), failures reported instead
// of "removed", the to-do list, the saved window places, the script queue, the current user's
// rows for all tasks, and the system password before it opens. And the About window.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "datadll/dictionary/contact_tables.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/scripting_table.h"
#include "datadll/dictionary/todo_tables.h"
#include "datadll/dictionary/user_tables.h"
#include "program/admin/admin_windows.h"
#include "program/admin/housekeeping_tasks.h"
#include "program/admin/load_settings.h"
#include "program/common/password_validation.h"
#include "program/script_engine/script_queue.h"
#include "runtime/storage/file.h"
#include "runtime/text_functions.h"
#include "tests/program/window_fixture.h"

namespace vx {
namespace {

// One stored task as AddTasks makes it: the two flags become SCH.Disabled and SCH.Completed as 1
// or 0.
struct Task {
  std::int32_t id;
  bool disabled;
  bool completed;
};

// SetUp makes "kim" the current user and clears the lock; TearDown also clears the password, the
// multi-user mode and the script queue, so no test's state carries into the next.
class HousekeepingTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // AddTasks gives every task a row for "kim", so those rows are the current user's.
    GLO_USER = "kim";
    SYSLOCK = 0;
    SystemUnlocked = 0;
  }
  void TearDown() override {
    SYSLOCK = 0;
    SYSPWD = "";
    SystemUnlocked = 0;
    MULTIUSER = 0;
    ScriptQueue.Free();
    WindowTest::TearDown();
  }

  // Each task with two script steps, a row for "kim" and "lee", and a contact link.
  static void AddTasks(const std::vector<Task>& tasks) {
    // The inserts into all four tables below rest on this one Open; none of the tables is opened
    // by itself.
    ASSERT_EQ(RELATE_SCHEDULE->Open(), 0);
    for (const Task& t : tasks) {
      SCH = SCHEDULE_RECORD{};
      SCH.ID = t.id;
      SCH.Description = "Task " + std::to_string(t.id);
      SCH.TaskType = "Run Program";
      // A fixed base day plus the id gives each task its own date: task 1 is one day after the
      // base, which the assign-user test checks.
      SCH.Date = DATE(7, 1, 2026) + t.id;
      SCH.Time = MakeTime(9, 0);
      SCH.Disabled = t.disabled ? 1 : 0;
      SCH.Completed = t.completed ? 1 : 0;
      ASSERT_EQ(ACCESS_SCHEDULE->Insert(), 0);
      // Two script rows per task, so with only task 4 left SCRIPTING holds 2 rows.
      for (std::int32_t seq : {1, 2}) {
        SCR = SCRIPTING_RECORD{};
        SCR.ID = t.id;
        SCR.Sequence = seq;
        SCR.Action = "Set Value";
        ASSERT_EQ(ACCESS_SCRIPTING->Insert(), 0);
      }
      // One row each for "kim" and "lee", copying the task's date and time, so a removal for one
      // user can be told from one for both.
      for (const char* user : {"kim", "lee"}) {
        US = VXUSD_RECORD{};
        US.USER = user;
        US.ID = t.id;
        US.DATE = SCH.Date;
        US.TIME = SCH.Time;
        ASSERT_EQ(ACCESS_VXUSD->Insert(), 0);
      }
      SCD = VXSCD_RECORD{};
      SCD.ID = t.id;
      SCD.CLIENTID = 1;
      ASSERT_EQ(ACCESS_VXSCD->Insert(), 0);
    }
    RELATE_SCHEDULE->Close();
  }

  // The ids of the stored tasks, and whether any row of SCRIPTING, VXUSD or VXSCD refers to a
  // task that is not there.
  static std::set<std::int32_t> TaskIds() {
    std::set<std::int32_t> ids;
    // A set, so the comparisons below ignore order and any repeated id counts once.
    EXPECT_EQ(ACCESS_SCHEDULE->Open(), 0);
    ACCESS_SCHEDULE->Set(SCH_KEYID);
    while (ACCESS_SCHEDULE->TryNext() == 0) ids.insert(SCH.ID);
    ACCESS_SCHEDULE->Close();
    return ids;
  }
  static std::vector<std::string> Orphans() {
    // The ids are read first, because walk reuses the shared record buffers while it reads the
    // other tables.
    const std::set<std::int32_t> ids = TaskIds();
    std::vector<std::string> out;
    // id is bound by reference to the buffer field that TryNext fills, so each test in the loop
    // sees the row just read. With a copy it would keep one stale value.
    const auto walk = [&](FileManager& table, const char* name, const std::int32_t& id) {
      EXPECT_EQ(table.Open(), 0);
      table.Set();
      while (table.TryNext() == 0) {
        if (!ids.count(id)) out.push_back(std::string(name) + " " + std::to_string(id));
      }
      table.Close();
    };
    walk(*ACCESS_SCRIPTING, "SCRIPTING", SCR.ID);
    walk(*ACCESS_VXUSD, "VXUSD", US.ID);
    walk(*ACCESS_VXSCD, "VXSCD", SCD.ID);
    return out;
  }
  // Counts the rows the file holds, without walking them.
  static long Rows(FileManager& table) {
    EXPECT_EQ(table.Open(), 0);
    const long n = static_cast<long>(table.file().Records());
    table.Close();
    return n;
  }

  DriverWindow Open() {
    // Runs Housekeeping on the driver's UI thread and waits for its window.
    ui_.Start([] { Housekeeping(); });
    return ui_.WaitWindow("Housekeeping");
  }
};

TEST_F(HousekeepingTest, RemovingTasksTakesTheirScriptsAndPerUserRowsAndLeavesNoOrphans) {
  // Tasks 1, 3 and 5 are disabled and tasks 2 and 3 completed. Clearing disabled leaves 2 and 4;
  // clearing completed then leaves only 4, with its 2 script rows, 2 user rows and 1 contact row.
  AddTasks(
      {{1, true, false}, {2, false, true}, {3, true, true}, {4, false, false}, {5, true, false}});
  DriverWindow w = Open();

  // No: nothing changes and nothing more is said.
  ui_.AnswerMessage(BUTTON_NO);
  // The answer is set before the press that shows the question. One message in all means the
  // question alone, with no notice after it.
  w.Control("Clear all disabled tasks").Press();
  EXPECT_EQ(TaskIds(), (std::set<std::int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(ui_.Messages().size(), 1u);

  ui_.AnswerMessage(BUTTON_YES);
  w.Control("Clear all disabled tasks").Press();
  SeenRequest done = ui_.WaitMessage(BUTTON_OK);
  EXPECT_EQ(done.caption, "Housekeeping");
  EXPECT_EQ(done.text, "Disabled tasks removed.");
  EXPECT_EQ(TaskIds(), (std::set<std::int32_t>{2, 4}));
  // Orphans is called again only to print the rows when the check fails.
  EXPECT_TRUE(Orphans().empty()) << ::testing::PrintToString(Orphans());

  ui_.AnswerMessage(BUTTON_YES);
  w.Control("Clear all completed tasks").Press();
  EXPECT_EQ(ui_.WaitMessage(BUTTON_OK).text, "Completed tasks removed.");
  w.Control("Close").Press();
  ui_.WaitClosed(w);
  ui_.Finish();

  EXPECT_EQ(TaskIds(), (std::set<std::int32_t>{4}));
  EXPECT_TRUE(Orphans().empty()) << ::testing::PrintToString(Orphans());
  EXPECT_EQ(Rows(*ACCESS_SCRIPTING), 2);
  EXPECT_EQ(Rows(*ACCESS_VXUSD), 2);
  EXPECT_EQ(Rows(*ACCESS_VXSCD), 1);
}

// In multi-user mode the flags are the current user's own: their rows with the flag go, the
// team's tasks and the other users' rows stay, whatever the team's flags say.
TEST_F(HousekeepingTest, InMultiUserModeTheUsersOwnFlagsRemoveTheirOwnRows) {
  // In the team's flags only task 2 is disabled and completed. Below, kim's row for task 1 is
  // marked disabled, kim's row for task 3 completed, and lee's row for task 3 disabled.
  AddTasks({{1, false, false}, {2, true, true}, {3, false, false}});
  ASSERT_EQ(ACCESS_VXUSD->Open(), 0);
  const auto flag = [](const char* user, std::int32_t id, bool disabled, bool completed) {
    US = VXUSD_RECORD{};
    US.USER = user;
    US.ID = id;
    // An ASSERT in this lambda returns from the lambda alone, not from the test.
    ASSERT_EQ(ACCESS_VXUSD->TryFetch(US_KEYID), 0);
    US.DISABLED = disabled ? 1 : 0;
    US.COMPLETED = completed ? 1 : 0;
    ASSERT_EQ(ACCESS_VXUSD->Update(), 0);
  };
  flag("kim", 1, true, false);
  flag("kim", 3, false, true);
  flag("lee", 3, true, false);
  ACCESS_VXUSD->Close();
  const auto rows = [] {
    std::set<std::string> out;
    EXPECT_EQ(ACCESS_VXUSD->Open(), 0);
    ACCESS_VXUSD->Set();
    while (ACCESS_VXUSD->TryNext() == 0) out.insert(CLIP(US.USER.str()) + std::to_string(US.ID));
    ACCESS_VXUSD->Close();
    return out;
  };

  MULTIUSER = 1;
  // The rows say "kim" while the user is "Kim": the expected results count on that match ignoring
  // case.
  GLO_USER = "Kim";
  // Only kim1 has kim's disabled flag, so 1 goes. Lee's disabled row for task 3 stays, and so does
  // kim2, although the team flags task 2. Then only kim3 is completed. All 3 tasks keep their 6
  // script rows.
  HousekeepingResult result = RemoveFlaggedTasks(TaskFlag::Disabled);
  EXPECT_EQ(result.removed, 1);
  EXPECT_EQ(result.failed, 0);
  EXPECT_EQ(rows(), (std::set<std::string>{"kim2", "kim3", "lee1", "lee2", "lee3"}));
  result = RemoveFlaggedTasks(TaskFlag::Completed);
  EXPECT_EQ(result.removed, 1);
  EXPECT_EQ(rows(), (std::set<std::string>{"kim2", "lee1", "lee2", "lee3"}));
  EXPECT_EQ(TaskIds(), (std::set<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(Rows(*ACCESS_SCRIPTING), 6);
}

TEST_F(HousekeepingTest, ARemovalThatFailsIsReportedAndKeepsEveryRowOfItsTask) {
  AddTasks({{1, true, false}, {2, true, false}});
  // The database is marked read-only: it opens read-only and every delete fails.
  ASSERT_EQ(::chmod("VX97.TPS", 0444), 0);
  DriverWindow w = Open();
  ui_.AnswerMessage(BUTTON_YES);
  w.Control("Clear all disabled tasks").Press();
  const SeenRequest box = ui_.WaitMessage(BUTTON_OK);
  EXPECT_EQ(box.caption, "Housekeeping");
  EXPECT_NE(box.text, "Disabled tasks removed.");
  // rfind from position 0 tests that the text starts with the count line.
  EXPECT_EQ(box.text.rfind("2 disabled tasks could not be removed (0 removed).", 0), 0u)
      << box.text;
  w.Close();
  ui_.WaitClosed(w);
  ui_.Finish();
  ::chmod("VX97.TPS", 0644);
  EXPECT_EQ(TaskIds(), (std::set<std::int32_t>{1, 2}));
  EXPECT_EQ(Rows(*ACCESS_SCRIPTING), 4);
  EXPECT_EQ(Rows(*ACCESS_VXUSD), 4);
}

TEST_F(HousekeepingTest, TheToDoListThePlacesAndTheScriptQueueAreEmptied) {
  ASSERT_EQ(ACCESS_TODO->Open(), 0);
  for (const char* item : {"Buy milk", "Call Bob", "Water plants"}) {
    TDO = TODO_RECORD{};
    TDO.ToDo = item;
    ASSERT_EQ(ACCESS_TODO->Insert(), 0);
  }
  ACCESS_TODO->Close();
  // The reset is expected to delete this file from the working directory.
  std::ofstream("POSITION.INI") << "[BrowseHolidays]\nX=10\n";
  // Add appends whatever is in the buffer, so the buffer is set first.
  ScriptQueue.buffer = ScriptQueueEntry{};
  ScriptQueue.Add();

  DriverWindow w = Open();
  ui_.AnswerMessage(BUTTON_YES);
  w.Control("Clear To Do list").Press();
  EXPECT_EQ(ui_.WaitMessage(BUTTON_OK).text, "To Do list removed.");
  EXPECT_EQ(Rows(*ACCESS_TODO), 0);

  ui_.AnswerMessage(BUTTON_YES);
  w.Control("Reset saved window settings").Press();
  EXPECT_EQ(ui_.WaitMessage(BUTTON_OK).text, "All saved window positions have been removed");
  EXPECT_FALSE(std::filesystem::exists("POSITION.INI"));

  ui_.AnswerMessage(BUTTON_YES);
  w.Control("Clear current script queue").Press();
  EXPECT_EQ(ui_.WaitMessage(BUTTON_OK).text, "All active scripts have been removed");
  EXPECT_EQ(ScriptQueue.Records(), 0);
  w.Close();
  ui_.WaitClosed(w);
  ui_.Finish();
}

TEST_F(HousekeepingTest, RescheduleAllTasksAsksForTheMomentAndComesBack) {
  DriverWindow w = Open();
  w.Control("Reschedule All Tasks").Press();
  DriverWindow redate = ui_.WaitWindow("Re-Date Tasks");
  redate.Control("Cancel").Press();
  ui_.WaitClosed(redate);
  // Cancel on the Re-Date window leaves Housekeeping open.
  EXPECT_TRUE(w.Open());
  w.Close();
  ui_.WaitClosed(w);
  ui_.Finish();
}

TEST_F(HousekeepingTest, AssigningTheCurrentUserTwiceAddsOneRowPerDatedTask) {
  AddTasks({{1, false, false}, {2, true, false}});
  ASSERT_EQ(ACCESS_SCHEDULE->Open(), 0);
  SCH = SCHEDULE_RECORD{};
  SCH.ID = 3;
  // Task 3 gets no row, so two passes over three tasks should leave 2 rows for "max", not 4.
  SCH.TaskType = "Hot Key";  // neither date nor time: no row
  ASSERT_EQ(ACCESS_SCHEDULE->Insert(), 0);
  ACCESS_SCHEDULE->Close();
  GLO_USER = "max";

  DriverWindow w = Open();
  for (int pass = 0; pass < 2; ++pass) {
    // The loop waits for the progress window to go, so the second press cannot come during the
    // first pass.
    w.Control("Assign current user to all tasks").Press();
    // The press is taken once the progress window is up; the window is back when it is gone.
    ui_.WaitUntil([&] { return !ui_.HasWindow("Processing Records"); }, "the pass to end");
  }
  w.Close();
  ui_.WaitClosed(w);
  ui_.Finish();

  std::vector<VXUSD_RECORD> rows;
  ASSERT_EQ(ACCESS_VXUSD->Open(), 0);
  ACCESS_VXUSD->Set(US_KEYID);
  while (ACCESS_VXUSD->TryNext() == 0) {
    if (US.USER == "max") rows.push_back(US);
  }
  ACCESS_VXUSD->Close();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].ID, 1);
  // Each new row copies its task's date, time and disabled flag, and has no last run date.
  EXPECT_EQ(rows[0].DATE, DATE(7, 1, 2026) + 1);
  EXPECT_EQ(rows[0].TIME, MakeTime(9, 0));
  EXPECT_EQ(rows[0].DISABLED, 0);
  EXPECT_EQ(rows[1].ID, 2);
  EXPECT_EQ(rows[1].DISABLED, 1);
  EXPECT_EQ(rows[1].LASTRUNDATE, 0);
}

TEST_F(HousekeepingTest, TheLockedSystemAsksForThePasswordFirst) {
  SYSLOCK = 1;
  SYSPWD = "sesame";
  // Two calls on one thread: the first is refused at the prompt and opens nothing; the second is
  // answered with other letters than the stored password and still opens the window.
  ui_.Start([] {
    Housekeeping();
    Housekeeping();
  });
  DriverWindow prompt = ui_.WaitWindow("Password Required");
  prompt.Control("Cancel").Press();
  ui_.WaitClosed(prompt);
  prompt = ui_.WaitWindow("Password Required");
  EXPECT_FALSE(ui_.HasWindow("Housekeeping")) << "refused: not opened";
  prompt.Control("Enter the system password:").Type("Sesame");
  prompt.Control("OK").Press();
  DriverWindow w = ui_.WaitWindow("Housekeeping");
  w.Close();
  ui_.WaitClosed(w);
  ui_.Finish();
}

TEST_F(HousekeepingTest, AboutShowsTheProductVersionAndBuild) {
  PRODUCTNAME = "Varnodex 2000";
  VERSIONNUMBER = "3.1";
  ui_.Start([] { About(); });
  DriverWindow w = ui_.WaitWindow("About");
  // The product name and "Version " plus the number each show as a plain string control.
  EXPECT_EQ(w.Control("Varnodex 2000").Kind(), ControlType::String);
  EXPECT_EQ(w.Control("Version 3.1").Kind(), ControlType::String);
  w.Control("Close").Press();
  ui_.WaitClosed(w);
  ui_.Finish();
}

}  // namespace
}  // namespace vx
