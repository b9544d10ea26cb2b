// The fourth phase of the tick: the clock-jump warning with its backup, and the exit codes of
// started programs in the event log, with fakes and with real programs.
#include "program/due_tasks/check_clock_and_exit_codes.h"

#include <chrono>

#include "program/due_tasks/run_task_program.h"
#include "tests/program/task_road_fixture.h"
#include "tests/support/our_output.h"

namespace vx {
namespace {

using Strings = std::vector<std::string>;

// Runs on the fake processes, messages and log of TaskRoadTest; LogRealExitCodes swaps in the real
// launcher for the tests that start actual programs.
class CheckClockTest : public test::TaskRoadTest {
 protected:
  // Real programs are started, and their exit codes logged.
  void LogRealExitCodes() {
    services.processes = &real;
    // Today as the last check date means the clock check finds no jump, so only the exit codes
    // show up in the log.
    GLO_LASTCHECKDATE = kDay;
    GLO_USELOG = 1;
    GLO_LOGEXITCODES = 1;
  }

  // A member, so handles from the real launcher stay valid for the whole test.
  platform::SystemProcessLauncher real;
};

TEST_F(CheckClockTest, ForwardJumpOfMoreThanThreeDaysWarnsOnceAndStartsTheBackup) {
  // Only a last date more than three days back warns: kDay-4 warns, exactly kDay-3 does not; a
  // later date (the clock set back) and 0 (no date seen yet) never warn.
  const struct {
    std::int32_t last;
    bool warns;
  } cases[] = {
      {kDay - 4, true}, {kDay - 3, false}, {kDay - 1, false}, {kDay + 10, false}, {0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    messages.shown.clear();
    processes.requests.clear();
    GLO_LASTCHECKDATE = c.last;
    CheckClockAndExitCodes();
    // Each case stores today as the last check date, which is why the second call below finds no
    // jump.
    EXPECT_EQ(GLO_LASTCHECKDATE, kDay);
    EXPECT_EQ(messages.shown.size(), c.warns ? 1u : 0u);
    EXPECT_EQ(processes.requests.size(), c.warns ? 1u : 0u);
    if (c.warns) {
      EXPECT_EQ(messages.shown[0].caption, "Warning");
      // Carriage returns break the lines, as the warning has always been written.
      EXPECT_EQ(messages.shown[0].text.rfind("Warning!\r\rYou have set the system date forward "
                                             "more than 3 days.\r\rTasks scheduled prior to ",
                                             0),
                0u)
          << messages.shown[0].text;
      // The backup is started as the backup program with the data file name as its argument.
      EXPECT_EQ(processes.requests[0].argv, (Strings{"/opt/vx/bin/vx-backup", "VX97.TPS"}));
    }
    CheckClockAndExitCodes();  // the same day again: nothing more
    EXPECT_EQ(messages.shown.size(), c.warns ? 1u : 0u);
  }
}

TEST_F(CheckClockTest, EndedProgramsAreLoggedLastFirstAndRunningOnesKept) {
  GLO_LASTCHECKDATE = kDay;
  GLO_USELOG = 1;
  GLO_LOGEXITCODES = 1;
  // The middle value is the exit code that gets logged ("Code 4 for first"); "second" is the one
  // left in the queue, so its true marks it as still running.
  processes.SetOutcome("first", {0, 4, false});
  processes.SetOutcome("second", {0, 0, true});
  processes.SetOutcome("third", {0, 1, false});
  for (const char* program : {"first", "second", "third"})
    RunTaskProgram(DueTaskProgram(0, program, ""));
  // Clears the lines written while starting, so only the exit lines are compared.
  log.clear();

  CheckClockAndExitCodes();
  // The queue is walked from its newest entry: "third" is logged before "first".
  EXPECT_EQ(log, (Strings{"Program Exit: Code 1 for third", "Program Exit: Code 4 for first"}));
  ASSERT_EQ(ExitCodeQueue.Records(), 1);
  EXPECT_EQ(ExitCodeQueue[1].ProgramName, "second");

  // The exit code is now 7, but with exit codes not logged the check leaves the queue alone, so
  // "second" stays until logging is back on.
  processes.Finish(ExitCodeQueue[1].ProcessHandle, 7);
  GLO_LOGEXITCODES = 0;
  CheckClockAndExitCodes();  // not logging exit codes: nothing is looked at
  EXPECT_EQ(ExitCodeQueue.Records(), 1);
  GLO_LOGEXITCODES = 1;
  CheckClockAndExitCodes();
  EXPECT_EQ(log.back(), "Program Exit: Code 7 for second");
  EXPECT_EQ(ExitCodeQueue.Records(), 0);
}

TEST_F(CheckClockTest, RealProgramsExitCodeIsLogged) {
  LogRealExitCodes();
  // Wait makes sure the shell has ended; an unfinished program would stay in the queue instead of
  // being logged.
  ASSERT_TRUE(RunTaskProgram(DueTaskProgram(0, "sh -c \"exit 3\"", "/")));
  ASSERT_EQ(ExitCodeQueue.Records(), 1);
  ASSERT_TRUE(real.Wait(ExitCodeQueue[1].ProcessHandle, std::chrono::seconds(10)));
  log.clear();
  CheckClockAndExitCodes();
  EXPECT_EQ(log, Strings{"Program Exit: Code 3 for sh -c \"exit 3\""});
  EXPECT_EQ(ExitCodeQueue.Records(), 0);
}

TEST_F(CheckClockTest, RealProgramHandedToTheCallerIsLoggedAfterTheCallerLetsGo) {
  LogRealExitCodes();
  platform::ProcessHandle handle = 0;
  TaskProgramRequest request = DueTaskProgram(0, "sh -c \"exit 3\"", "/");
  // With handle_out the caller gets a handle of its own, and the queue keeps a separate one, so
  // each side can release its handle on its own.
  request.handle_out = &handle;
  ASSERT_TRUE(RunTaskProgram(request));
  ASSERT_NE(handle, 0);
  ASSERT_EQ(ExitCodeQueue.Records(), 1);
  const platform::ProcessHandle logged = ExitCodeQueue[1].ProcessHandle;
  EXPECT_NE(logged, handle);

  ASSERT_TRUE(real.Wait(handle, std::chrono::seconds(10)));
  EXPECT_EQ(real.ExitCode(handle), 3);
  // Releasing the caller's handle leaves the queue's handle, which the check still uses to read
  // the exit code.
  real.Release(handle);
  log.clear();
  CheckClockAndExitCodes();
  EXPECT_EQ(log, Strings{"Program Exit: Code 3 for sh -c \"exit 3\""});
  EXPECT_EQ(ExitCodeQueue.Records(), 0);
  // After logging, the queue's handle is released as well, so the launcher no longer knows an exit
  // code for it.
  EXPECT_EQ(real.ExitCode(logged), std::nullopt);  // the log let go of its handle too
}

TEST_F(CheckClockTest, RealStartInAMissingFolderIsReportedWithTheFolderAndTheReason) {
  services.processes = &real;
  EXPECT_FALSE(RunTaskProgram(DueTaskProgram(0, "true", "/no/such/folder")));
  const char* folder_is_a_file = "/etc/hostname";
  EXPECT_FALSE(RunTaskProgram(DueTaskProgram(0, "true", folder_is_a_file)));
  // Both failed starts give error code 3, and the text names the folder and why it cannot be used.
  EXPECT_EQ(messages.Texts(), (Strings{"Error Code 3: Could not start true.\n\nThe start folder "
                                       "/no/such/folder does not exist.",
                                       "Error Code 3: Could not start true.\n\nThe start folder "
                                       "/etc/hostname is a file, not a folder."}));
}

// A started program writes into output of its own: nothing reaches this program's standard
// output or error, and its last line of standard error is logged with its exit code.
TEST_F(CheckClockTest, RealProgramsOutputIsItsOwnAndItsLastErrorLineIsLoggedWithItsCode) {
  const struct {
    const char* what;
    bool log_codes;
    std::string command;
    std::string logged;  // the exit-code line; empty: none
  } cases[] = {
      {"logged with its last words", true,
       "sh -c \"echo hi; yes noise | head -n 99999 >&2; echo 'disk full' >&2; exit 3\"",
       "Program Exit: Code 3 for sh -c \"echo hi; yes noise | head -n 99999 >&2; echo 'disk "
       "full' >&2; exit 3\": disk full"},
      {"logged without words", true, "sh -c \"echo done; exit 0\"",
       "Program Exit: Code 0 for sh -c \"echo done; exit 0\""},
      {"not logged", false, "sh -c \"echo out; echo error >&2\"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogRealExitCodes();
    GLO_LOGEXITCODES = c.log_codes ? 1 : 0;
    platform::ProcessHandle handle = 0;
    TaskProgramRequest request = DueTaskProgram(0, c.command, "/");
    request.handle_out = &handle;
    // Catches this process's own standard output and error; Release returns what reached it, and 0
    // means the program wrote nothing there.
    test::OurOutputCaught ours;
    const bool started = RunTaskProgram(request);
    // The first case writes 99999 noise lines to standard error before "disk full", yet only that
    // final line is appended to the logged exit line.
    const bool ended = started && real.Wait(handle, std::chrono::seconds(30));
    EXPECT_EQ(ours.Release(), 0) << "the program wrote into our output";
    ASSERT_TRUE(ended);
    real.Release(handle);
    log.clear();
    CheckClockAndExitCodes();
    EXPECT_EQ(log, c.logged.empty() ? Strings{} : Strings{c.logged});
    // With exit codes not logged, the check leaves its entry queued, so the queue is emptied to
    // keep that entry out of the next case.
    ExitCodeQueue.Free();
  }
}

}  // namespace
}  // namespace vx
