// The built VX program on a real X display with a database it cannot use (garbage, cut off, a
// folder in its place, another program's database): one box says so, and once it is answered
// the program ends with its own exit code, never by a signal, whatever the GUI thread is doing;
// the file is left as it was. The end of the session (SIGTERM) during a box of the start ends
// the program cleanly too, and a data folder that takes no files is said once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "datadll/dictionary/schedule_table.h"
#include "datadll/dictionary/table_managers.h"
#include "datadll/dictionary/vx_files.h"
#include "framework/file_manager.h"
#include "platform/x11_fake_keys.h"
#include "program/shell/named_data_folder.h"
#include "program/shell/start_up_database.h"
#include "runtime/dates.h"
#include "support/temp_folder.h"
#include "tests/desktop/due_message_task.h"
#include "tests/desktop/x_box_tally.h"
#include "tests/desktop/x_windows.h"
#include "tests/support/damaged_files.h"

namespace vx {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kFrame = "Varnodex 2000";

class UnusableDatabaseTest : public test::TempFolderTest {
 protected:
  void SetUp() override {
    test::TempFolderTest::SetUp();
    test::CloseDataFiles();
    if (!test::XDisplayAvailable()) GTEST_SKIP() << "no X display";
    program_ = test::BuiltProgram();
    if (!fs::exists(program_)) GTEST_SKIP() << "VX is not built beside the tests";
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
    if (pid_ != 0) {
      int status = 0;
      test::EndWithin(pid_, 5s, status);
    }
    EXPECT_EQ(test::EndProcessesIn(root()), 0) << "a process VX started was left running";
    test::TempFolderTest::TearDown();
  }

  // Starts VX in the current folder with its standard error kept in "stderr.txt".
  void Start() {
    fs::remove("stderr.txt");
    pid_ = test::StartWithoutSessionBus("/bin/sh",
                                        {"-c", "exec '" + program_.string() + "' 2>stderr.txt"});
    ASSERT_NE(pid_, 0);
  }

  // Answers the box titled `caption` with Enter (its default button) until the program ends;
  // answers whether it ended within the time, with its wait status in status_.
  bool AnswerAndWaitForTheEnd(const char* caption) {
    for (auto until = std::chrono::steady_clock::now() + 30s;
         std::chrono::steady_clock::now() < until;) {
      if (waitpid(pid_, &status_, WNOHANG) == pid_) {
        pid_ = 0;
        return true;
      }
      if (test::FocusWindowTitled(display_, caption)) {
        std::this_thread::sleep_for(200ms);
        platform::FakeKeyChord(0, 0x0D);  // Enter
      }
      std::this_thread::sleep_for(300ms);
    }
    return false;
  }

  // No box but the one expected, and never the frame: the program stops before any table.
  void ExpectOnlyTheBox(const char* caption) const {
    for (const char* other : {"File Access Error", "Disk Error", "File Creation Error", kFrame}) {
      EXPECT_FALSE(test::Shown(display_, other)) << other << " shown beside " << caption;
    }
  }

