// The task launcher: how a command is read and started, what is kept of the start, and the
// task's script queued behind it.
#include "program/due_tasks/run_task_program.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "runtime/events.h"
#include "runtime/threads.h"
#include "runtime/window/window.h"
#include "tests/fakes/fake_desktop_windows.h"
#include "tests/program/task_road_fixture.h"
#include "tests/support/temp_folder.h"

namespace vx {
namespace {

using Strings = std::vector<std::string>;
using test::Step;

class RunTaskProgramTest : public test::TaskRoadTest {
 protected:
  void Missing(const std::string& program) { processes.SetOutcome(program, {ENOENT, 0, false}); }
};

TEST_F(RunTaskProgramTest, ProgramPathWithBlanksIsFoundFromTheEnd) {
  Missing("/opt/my");
  Missing("/opt/my tools/run -x");
  ASSERT_TRUE(RunTaskProgram(DueTaskProgram(0, "/opt/my tools/run -x \"a b\"", "/srv/work")));
  // The whole command holds quotes, so it is no file name: three readings are tried.
  ASSERT_EQ(processes.requests.size(), 3u);
  const platform::ProcessRequest& started = processes.requests.back();
  EXPECT_EQ(started.argv, (Strings{"/opt/my tools/run", "-x", "a b"}));
  EXPECT_EQ(started.folder, "/srv/work");
  EXPECT_EQ(started.show, platform::ShowMode::Normal);
  EXPECT_TRUE(shell.requests.empty());
  EXPECT_EQ(log, Strings{"Run Program: /opt/my tools/run -x \"a b\""});
  EXPECT_EQ(ACTIVEQUEUE.buffer.PRGNAME, "/opt/my tools/run -x \"a b\"");
  EXPECT_EQ(processes.released.size(), 1u);  // nobody waits for it: let go, still reaped
}

TEST_F(RunTaskProgramTest, QuotedProgramIsSplitAtTheClosingQuote) {
  Missing("\"/opt/my tools/run\" now");
  RunTaskProgram(DueTaskProgram(0, "\"/opt/my tools/run\" now", ""));
  EXPECT_EQ(processes.requests.back().argv, (Strings{"/opt/my tools/run", "now"}));
}

TEST_F(RunTaskProgramTest, DocumentsAndLinksGoToTheOpener) {
  processes.SetOutcome("/home/me/notes one.txt", {EACCES, 0, false});
  shell.result = platform::SHELL_OPENED;
  EXPECT_TRUE(RunTaskProgram(DueTaskProgram(0, "/home/me/notes one.txt", "/home/me")));
  ASSERT_EQ(shell.requests.size(), 1u);
  EXPECT_EQ(shell.requests[0].target, "/home/me/notes one.txt");
  EXPECT_EQ(shell.requests[0].verb, "open");
  EXPECT_EQ(shell.requests[0].folder, "/home/me");
  EXPECT_EQ(ACTIVEQUEUE.buffer.PRGHANDLE, static_cast<std::uint32_t>(platform::SHELL_OPENED));

  processes.requests.clear();
  for (const char* link : {"https://example.org/a b", "mailto:anna@example.org"}) {
    EXPECT_TRUE(RunTaskProgram(DueTaskProgram(0, link, "")));
    EXPECT_EQ(shell.requests.back().target, link);
  }
  EXPECT_TRUE(processes.requests.empty());  // a link is never taken for a program
}

TEST_F(RunTaskProgramTest, VerbIsLowerCasedAndCutToFourLettersUnlessIgnored) {
  processes.SetOutcome("a.txt", {EACCES, 0, false});
  TaskProgramRequest request = DueTaskProgram(0, "a.txt", "");
  request.verb = "PRINTTO";
  RunTaskProgram(request);
  request.ignore_verb = false;
  RunTaskProgram(request);
  EXPECT_EQ(shell.requests[0].verb, "open");
  EXPECT_EQ(shell.requests[1].verb, "prin");
}

TEST_F(RunTaskProgramTest, HelperProgramsStartFromTheHelperFolder) {
  Missing("VXMsg.EXE ID=12");  // no file of that whole name
  Missing("kvbback.exe VX97.TPS");
  RunTaskProgram(DueTaskProgram(0, "VXMsg.EXE ID=12", ""));
  RunTaskProgram(DueTaskProgram(0, "kvbback.exe VX97.TPS", ""));
  EXPECT_EQ(processes.requests[1].argv, (Strings{"/opt/vx/bin/vx-msg", "ID=12"}));
  EXPECT_EQ(processes.requests[3].argv, (Strings{"/opt/vx/bin/vx-backup", "VX97.TPS"}));
}

TEST_F(RunTaskProgramTest, CommandThatCannotStartIsReportedAndItsScriptNotQueued) {
  steps.Put(Step("Send Keys", [](auto& s) { s.ID = 5; }));
  Missing("nosuchprogram");
  EXPECT_FALSE(RunTaskProgram(DueTaskProgram(5, "nosuchprogram", "")));
  // Without a folder of its own the command starts in the current one, which the box names.
  const std::string not_found =
      "No program named nosuchprogram is in the folders of the search path (PATH), and no file "
      "of that name in the start folder.";
  EXPECT_EQ(messages.Texts(),
            Strings{"Error Code 2: Could not start nosuchprogram.\n\n" + not_found +
                    "\n\nStart folder: " + std::filesystem::current_path().string()});
  EXPECT_EQ(log, (Strings{"Run Program: nosuchprogram", "Program Not Started: " + not_found}));
  // A program with arguments is never handed to the opener: the reason is the start's own.
  messages.shown.clear();
  Missing("nosuchprogram -x");
  Missing("/srv/locked -x");
  processes.SetOutcome("/srv/locked", {EACCES, 0, false});
  EXPECT_FALSE(RunTaskProgram(DueTaskProgram(0, "nosuchprogram -x", "/srv")));
  EXPECT_FALSE(RunTaskProgram(DueTaskProgram(0, "/srv/locked -x", "/srv")));
  EXPECT_EQ(messages.Texts(),
            (Strings{"Error Code 2: Could not start nosuchprogram -x.\n\nNo program named "
                     "nosuchprogram is in the folders of the search path (PATH).\n\nStart "
                     "folder: /srv",
                     "Error Code 5: Could not start /srv/locked -x.\n\n/srv/locked may not be "
                     "run (permission denied).\n\nStart folder: /srv"}));
  EXPECT_EQ(ScriptQueue.Records(), 0);
  EXPECT_EQ(ADDINGSCRIPTING, 0);
}

// A start that fails is told in a box shown aside, and in the event log every time; while the
// box of a task and command is open, the same failure again shows no second box.
TEST_F(RunTaskProgramTest, AFailedStartIsToldAsideOncePerTaskAndCommandWhileItsBoxIsOpen) {
  Missing("gone");
  Missing("also-gone");
  const auto failures = [&] {
    return std::count_if(log.begin(), log.end(), [](const std::string& line) {
      return line.starts_with("Program Not Started: ");
    });
  };
  for (int minute = 0; minute < 3; ++minute)
    EXPECT_FALSE(RunTaskProgram(DueTaskProgram(5, "gone", "")));
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(failures(), 3);
  RunTaskProgram(DueTaskProgram(6, "gone", ""));       // another task
  RunTaskProgram(DueTaskProgram(5, "also-gone", ""));  // another cause
  EXPECT_EQ(messages.shown.size(), 3u);
  RunTaskProgram(DueTaskProgram(6, "gone", ""));
  EXPECT_EQ(messages.shown.size(), 3u);
  CloseNotices();  // read and answered: the next failure shows its box again
  RunTaskProgram(DueTaskProgram(5, "gone", ""));
  EXPECT_EQ(messages.shown.size(), 4u);
  EXPECT_EQ(failures(), 7);
}

// What the box says is wrong, with which file, started for real.
TEST_F(RunTaskProgramTest, AFailedStartSaysWhatIsWrongWithWhichFile) {
  platform::SystemProcessLauncher real;
  services.processes = &real;
  test::TempFolder folder("vx_start_failure");
  const std::string dir = folder.path().string();
  std::filesystem::create_directory(folder / "tools");
  const auto write = [&](const char* name, const char* text) {
    std::ofstream(folder / name) << text;
    std::filesystem::permissions(
        folder / name, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  };
  write("backup.sh", "#!/bin/sh\necho backing up\n");
  write("notes.txt", "a document\n");
  const std::string no_opener =
      ": the desktop's opener (xdg-open, from xdg-utils) is missing, or no application is set "
      "up for it.";
  const struct {
    const char* what;
    std::string command;
    std::string folder;
    int opener;        // what the desktop's opener answers
    std::string said;  // the box; empty: it started
    bool opened;       // the opener was asked
  } cases[] = {
      {"a missing program", dir + "/gone", dir, platform::SHELL_FILE_NOT_FOUND,
       "Error Code 2: Could not start " + dir + "/gone.\n\n" + dir +
           "/gone does not exist.\n\nStart folder: " + dir,
       true},
      {"a folder with an argument", dir + "/tools -x", dir, platform::SHELL_FILE_NOT_FOUND,
       "Error Code 5: Could not start " + dir + "/tools -x.\n\n" + dir +
           "/tools is a folder, not a program.\n\nStart folder: " + dir,
       true},
      {"a folder nothing opens", dir + "/tools", "", platform::SHELL_NO_ASSOCIATION,
       "Error Code 31: Could not start " + dir + "/tools.\n\n" + dir +
           "/tools is a folder, not a program. No application on this desktop opens " + dir +
           "/tools either" + no_opener +
           "\n\nStart folder: " + std::filesystem::current_path().string(),
       true},
      {"a script without its execute permission", dir + "/backup.sh", "", platform::SHELL_OPENED,
       "Error Code 5: Could not start " + dir + "/backup.sh.\n\n" + dir +
           "/backup.sh is not executable: its execute permission is not set.\n\nStart "
           "folder: " +
           std::filesystem::current_path().string(),
       false},
      {"a document is opened", "notes.txt", dir, platform::SHELL_OPENED, "", true},
      {"a missing start folder", "true", dir + "/nowhere", platform::SHELL_OPENED,
       "Error Code 3: Could not start true.\n\nThe start folder " + dir +
           "/nowhere does not exist.",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.shown.clear();
    shell.requests.clear();
    shell.result = c.opener;
    EXPECT_EQ(RunTaskProgram(DueTaskProgram(0, c.command, c.folder)), c.said.empty());
    EXPECT_EQ(messages.Texts(), c.said.empty() ? Strings{} : Strings{c.said});
    EXPECT_EQ(!shell.requests.empty(), c.opened);
  }
}

TEST_F(RunTaskProgramTest, NotApplicableStartsNothingAndQueuesTheScript) {
  steps.Put(Step("Send Keys", [](auto& s) {
    s.ID = 5;
    s.Sequence = 1;
  }));
  steps.Put(Step("Wait", [](auto& s) {
    s.ID = 5;
    s.Sequence = 2;
    s.SecondsToWait = 2;
  }));
  TaskProgramRequest request = DueTaskProgram(5, "n/a", "");
  EXPECT_TRUE(RunTaskProgram(request));
  EXPECT_TRUE(processes.requests.empty());
  EXPECT_TRUE(shell.requests.empty());
  EXPECT_EQ(ScriptQueue.Records(), 3);
  EXPECT_EQ(ScriptQueue[3].SCR.Action, "**End**");
}

TEST_F(RunTaskProgramTest, StartedProgramsAreKeptForTheExitCodeLogOrTheCaller) {
  GLO_USELOG = 1;
  GLO_LOGEXITCODES = 1;
  const std::string long_command = "run " + std::string(100, 'x');
  RunTaskProgram(DueTaskProgram(0, long_command, ""));
  ASSERT_EQ(ExitCodeQueue.Records(), 1);
  EXPECT_EQ(ExitCodeQueue[1].ProgramName, long_command.substr(0, 80));
  EXPECT_NE(ExitCodeQueue[1].ProcessHandle, 0);
  EXPECT_TRUE(processes.released.empty());

  platform::ProcessHandle handle = 0;
  TaskProgramRequest waited = DueTaskProgram(0, "run now", "");
  waited.handle_out = &handle;
  waited.force_normal = false;
  waited.show_mode = 2;
  waited.default_priority = false;
  waited.priority = 1;
  RunTaskProgram(waited);
  EXPECT_NE(handle, 0);
  // The caller holds one handle and the log another of the same program.
  ASSERT_EQ(ExitCodeQueue.Records(), 2);
  EXPECT_EQ(ExitCodeQueue[2].ProgramName, "run now");
  EXPECT_NE(ExitCodeQueue[2].ProcessHandle, handle);
  EXPECT_EQ(processes.ProcessId(ExitCodeQueue[2].ProcessHandle), processes.ProcessId(handle));
  EXPECT_TRUE(processes.released.empty());
  EXPECT_EQ(processes.requests.back().show, platform::ShowMode::Minimised);
  EXPECT_EQ(processes.requests.back().priority, platform::ProcessPriority::Idle);
}

TEST_F(RunTaskProgramTest, LongCommandIsStartedWhole) {
  const std::string long_command = "run " + std::string(400, 'x');
  Missing(long_command);
  RunTaskProgram(DueTaskProgram(0, long_command, ""));
  EXPECT_EQ(processes.requests.back().argv.back(), std::string(400, 'x'));
}

TEST_F(RunTaskProgramTest, ChainedProgramStartsAndClosesTheProgram) {
  steps.Put(Step("Send Keys", [](auto& s) { s.ID = 5; }));
  Missing("vxchain next");
  RunTaskProgram(DueTaskProgram(5, "vxchain next", ""));
  EXPECT_EQ(Programs(), (Strings{"vxchain next", "vxchain"}));
  EXPECT_EQ(close_requests, 1);
  EXPECT_EQ(ScriptQueue.Records(), 0);
}

// A program started minimised or maximised has the mode applied to its window by the window-mode
// watch; when its window does not appear, or nobody can apply the mode, the event log says so.
TEST_F(RunTaskProgramTest, AWindowModeThatCannotBeAppliedIsLogged) {
  std::mutex mutex;
  std::condition_variable logged;
  std::vector<std::string> lines;
  ScopedProgramServices recorded(&ProgramServices::task_log,
                                 [&](std::string_view text, std::string_view label) {
                                   std::lock_guard lock(mutex);
                                   lines.push_back(std::string(label) + ": " + std::string(text));
                                   logged.notify_all();
                                 });
  const struct {
    std::int32_t mode;
    bool window;  // the program's window is listed (on a desktop without a window manager)
    const char* line;
  } cases[] = {
      {3, false,
       "Run Program: No window of editor appeared in time: its window mode is not applied"},
      {7, true, "Run Program: No window manager applies the window mode of editor"},
      {1, true, nullptr},  // a normal start watches nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const long pid = 10000 + static_cast<long>(processes.requests.size()) + 1;  // the next start's
    platform::WindowModeWatch watch(
        [&] {
          auto desktop = std::make_unique<test::FakeDesktopWindows>();
          if (c.window) {
            desktop->Add(42, "Editor");
            desktop->pids[42] = pid;
          }
          return desktop;
        },
        std::chrono::milliseconds(0));
    services.window_modes = &watch;
    {
      std::lock_guard lock(mutex);
      lines.clear();
    }
    TaskProgramRequest request = DueTaskProgram(0, "editor", "");
    request.force_normal = false;
    request.show_mode = c.mode;
    ASSERT_TRUE(RunTaskProgram(request));
    std::unique_lock lock(mutex);
    // The watch answers at its first look; a start it does not watch is given a moment.
    const auto patience =
        c.line != nullptr ? std::chrono::milliseconds(5000) : std::chrono::milliseconds(200);
    const bool heard = logged.wait_for(lock, patience, [&] { return lines.size() > 1; });
    if (c.line == nullptr) {
      EXPECT_FALSE(heard);
      EXPECT_EQ(lines, Strings{"Run Program: editor"});
    } else {
      EXPECT_EQ(lines, (Strings{"Run Program: editor", c.line}));
    }
    lock.unlock();
    services.window_modes = nullptr;
  }
}

// With the program's own services, a chained command closes Main's frame (the first thread).
TEST(RunTaskProgramChain, TheProgramsFrameClosesAfterAChainedCommand) {
  bool gave_up = false;
  RunProgram([&] {
    Window frame("Main");
    frame.Open();
    frame.Timer(500);  // gives up after five seconds instead of hanging
    START([] { RunTaskProgram(DueTaskProgram(0, "VXCHAIN --no-such-program", "")); }, 25000);
    while (frame.Accept()) {
      if (EVENT() == EVENT_Timer) {
        gave_up = true;
        break;
      }
    }
  });
  EXPECT_FALSE(gave_up) << "the frame closes by itself";
}

TEST_F(RunTaskProgramTest, HeldScriptLockIsGivenUpAfterThreeSeconds) {
  ADDINGSCRIPTING = 1;
  const auto before = std::chrono::steady_clock::now();
  RunTaskProgram(DueTaskProgram(0, "N/A", ""));
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
  EXPECT_EQ(log.front(), "Scripting: Lock Error");
  EXPECT_EQ(ADDINGSCRIPTING, 0);
}

}  // namespace
}  // namespace vx