  fs::path program_;
  Display* display_ = nullptr;
  pid_t pid_ = 0;
  int status_ = 0;
};

// A table of ours with enough records to fill many pages, closed.
void MakeDatabase() {
  test::RunSql("VX97.TPS",
               "PRAGMA application_id=" + std::to_string(storage::kDataFileApplicationId) +
                   "; CREATE TABLE s(ID INTEGER, Description TEXT); CREATE INDEX \"s!KeyID\" ON "
                   "s(ID); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                   "i < 3000) INSERT INTO s SELECT i, printf('task %05d', i) FROM n");
}

TEST_F(UnusableDatabaseTest, OneBoxThenAnEndWithTheProgramsOwnCodeNeverASignal) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* caption;
  };
  const std::vector<Case> cases = {
      {"garbage", [] { std::ofstream("VX97.TPS", std::ios::binary) << std::string(40000, '\x3c'); },
       "Database Unreadable"},
      {"a file cut off",
       [] {
         MakeDatabase();
         fs::resize_file("VX97.TPS", fs::file_size("VX97.TPS") / 2 + 77);
       },
       "Database Damaged"},
      {"a folder in its place", [] { fs::create_directory("VX97.TPS"); }, "Database Unreadable"},
      {"another program's database",
       [] {
         test::RunSql("VX97.TPS", "CREATE TABLE notes(x); INSERT INTO notes VALUES('theirs')");
       },
       "Not a Varnodex Database"},
  };
  for (const Case& c : cases) {
    // Each case more than once: the crash this guards against came in most runs, not all.
    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
      fs::remove_all("VX97.TPS");
      c.make();
      const std::string before = fs::is_regular_file("VX97.TPS") ? test::FileBytes("VX97.TPS") : "";
      Start();
      ASSERT_TRUE(test::WaitUntil([&] { return test::Shown(display_, c.caption); }, 30s))
          << "the box appears";
      ExpectOnlyTheBox(c.caption);
      ASSERT_TRUE(AnswerAndWaitForTheEnd(c.caption)) << "VX ended after its box was answered";
      ASSERT_TRUE(WIFEXITED(status_))
          << "ended by signal " << (WIFSIGNALED(status_) ? WTERMSIG(status_) : 0) << "\n"
          << Read("stderr.txt");
      EXPECT_EQ(WEXITSTATUS(status_), kExitDatabaseUnusable) << Read("stderr.txt");
      const std::string errors = Read("stderr.txt");
      EXPECT_NE(
          errors.find("Cannot use the database " + (fs::current_path() / "VX97.TPS").string()),
          std::string::npos)
          << errors;
      EXPECT_EQ(errors.find("QObject::"), std::string::npos) << errors;
      EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
      if (fs::is_regular_file("VX97.TPS")) {
        EXPECT_EQ(test::FileBytes("VX97.TPS"), before);
      }
      EXPECT_FALSE(fs::exists("VX97.TPS-wal"));
    }
  }
}

// SIGTERM while a question of the start is open (the data folder named in PATHS.INI is gone,
// then the damaged database's box): the question takes its default and the program ends
// without being killed by the signal, having started nothing.
TEST_F(UnusableDatabaseTest, TheEndOfTheSessionDuringAStartUpBoxEndsTheProgramCleanly) {
  Write("PATHS.INI", "[PATH]\nDATA=" + (root() / "unmounted").string() + "\n");
  Start();
  ASSERT_TRUE(test::WaitUntil([&] { return test::Shown(display_, "Data Folder Missing"); }, 30s));
  ASSERT_TRUE(test::EndWithin(pid_, 30s, status_)) << "VX did not end after SIGTERM";
  pid_ = 0;
  ASSERT_TRUE(WIFEXITED(status_)) << "ended by signal "
                                  << (WIFSIGNALED(status_) ? WTERMSIG(status_) : 0);
  EXPECT_EQ(WEXITSTATUS(status_), 0) << Read("stderr.txt");
  EXPECT_FALSE(fs::exists("VX97.TPS")) << "no database is made once the session has ended";

  fs::remove("PATHS.INI");
  MakeDatabase();
  fs::resize_file("VX97.TPS", fs::file_size("VX97.TPS") - 3000);
  Start();
  ASSERT_TRUE(test::WaitUntil([&] { return test::Shown(display_, "Database Damaged"); }, 30s));
  ASSERT_TRUE(test::EndWithin(pid_, 30s, status_)) << "VX did not end after SIGTERM";
  pid_ = 0;
  ASSERT_TRUE(WIFEXITED(status_)) << "ended by signal "
                                  << (WIFSIGNALED(status_) ? WTERMSIG(status_) : 0);
  EXPECT_EQ(WEXITSTATUS(status_), kExitDatabaseUnusable) << Read("stderr.txt");
}

// A data folder VX cannot make its database in (/proc named in PATHS.INI or on the command line,
// and, for a user other than root, a folder closed to them): one box names the folder and what to
// do, and the program ends with its own exit code; no box follows for each file it could not make.
TEST_F(UnusableDatabaseTest, ADataFolderThatTakesNoFilesIsNamedInOneBoxThenTheProgramEnds) {
  struct Case {
    const char* what;
    std::vector<std::string> words;  // the command line
    bool paths_ini;                  // PATHS.INI names /proc
    int questions;                   // folder questions asked before the box
  };
  std::vector<Case> cases = {
      {"PATHS.INI naming /proc, the folder question cancelled", {}, true, 1},
      {"Data=/proc", {"Data=/proc"}, false, 0},
  };
  const fs::path closed = root() / "closed";
  fs::create_directory(closed);
  ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
  // Root may write where the folder's mode forbids it.
  if (::geteuid() != 0)
    cases.push_back({"a folder closed to the user", {"Data=" + closed.string()}, false, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("PATHS.INI");
    if (c.paths_ini) Write("PATHS.INI", "[PATH]\nDATA=/proc\n");
    pid_ = test::StartWithoutSessionBus(program_.string(), c.words);
    ASSERT_NE(pid_, 0);
    test::BoxTally boxes(display_, pid_, {"VX"});
    ASSERT_TRUE(boxes.Watch(60s)) << "VX ended once its box was answered; seen:\n" << boxes.Seen();
    pid_ = 0;
    EXPECT_EQ(boxes.Count("Data Folder Not Usable"), 1) << boxes.Seen();
    EXPECT_EQ(boxes.Count("Select data directory"), c.questions) << boxes.Seen();
    int shown = 0;
    for (const auto& [title, count] : boxes.Counts()) shown += count;
    EXPECT_EQ(shown, 1 + c.questions) << "one box, nothing after it:\n" << boxes.Seen();
    ASSERT_TRUE(WIFEXITED(boxes.status())) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(boxes.status()), kExitDataFolderUnusable);
    EXPECT_FALSE(fs::exists("VX97.TPS"));
  }
  ASSERT_EQ(::chmod(closed.c_str(), 0755), 0);
  EXPECT_TRUE(fs::is_empty(closed));
}

// The task table's date key swapped on disk with its warning key: the tick cannot store a run
// nor trust what the key reads. One box says the database is damaged and offers the
// maintenance program; no box follows for each record the phases could not write, and no task
// runs.
TEST_F(UnusableDatabaseTest, ASwappedTaskKeyIsToldInOneBoxNotABoxPerWrite) {
  test::StoreSettings({{"UseVXMsg", "0"}});
  VX_Files_Load();
  ASSERT_EQ(ACCESS_SCHEDULE->Open(), 0);
  for (std::int32_t id = 1; id <= 20; ++id) {
    SCH = SCHEDULE_RECORD{};
    SCH.ID = id;
    SCH.TaskType = "Run Program";
    SCH.ScheduleType = "Once";
    SCH.Description = "Task " + std::to_string(id);
    SCH.Command = "touch ran-" + std::to_string(id);
    // The first ones due now, the rest tomorrow.
    SCH.Date = id <= 3 ? TODAY() : TODAY() + 1;
    SCH.Time = id <= 3 ? CLOCK() : CLOCK();
    ASSERT_EQ(ACCESS_SCHEDULE->Insert(), 0);
  }
  test::CloseDataFiles();
  VX_Files_Unload();
  ASSERT_TRUE(test::SwapIndexPages("VX97.TPS", "s!KeyDateEnabled", "s!KeyAdvanced"));

  Start();
  test::BoxTally boxes(display_, pid_, {kFrame, "VX", "Scheduled Tasks"});
  EXPECT_FALSE(boxes.Watch(25s)) << "VX runs on\n" << Read("stderr.txt");
  EXPECT_EQ(boxes.Count("Database Damaged"), 1) << boxes.Seen();
  EXPECT_EQ(boxes.Counts().size(), 1u) << "no other box:\n" << boxes.Seen();
  for (std::int32_t id = 1; id <= 3; ++id)
    EXPECT_FALSE(fs::exists("ran-" + std::to_string(id))) << "a run that cannot be stored starts";
}

}  // namespace
}  // namespace vx
