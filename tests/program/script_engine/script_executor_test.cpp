// The step executor on a fixed clock: each action run through ProcessScriptStep and
// RunDueScriptStep, blocks skipped by failed conditions (nested too), waits with deadlines,
// keystrokes against the recording keyboard, programs against the fake launcher and windows
// against the fake desktop.
#include "program/script_engine/script_executor.h"
#include "program/common/program_services.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>

#include <unistd.h>

#include <string>
#include <vector>

#include "datadll/dictionary/global_queues.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/schedule_table.h"
#include "program/due_tasks/run_task_program.h"
#include "program/script_engine/script_file_notices.h"
#include "program/script_engine/script_mail.h"
#include "program/script_engine/script_queue.h"
#include "program/script_engine/script_variables.h"
#include "program/script_engine/send_keys.h"
#include "program/script_engine/window_search.h"
#include "runtime/threads.h"
#include "tests/fakes/fake_desktop_windows.h"
#include "tests/fakes/fake_keyboard.h"
#include "tests/program/task_road_fixture.h"

namespace vx {
namespace {

using test::Step;
using Strings = std::vector<std::string>;

// Builds one line of a script file for the fake file store: the type, then each given field copied
// in order into FIELD1 to FIELD5. Each field's index picks one of the five targets, so a caller
// passes at most five fields.
EXPORT_RECORD Line(std::string_view type, Strings fields = {}) {
  EXPORT_RECORD line;
  line.TYPE = type;
  String<255>* targets[] = {&line.FIELD1, &line.FIELD2, &line.FIELD3, &line.FIELD4, &line.FIELD5};
  for (std::size_t i = 0; i < fields.size(); ++i) *targets[i] = fields[i];
  return line;
}

// Builds a "Start Script" step that holds the script file's name in Command and the mode text in
// Path. The tests use both long modes, such as "Insert (Execute and continue)", and short ones
// such as "I", "J" and "Append".
SCRIPTING_RECORD StartScriptStep(std::string_view file, std::string_view mode) {
  return Step("Start Script", [&](auto& s) {
    s.Command = file;
    s.Path = mode;
  });
}

// Records what the executor hands to its frame as plain strings the tests can compare: tray icon
// names, task messages as "title | text", and notices as "caption: text". Nothing is shown on
// screen.
class RecordingScriptFrame : public ScriptFrame {
 public:
  void ShowTrayIcon(std::string_view icon) override { icons.emplace_back(icon); }
  void ShowTaskMessage(const TaskMessage& message) override {
    messages.push_back(message.title + " | " + message.text);
  }
  void ShowNotice(const MessageBoxRequest& box) override {
    notices.push_back(box.caption + ": " + box.text);
  }
  Strings icons, messages, notices;
};

class ScriptExecutorTest : public test::TaskRoadTest {
 protected:
  // Each test starts with an empty variable queue, no pause between key bursts, bursts of seven
  // characters, and debug and file-name translation off. The fake desktop and keyboard take the
  // place of the real ones, and no mail routine is installed.
  void SetUp() override {
    TaskRoadTest::SetUp();
    VARQ.Free();
    GLOBALDELAY = 0;  // no pauses between key bursts unless a test asks for them
    BURSTSIZE = 7;
    DEBUGMODE = 0;
    TRANSLATEFILENAMES = 0;
    // Only these three services change; the rest are copied from the current set. The scoped
    // holder sits in an optional so that TearDown can undo it at a chosen moment.
    ProgramServices services = CurrentProgramServices();
    services.script_desktop = &desktop;
    services.script_keyboard = &keyboard;
    services.script_mail = nullptr;
    desktop_services_.emplace(std::move(services));
  }
  void TearDown() override {
    // The services are put back before the variables are freed and before the base fixture tears
    // down, which is the reverse of the order in SetUp.
    desktop_services_.reset();
    VARQ.Free();
    TaskRoadTest::TearDown();
  }

  // Queues steps due at noon, then the closing "**End**".
  void Queue(std::vector<SCRIPTING_RECORD> steps, bool end = true) {
    // The buffer is reset for each step so that no field left over from the previous entry rides
    // along. Every step is due at kDay and kNoon, the time the fixture's clock starts at.
    for (SCRIPTING_RECORD& s : steps) {
      ScriptQueue.buffer = ScriptQueueEntry{};
      ScriptQueue.buffer.SCR = s;
      ScriptQueue.buffer.DueDate = kDay;
      ScriptQueue.buffer.DueTime = kNoon;
      ScriptQueue.Add();
    }
    if (end) {
      // The end marker closes this batch as one script. Tests that pass end=false build a queue
      // that runs empty with no marker to log.
      ScriptQueue.buffer = ScriptEndEntry({kDay, kNoon});
      ScriptQueue.Add();
    }
  }
  // Gives the Action of every queued entry, head first, so a test can compare the whole queue at
  // once.
  static Strings Actions() {
    Strings out;
    for (const ScriptQueueEntry& e : ScriptQueue) out.push_back(e.SCR.Action.str());
    return out;
  }
  // Runs the head once.
  void Run() { executor.ProcessScriptStep(); }
  // The queue is indexed from 1, so ScriptQueue[1] is the head. The size check makes an empty
  // queue answer false.
  static bool NextIs(std::string_view action) {
    return ScriptQueue.Records() > 0 && ScriptQueue[1].SCR.Action == action;
  }
  static std::string Var(std::string_view name) { return TranslateVariable(name); }
  // Moves the fake clock forward by hundredths of a second on the same day. For example, Later(1)
  // at kNoon gives kNoon + 1.
  void Later(std::int32_t hundredths) { clock.Set(kDay, clock.Clock() + hundredths); }

  RecordingScriptFrame frame;
  test::FakeScriptFile file;
  // The executor is built from the frame and file members declared just above it, so both already
  // exist when it is constructed.
  ScriptExecutor executor{frame, &file};
  test::FakeDesktopWindows desktop;
  test::FakeKeyboard keyboard;
  std::optional<ScopedProgramServices> desktop_services_;
};

TEST_F(ScriptExecutorTest, AStepRunsOnlyOnceItsMomentHasPassedAndOnePerTick) {
  Queue({Step("Set Value",
              [](auto& s) {
                s.Path = "A";
                s.Command = "1";
              }),
         Step("Set Value", [](auto& s) {
           s.Path = "B";
           s.Command = "2";
         })});
  executor.RunDueScriptStep();  // due at this very hundredth: not yet
  // Nothing ran, so both steps and the end marker are still queued.
  EXPECT_EQ(ScriptQueue.Records(), 3);
  Later(1);
  executor.RunDueScriptStep();
  EXPECT_EQ(Var("A"), "1");
  EXPECT_EQ(Var("B"), "");  // the next one waits for the next tick
  // A log line reads "Script: ", then the action, two spaces, then the step's details.
  EXPECT_EQ(log, Strings{"Script: Set Value  A = 1"});
  executor.RunDueScriptStep();
  executor.RunDueScriptStep();
  // The second call ran Set Value B and the third ran the end marker, one per call, which leaves
  // the queue empty.
  EXPECT_EQ(ScriptQueue.Records(), 0);
  EXPECT_EQ(log.back(), "Script: **End**  ");
}

TEST_F(ScriptExecutorTest, UnknownActionsAreReportedAndRemovedCommentsAndMarkersPassSilently) {
  Queue({Step("Dance"), Step("Comment", [](auto& s) { s.Command = "note"; }), Step("...End If")});
  // The unknown action shows one error box and is removed.
  Run();
  EXPECT_EQ(messages.Texts(), Strings{"Script Error: Invalid script option:  Dance"});
  Run();
  Run();
  Run();
  // Comment and "...End If" each log a line and are removed without a box, so four runs still show
  // one box.
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(ScriptQueue.Records(), 0);
  EXPECT_EQ(log, (Strings{"Script: Dance  ", "Script: Comment  ", "Script: ...End If  ",
                          "Script: **End**  "}));
}

TEST_F(ScriptExecutorTest, DisplayMessageButtonsAnswerResponseByTheirNumber) {
  const struct {
    unsigned pressed;
    std::string response;
  } cases[] = {{1, "1"}, {2, "2"}};
  for (const auto& c : cases) {
    ScriptQueue.Free();
    messages.shown.clear();
    // The fake answers the next box with this button number. It is set before the step runs.
    messages.answer = c.pressed;
    Queue({Step("Display Message",
                [](auto& s) {
                  s.DDEApplicationName = "Go on?";
                  s.DDEApplicationTopic = "Question";
                  s.SecondsToWait = 1;
                  // FocusOnWindow carries the button labels separated by '|'. The check below
                  // expects them to reach the box unchanged.
                  s.FocusOnWindow = "&Yes|&No";
                })},
          false);
    Run();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].button_texts, "&Yes|&No");
    EXPECT_EQ(messages.shown[0].caption, "Question");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(Var("RESPONSE"), c.response) << "pressed " << c.pressed;
  }
}

TEST_F(ScriptExecutorTest, DisplayMessageShowsAPlainBoxOrItsOwnTaskMessage) {
  // SetScriptVariable takes the value first and the name second, so WHO is "Ann".
  SetScriptVariable("Ann", "WHO");
  SCH.Description = "Someone else's task";
  SCH.Message = "Their message";
  Queue({Step("Display Message",
              [](auto& s) {
                s.DDEApplicationName = "Hello [WHO]";
                s.DDEApplicationTopic = "Note";
                s.SecondsToWait = 1;
              }),
         Step("Display Message",
              [](auto& s) {
                s.DDEApplicationName = "Bye [WHO]";
                s.DDEApplicationTopic = "Modal";
              })},
        false);
  // SecondsToWait of 1 makes this a plain box through the message service, with [WHO] already
  // expanded.
  Run();
  EXPECT_EQ(messages.Texts(), Strings{"Note: Hello Ann"});
  EXPECT_TRUE(messages.shown[0].button_texts.empty());
  // With no SecondsToWait set, the step goes to the frame as a task message instead of a box.
  Run();
  EXPECT_EQ(frame.messages, Strings{"Modal | Bye Ann"});
  // The task record the scheduler holds is left alone.
  EXPECT_EQ(SCH.Description, "Someone else's task");
  EXPECT_EQ(SCH.Message, "Their message");
}

TEST_F(ScriptExecutorTest, ExitScriptDropsTheRestOfItsOwnScriptOnly) {
  Queue({Step("Exit Script"), Step("Set Value", [](auto& s) {
           s.Path = "A";
           s.Command = "1";
         })});
  Queue({Step("Set Value", [](auto& s) {
    s.Path = "B";
    s.Command = "2";
  })});
  // Exit Script removes the rest of its own script up to and including its end marker. That marker
  // is logged, and only the second script is left.
  Run();
  EXPECT_EQ(Actions(), (Strings{"Set Value", "**End**"}));
  EXPECT_EQ(log, Strings{"Script: **End**  "});
  Run();
  EXPECT_EQ(Var("A"), "");
  EXPECT_EQ(Var("B"), "2");

  // Without a closing marker the queue runs empty and nothing is left to log.
  ScriptQueue.Free();
  log.clear();
  Queue({Step("Exit Script"), Step("Send Keys")}, false);
  // With no end marker, Exit Script takes every following step and the queue runs empty.
  Run();
  EXPECT_EQ(ScriptQueue.Records(), 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(ScriptExecutorTest, AFailedConditionRemovesItsBlockWithNestedBlocksOnTheSameTick) {
  // This sets N to 3, so "N = 4" fails below.
  SetScriptVariable("3", "N");
  Queue({Step("If Value...",
              [](auto& s) {
                s.Command = "N";
                s.WindowTitleToCheckFor = "=";
                s.WaitForWindow = "4";
              }),
         Step("Set Value",
              [](auto& s) {
                s.Path = "A";
                s.Command = "1";
              }),
         Step("If Window...",
              [](auto& s) {
                s.WindowExistance = "Exists";
                s.WindowTitleToCheckFor = "X";
              }),
         Step("Send Keys"), Step("...End If"), Step("Set Value"), Step("...End If"),
         Step("Set Value", [](auto& s) {
           s.Path = "B";
           s.Command = "2";
         })});
  // The failed If and everything up to its own "...End If" are removed in one run. The inner If
  // Window and its "...End If" are counted as a nested pair, so the second "...End If" closes the
  // outer block. What remains is Set Value B and the end marker.
  Run();
  EXPECT_EQ(Actions(), (Strings{"Set Value", "**End**"}));
  EXPECT_EQ(log, (Strings{"Script: If Value... *FALSE* N = 4", "Script: ...End If  "}));
  EXPECT_EQ(desktop.listings, 0);  // the nested condition was not run, only skipped

  // A condition that holds is removed alone.
  ScriptQueue.Free();
  log.clear();
  Queue({Step("If Value...",
              [](auto& s) {
                s.Command = "N";
                s.WindowTitleToCheckFor = "<";
                s.WaitForWindow = "4";
              }),
         Step("Send Keys"), Step("...End If")});
  Run();
  EXPECT_EQ(Actions(), (Strings{"Send Keys", "...End If", "**End**"}));
  // Here 3 < 4 holds. Only the If step is removed, and it logs twice: once with *TRUE* and once as
  // an ordinary step.
  EXPECT_EQ(log, (Strings{"Script: If Value... *TRUE* N < 4", "Script: If Value...  N < 4"}));
}

TEST_F(ScriptExecutorTest, AFailedConditionWithoutEndIfEmptiesTheQueueWithLaterScripts) {
  Queue({Step("If Window...",
              [](auto& s) {
                s.WindowExistance = "Exists";
                s.WindowTitleToCheckFor = "Nowhere";
              }),
         Step("Send Keys")});
  Queue({Step("Set Value")});
  // The skip looks for a matching "...End If" and finds none, so it runs to the end of the queue.
  // It takes the later script's steps too and logs only the condition.
  Run();
  EXPECT_EQ(ScriptQueue.Records(), 0);
  EXPECT_EQ(log, Strings{"Script: If Window... Nowhere Exists"});
}

TEST_F(ScriptExecutorTest, IfWindowHoldsByTheWindowAndTheWordForIt) {
  // One window titled "Untitled - Editor". The table checks a trailing '*' wildcard, a match that
  // ignores case, two spellings of each existence word, and a missing title.
  desktop.Add(400, "Untitled - Editor");
  const struct {
    std::string existence, title;
    bool holds;
  } cases[] = {
      {"Exists", "Untitled*", true},          {"Window Exists", "untitled - editor", true},
      {"Does not exist", "Untitled*", false}, {"Window Doesn't Exist", "Missing", true},
      {"Exists", "Missing", false},
  };
  for (const auto& c : cases) {
    ScriptQueue.Free();
    Queue({Step("If Window...",
                [&](auto& s) {
                  s.WindowExistance = c.existence;
                  s.WindowTitleToCheckFor = c.title;
                }),
           Step("Send Keys"), Step("...End If")},
          false);
    Run();
    EXPECT_EQ(NextIs("Send Keys"), c.holds) << c.existence << " " << c.title;
  }
}

TEST_F(ScriptExecutorTest, IfTimeElapsedRunsGreaterBlocksBeforeTheDeadlineAndLessBlocksAfter) {
  const auto condition = [](std::string_view word) {
    return Step("If Time Elapsed...", [&](auto& s) {
      s.IfTimeElapsed = word;
      // The condition keeps its deadline split across two fields: the date in SecondsToWait and
      // the time in TimeElapsed.
      s.SecondsToWait = kDay;        // the deadline's date ...
      s.TimeElapsed = kNoon + 1000;  // ... and time, as loading stores them
    });
  };
  const struct {
    std::string word;
    std::int32_t now;
    bool runs;
  } cases[] = {
      {"Greater than", kNoon + 999, true},
      {"Greater than", kNoon + 1000, false},
      {"Less than", kNoon + 999, false},
      {"Less than", kNoon + 1000, true},
  };
  for (const auto& c : cases) {
    ScriptQueue.Free();
    clock.Set(kDay, c.now);
    Queue({condition(c.word), Step("Send Keys"), Step("...End If")}, false);
    Run();
    EXPECT_EQ(NextIs("Send Keys"), c.runs) << c.word << " at " << c.now;
  }
}

TEST_F(ScriptExecutorTest, StartProgramPassesItsOptionsToTheLauncher) {
  const struct {
    std::string options, verb;
    platform::ShowMode show;
    platform::ProcessPriority priority;
  } cases[] = {
      {"0211", "", platform::ShowMode::Normal, platform::ProcessPriority::Normal},
      {"0127", "", platform::ShowMode::Minimised, platform::ProcessPriority::Idle},
      {"0378", "", platform::ShowMode::MinimisedNoActivate, platform::ProcessPriority::High},
      {"0231", "", platform::ShowMode::Maximised, platform::ProcessPriority::Normal},
      {"0293", "", platform::ShowMode::Normal, platform::ProcessPriority::Normal},
      {"0201", "", platform::ShowMode::Hidden, platform::ProcessPriority::Normal},
      {"02 1", "", platform::ShowMode::Normal, platform::ProcessPriority::Normal},
  };
  // Starting the whole command line as one program fails with ENOENT, so the executor makes a
  // second request with the line split into words. That is why two requests are expected and the
  // last one is checked.
  processes.SetOutcome("editor notes.txt", {ENOENT});  // the whole line is no program
  for (const auto& c : cases) {
    ScriptQueue.Free();
    processes.requests.clear();
    Queue({Step("Start Program",
                [&](auto& s) {
                  s.Command = "editor notes.txt";
                  s.Path = "/tmp";
                  s.DDEApplicationName = c.options;
                })},
          false);
    Run();
    ASSERT_EQ(processes.requests.size(), 2u) << c.options;
    const platform::ProcessRequest& start = processes.requests.back();
    EXPECT_EQ(start.argv, (Strings{"editor", "notes.txt"}));
    EXPECT_EQ(start.folder, "/tmp");
    EXPECT_EQ(start.show, c.show) << c.options;
    EXPECT_EQ(start.priority, c.priority) << c.options;
    EXPECT_EQ(ScriptQueue.Records(), 0);  // no wait: done
  }
}

TEST_F(ScriptExecutorTest, ExpandedVariablesReachTheProgramAsWordsNeverThroughAShell) {
  // The variable's value contains ';' and spaces. The check below expects it split into argv words
  // at the spaces only, with ';' kept inside a word.
  SetScriptVariable("x; touch /tmp/owned", "TITLE");
  processes.SetOutcome("report x; touch /tmp/owned", {ENOENT});
  Queue({Step("Start Program",
              [](auto& s) {
                s.Command = "report [TITLE]";
                s.DDEApplicationName = "0211";
              })},
        false);
  Run();
  ASSERT_FALSE(processes.requests.empty());
  // Each word stays in argv as written, so no shell ever sees the ';'.
  EXPECT_EQ(processes.requests.back().argv, (Strings{"report", "x;", "touch", "/tmp/owned"}));
}

TEST_F(ScriptExecutorTest, WaitForProgramEndWaitsForItsOwnProgramAndItsLimit) {
  processes.SetOutcome("long-job", {0, 0, true});
  processes.SetOutcome("other", {0, 0, true});
  Queue({Step("Start Program", [](auto& s) {
    s.Command = "long-job";
    s.DDEApplicationName = "1211";
    s.TimeElapsed = 30;  // seconds
  })});
  // A wait option turns the started step into a "Wait for Program End" entry that holds the
  // process handle and a deadline.
  Run();
  EXPECT_EQ(Actions(), (Strings{"Wait for Program End", "**End**"}));
  const ScriptQueueEntry waiting = ScriptQueue[1];
  EXPECT_EQ(waiting.TaskHandle, 1);
  EXPECT_EQ(waiting.SCR.NextTaskID, kDay);
  // 30 seconds is 3000 hundredths, so the deadline is kNoon + 3000, and the date goes into
  // NextTaskID.
  EXPECT_EQ(waiting.SCR.TimeElapsed, kNoon + 3000);
  EXPECT_TRUE(log.back().starts_with("Run Program: long-job"));

  // Another program started meanwhile is not the one waited for.
  TaskProgramRequest other;
  other.command = "other";
  // This program gets handle 2. The script's wait must keep watching handle 1.
  RunTaskProgram(other);
  Later(2999);
  Run();
  // While the program still runs, ExitCode reads 259. At kNoon + 2999 the deadline has not passed.
  EXPECT_EQ(Var("ExitCode"), "259");
  EXPECT_EQ(ScriptQueue.Records(), 2);
  Later(2);  // past the limit: the wait ends with the program still running
  Run();
  EXPECT_EQ(Actions(), Strings{"**End**"});
  EXPECT_EQ(Var("ExitCode"), "259");
  // Handle 2 is released first and handle 1 second, when the wait ends at the limit.
  EXPECT_EQ(processes.released, (std::vector<platform::ProcessHandle>{2, 1}));
}

TEST_F(ScriptExecutorTest, WaitForProgramEndGivesTheExitCodeOrMinusOne) {
  processes.SetOutcome("job", {0, 0, true});
  Queue({Step("Start Program",
              [](auto& s) {
                s.Command = "job";
                s.DDEApplicationName = "1";  // wait, without a limit
              })},
        false);
  Run();
  // 100000 hundredths is well past any limit, but this wait was given none.
  Later(100000);
  Run();
  EXPECT_EQ(ScriptQueue.Records(), 1);  // no limit: it keeps waiting
  // The fake process ends with code 3, and the next run picks that code up.
  processes.Finish(ScriptQueue[1].TaskHandle, 3);
  Run();
  EXPECT_EQ(Var("ExitCode"), "3");
  EXPECT_EQ(ScriptQueue.Records(), 0);

  // A program that could not be started: the wait ends at once.
  processes.SetOutcome("missing", {ENOENT});
  Queue({Step("Start Program",
              [](auto& s) {
                s.Command = "missing";
                s.DDEApplicationName = "1";
              })},
        false);
  Run();
  // The first run fails to start "missing". The second run ends the wait at once with ExitCode -1.
  Run();
  EXPECT_EQ(Var("ExitCode"), "-1");
  EXPECT_EQ(ScriptQueue.Records(), 0);
}

// A "Start Program" step whose program cannot start is told aside under its task: logged each
// time, one box while it is open, another task's step a box of its own.
TEST_F(ScriptExecutorTest, AStepsProgramThatCannotStartIsToldAsideOncePerTask) {
  processes.SetOutcome("missing", {ENOENT});
  const auto step = [](std::int32_t task) {
    return Step("Start Program", [task](auto& s) {
      s.ID = task;
      s.Command = "missing";
    });
  };
  // Two steps of task 7, then one of task 8. Three runs empty the queue, and each failure is
  // logged.
  Queue({step(7), step(7), step(8)}, false);
  for (int i = 0; i < 3; ++i) Run();
  EXPECT_EQ(ScriptQueue.Records(), 0);
  // One box per task, so two boxes. The second failure of task 7 adds no box while the first box
  // is still open.
  EXPECT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(open_notices.size(), 2u);
  EXPECT_EQ(std::count_if(
                log.begin(), log.end(),
                [](const std::string& line) { return line.starts_with("Program Not Started: "); }),
            3);
}

TEST_F(ScriptExecutorTest, ATransferPasswordReachesTheHelperOnlyThroughItsEnvironment) {
  SCRIPTING_RECORD upload = Step("File Actions", [](auto& s) {
    s.DDEType = "FTP Upload";
    s.Command = "a.txt";
    s.Path = "in/a.txt";
    s.DDEApplicationName = "127.0.0.1";
    // The topic field holds the user name padded to 128 characters ("anna" plus 124 spaces), with
    // the password after it.
    s.DDEApplicationTopic = std::string("anna") + std::string(124, ' ') + "s3cret";
  });
  ScriptQueue.buffer = MakeScriptEntry(upload, {kDay, kNoon}, {kDay, kNoon});
  ScriptQueue.Add();
  // The command line the entry ends up with is made to fail as a whole, so the executor goes on to
  // request the split words.
  processes.SetOutcome(ScriptQueue[1].SCR.Command.str(), {ENOENT});
  Run();
  ASSERT_FALSE(processes.requests.empty());
  // Every request tried, not just the last one, must keep the password out of argv.
  for (const platform::ProcessRequest& tried : processes.requests) {
    for (const std::string& word : tried.argv)
      EXPECT_EQ(word.find("s3cret"), std::string::npos) << word;
  }
  const platform::ProcessRequest& start = processes.requests.back();
  EXPECT_EQ(start.argv,
            (Strings{"/opt/vx/bin/vx-ftp", "U", "a.txt", "in/a.txt", "127.0.0.1", "anna"}));
  // The password reaches the helper only through VXFTP_PASSWORD in its environment.
  EXPECT_EQ(start.environment, Strings{"VXFTP_PASSWORD=s3cret"});
}

TEST_F(ScriptExecutorTest, TransferStepsStartTheirHelperWithSourceAndTargetInTheProgramsFolder) {
  // The step's second file is an argument, never the folder to start in: the helper always starts
  // in the program's own folder, where relative names are read and written.
  const struct {
    const char* verb;
    const char* first;   // SCR.Command
    const char* second;  // SCR.Path
    const char* host;
    Strings argv;
  } cases[] = {
      {"FTP Upload",
       "/home/me/report one.txt",
       "incoming/report.txt",
       "ftp.example.org",
       {"/opt/vx/bin/vx-ftp", "U", "/home/me/report one.txt", "incoming/report.txt",
        "ftp.example.org", "anna"}},
      {"FTP Download",
       "pub/report.txt",
       "saved/report copy.txt",
       "127.0.0.1:2121",
       {"/opt/vx/bin/vx-ftp", "D", "pub/report.txt", "saved/report copy.txt", "127.0.0.1:2121",
        "anna"}},
      {"FTP Download",
       "report.txt",
       "/tmp",
       "host",
       {"/opt/vx/bin/vx-ftp", "D", "report.txt", "/tmp", "host", "anna"}},
      {"HTTP Download",
       "http://example.org/a?b=1&c=2",
       "page.html",
       "",
       {"/opt/vx/bin/vx-httpget", "http://example.org/a?b=1&c=2", "page.html", "/AUTO"}},
      {"HTTP Download",
       "http://example.org/a b.html",
       "/tmp",
       "",
       {"/opt/vx/bin/vx-httpget", "http://example.org/a b.html", "/tmp", "/AUTO"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.verb) + " " + c.first + " -> " + c.second);
    ScriptQueue.Free();
    processes.requests.clear();
    SCRIPTING_RECORD step = Step("File Actions", [&](auto& s) {
      s.DDEType = c.verb;
      s.Command = c.first;
      s.Path = c.second;
      s.DDEApplicationName = c.host;
      s.DDEApplicationTopic = std::string("anna") + std::string(124, ' ') + "pw";
    });
    ScriptQueue.buffer = MakeScriptEntry(step, {kDay, kNoon}, {kDay, kNoon});
    ScriptQueue.Add();
    // As in the Start Program test, the whole line is made to fail so that the word-split request
    // comes last.
    processes.SetOutcome(ScriptQueue[1].SCR.Command.str(),
                         {ENOENT});  // no program of the whole line
    Run();
    ASSERT_FALSE(processes.requests.empty());
    const platform::ProcessRequest& start = processes.requests.back();
    EXPECT_EQ(start.argv, c.argv);
    // The folder stays empty even when the second file is "/tmp". That path is only an argument.
    EXPECT_TRUE(start.folder.empty()) << start.folder;
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(NextIs("Wait for Program End"));  // the step waits for the transfer's end
  }
}

// A transfer whose helper fails says so: the helper's own reason (the last line it wrote to its
// standard error) is logged and shown as a failed step is; a transfer that succeeds, and a
// program of the user's that ends with a code of its own, say nothing.
TEST_F(ScriptExecutorTest, AFailedTransferIsLoggedAndShownWithTheHelpersReason) {
  // "said" holds the whole expected box text. The outcome's exit_code is also the ExitCode the
  // step must leave.
  struct Case {
    const char* what;
    SCRIPTING_RECORD step;
    std::string program;
    test::FakeProcessLauncher::Outcome outcome;
    std::string said;  // the box's text; empty: no box
  };
  const SCRIPTING_RECORD upload = Step("File Actions", [](auto& s) {
    s.DDEType = "FTP Upload";
    s.Command = "report.txt";
    s.Path = "incoming/report.txt";
    s.DDEApplicationName = "ftp.example.org";
  });
  const SCRIPTING_RECORD download = Step("File Actions", [](auto& s) {
    s.DDEType = "HTTP Download";
    s.Command = "http://example.org/page.html";
    s.Path = "page.html";
  });
  const SCRIPTING_RECORD own = Step("Start Program", [](auto& s) {
    s.Command = "backup-tool";
    s.DDEApplicationName = "1211";
  });
  const Case cases[] = {
      {"an upload refused",
       upload,
       "/opt/vx/bin/vx-ftp",
       {0, 3, false, "connecting\nvx-ftp: upload to ftp.example.org failed: Login denied\n"},
       "The FTP upload of the script did not complete: vx-ftp: upload to ftp.example.org "
       "failed: Login denied (exit code 3)."},
      {"a download without a word",
       download,
       "/opt/vx/bin/vx-httpget",
       {0, 3, false, ""},
       "The HTTP download of the script did not complete: the transfer program gave no reason "
       "(exit code 3)."},
      {"an upload done", upload, "/opt/vx/bin/vx-ftp", {0, 0, false, "vx-ftp: done\n"}, ""},
      {"the user's own program",
       own,
       "backup-tool",
       {0, 1, false, "backup-tool: nothing new\n"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptQueue.Free();
    messages.shown.clear();
    log.clear();
    processes.SetOutcome(c.program, c.outcome);
    ScriptQueue.buffer = MakeScriptEntry(c.step, {kDay, kNoon}, {kDay, kNoon});
    ScriptQueue.Add();
    // The first run starts the program and leaves a wait step at the head. The second run finds
    // that the program has ended.
    Run();  // started; the step waits for the program's end
    ASSERT_TRUE(NextIs("Wait for Program End"));
    Run();  // it has ended
    EXPECT_EQ(ScriptQueue.Records(), 0);
    EXPECT_EQ(Var("ExitCode"), std::to_string(c.outcome.exit_code));
    if (c.said.empty()) {
      // If a box did appear, its text is printed to help find out why.
      EXPECT_TRUE(messages.shown.empty()) << messages.Texts().front();
      for (const std::string& line : log)
        EXPECT_EQ(line.find("did not complete"), std::string::npos);
      continue;
    }
    EXPECT_EQ(messages.Texts(), Strings{"Script Error: " + c.said});
    // The same text that was boxed must also appear in the log, prefixed "Script: ".
    EXPECT_NE(std::find(log.begin(), log.end(), "Script: " + c.said), log.end())
        << testing::PrintToString(log);
  }
}

TEST_F(ScriptExecutorTest, SendKeysSendsBurstsOfPlainTextAndKeyGroups) {
  Queue({Step("Send Keys", [](auto& s) { s.Keystrokes = "ab[ENTER]cd"; })}, false);
  Run();
  // a, b, Enter, c, d: three bursts (the letters, the key group, the letters).
  EXPECT_EQ(keyboard.Events(), "v65 ^65 v66 ^66 v13 ^13 v67 ^67 v68 ^68");
  // One busy icon per burst, cycling through three names. There are three bursts: "ab", [ENTER]
  // and "cd".
  EXPECT_EQ(frame.icons, (Strings{"busykey.ico", "busykey2.ico", "busykey3.ico"}));

  // Long text goes BURSTSIZE characters at a time; an unclosed bracket is text.
  frame.icons.clear();
  keyboard.events.clear();
  // With bursts of two, "abcde" splits into "ab", "cd" and "e". The unclosed '[' is text and goes
  // as a burst of its own, and "x" follows it.
  BURSTSIZE = 2;
  Queue({Step("Send Keys", [](auto& s) { s.Keystrokes = "abcde[x"; })}, false);
  Run();
  EXPECT_EQ(frame.icons.size(), 5u);  // ab, cd, e, the bracket alone, then "x"
  EXPECT_EQ(keyboard.Events(), "v65 ^65 v66 ^66 v67 ^67 v68 ^68 v69 ^69 v88 ^88");
}

TEST_F(ScriptExecutorTest, SendKeysWaitsOneStepGapBeforeEachBurst) {
  // Each burst is preceded by one gap. "a", [TAB] and "b" are three bursts, so at least 3 × 20 ms
  // = 60 ms must pass.
  GLOBALDELAY = 2;  // 20 ms
  Queue({Step("Send Keys", [](auto& s) { s.Keystrokes = "a[TAB]b"; })}, false);
  const auto start = std::chrono::steady_clock::now();
  Run();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
  EXPECT_EQ(keyboard.Events(), "v65 ^65 v9 ^9 v66 ^66");
}

TEST_F(ScriptExecutorTest, WaitInEitherModeEndsAtItsSecondsLessOneStepGap) {
  // The gap is 50 hundredths. The wait's 10 seconds, 1000 hundredths, less the gap gives a
  // deadline of kNoon + 950.
  GLOBALDELAY = 50;
  Queue({Step("Wait",
              [](auto& s) {
                s.DDEApplicationName = "Either";
                s.SecondsToWait = 10;
                s.WaitForWindow = "Never Opens";
              })},
        false);
  Run();
  // While a wait is pending, the executor shows it through WindowWaitActive. It goes false when
  // the wait ends.
  EXPECT_TRUE(executor.WindowWaitActive);
  EXPECT_EQ(ScriptQueue[1].SCR.TimeElapsed, kNoon + 1000 - 50);
  Later(950);  // at the deadline: still waiting
  Run();
  EXPECT_EQ(ScriptQueue.Records(), 1);
  // One hundredth past the deadline, the wait ends and the flag clears.
  Later(1);
  Run();
  EXPECT_EQ(ScriptQueue.Records(), 0);
  EXPECT_FALSE(executor.WindowWaitActive);
}

TEST_F(ScriptExecutorTest, WaitForAWindowToOpenOrToClose) {
  Queue({Step("Wait", [](auto& s) { s.WaitForWindow = "Report*"; }),
         Step("Wait", [](auto& s) { s.WaitForWindow = "~Report*"; })},
        false);
  Run();
  EXPECT_EQ(ScriptQueue.Records(), 2);  // not there yet
  desktop.Add(500, "Report 2026");
  Run();
  // When the awaited window appears, it is also brought forward.
  EXPECT_EQ(desktop.activated, std::vector<unsigned long>{500});
  EXPECT_EQ(ScriptQueue.Records(), 1);
  Run();
  EXPECT_EQ(ScriptQueue.Records(), 1);  // still open
  // Emptying the desktop's top-level list stands for the window having closed.
  desktop.top.clear();
  Run();
  EXPECT_EQ(ScriptQueue.Records(), 0);
}

TEST_F(ScriptExecutorTest, SetFocusBringsTheWindowForwardOrGoesOn) {
  desktop.Add(600, "Inbox - Mail");
  Queue({Step("Set Focus", [](auto& s) { s.FocusOnWindow = "Inbox*"; }),
         Step("Set Focus", [](auto& s) { s.FocusOnWindow = "Nowhere"; })},
        false);
  Run();
  // The first step activates window 600. The second finds no window and is removed without
  // activating anything.
  Run();
  EXPECT_EQ(desktop.activated, std::vector<unsigned long>{600});
  EXPECT_EQ(ScriptQueue.Records(), 0);
}

TEST_F(ScriptExecutorTest, CloseProgramByNameStartsTheClosingHelperWithTheNameAsOneWord) {
  // The name with ';' and spaces must reach the closing helper as one argv word.
  Queue({Step("Close Program", [](auto& s) { s.Command = "my editor; rm -rf ~"; })}, false);
  Run();
  ASSERT_EQ(processes.requests.size(), 1u);
  EXPECT_EQ(processes.requests[0].argv,
            (Strings{"/opt/vx/bin/vx-killproc", "my editor; rm -rf ~"}));
  // The helper's handle is released after it is started.
  EXPECT_EQ(processes.released, std::vector<platform::ProcessHandle>{1});
}

TEST_F(ScriptExecutorTest, CloseProgramClosesOnlyAnotherProgramsTopLevelWindow) {
  // Window 800 gets this process's own pid, so it counts as the program's own frame.
  const long own = static_cast<long>(getpid());
  processes.SetOutcome("editor", {0, 0, true});
  TaskProgramRequest editor;
  editor.command = "editor";
  platform::ProcessHandle handle = 0;
  editor.handle_out = &handle;
  RunTaskProgram(editor);
  desktop.Add(700, "Editor");
  // Window 700 belongs to the editor started under the handle that the Close Program entry
  // carries.
  desktop.pids[700] = processes.ProcessId(handle);
  desktop.Add(800, "Varnodex 2000");
  desktop.pids[800] = own;

  // Each call queues a bare Close Program entry that holds the editor's handle, sets which window
  // is in front, runs one step, and returns the windows closed.
  const auto close_with = [&](unsigned long active) {
    desktop.closed.clear();
    desktop.active = active;
    ScriptQueue.buffer = ScriptQueueEntry{};
    ScriptQueue.buffer.SCR.Action = "Close Program";
    ScriptQueue.buffer.WindowHandle = handle;
    ScriptQueue.Add();
    Run();
    return desktop.closed;
  };
  // The window in front, when it is another program's.
  EXPECT_EQ(close_with(700), std::vector<unsigned long>{700});
  // Main's own frame in front: the window of the program the script came with.
  EXPECT_EQ(close_with(800), std::vector<unsigned long>{700});
  // A window the desktop does not list as an application's (its panel, its background): the
  // program's window again, never that one.
  EXPECT_EQ(close_with(999), std::vector<unsigned long>{700});
  // Window 700 was added first, so this removes it from the top-level list.
  desktop.top.erase(desktop.top.begin());  // the program has no window any more
  EXPECT_TRUE(close_with(800).empty());
}

TEST_F(ScriptExecutorTest, EveryStartScriptStepRunsEvenWhenTwoFollowEachOther) {
  file.files["one.vxs"] = {Line("Set Value", {"A", "1"})};
  file.files["two.vxs"] = {Line("Set Value", {"B", "2"})};
  Queue({Step("Start Script",
              [](auto& s) {
                s.Command = "one.vxs";
                s.Path = "Append";
              }),
         Step("Start Script", [](auto& s) {
           s.Command = "two.vxs";
           s.Path = "Append";
         })});
  // Runs at most 12 times and stops once the queue is empty.
  for (int tick = 0; tick < 12 && ScriptQueue.Records() > 0; ++tick) Run();
  EXPECT_EQ(ScriptQueue.Records(), 0);
  EXPECT_EQ(Var("A"), "1");
  EXPECT_EQ(Var("B"), "2");
  // Each Start Script step is logged exactly once, so neither was skipped or run twice.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Script: Start Script  one.vxs Append"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Script: Start Script  two.vxs Append"), 1);

  // Jumping to a script whose first step starts another script keeps that step too.
  file.files["three.vxs"] = {Line("Start Script", {"one.vxs", "J"}), Line("Set Value", {"C", "3"})};
  VARQ.Free();
  // three.vxs is jumped to. Its first line is itself a Start Script, which must stay at the head
  // rather than be swallowed.
  Queue({Step("Start Script", [](auto& s) {
    s.Command = "three.vxs";
    s.Path = "J";
  })});
  Run();
  EXPECT_EQ(ScriptQueue[1].SCR.Action, "Start Script");
  EXPECT_EQ(ScriptQueue[1].SCR.Command, "one.vxs");
  Run();
  Run();
  EXPECT_EQ(Var("A"), "1");
}

// What a started script file tells goes beside the tick, never in a box Main's thread waits on:
// a missing file is named with the reason (and logged), a file of many lines of no known action
// is told once, and the script goes on with what could be read.
TEST_F(ScriptExecutorTest, AStartedScriptFileTellsItsProblemsOnceBesideTheTick) {
  std::vector<EXPORT_RECORD>& flood = file.files["flood.vxs"];
  // 5000 lines of an unknown action, then one good line that must still run.
  for (int i = 0; i < 5000; ++i) flood.push_back(Line("Dance"));
  flood.push_back(Line("Set Value", {"A", "1"}));
  Queue({StartScriptStep("missing.vxs", "Insert (Execute and continue)"),
         StartScriptStep("flood.vxs", "Jump to (Execute and skip)")});
  for (int tick = 0; tick < 10 && ScriptQueue.Records() > 0; ++tick) Run();
  EXPECT_EQ(ScriptQueue.Records(), 0);
  EXPECT_EQ(Var("A"), "1");
  // File problems go to the frame as notices. The message service, whose boxes are waited on,
  // shows nothing.
  EXPECT_TRUE(messages.shown.empty()) << "no box held the tick";
  const std::string missing = "File (" + ScriptFileOnDisk("missing.vxs") +
                              ") could not be opened.  Error: File Not Found (2).";
  ASSERT_EQ(frame.notices.size(), 2u);
  EXPECT_EQ(frame.notices[0], "File Access Error: " + missing);
  // Only the text before the first '\r' is compared; more text follows it.
  EXPECT_EQ(frame.notices[1].substr(0, frame.notices[1].find('\r')),
            "Import Error: Unrecognized script actions in " + ScriptFileOnDisk("flood.vxs") +
                ": 5000 lines were left out.");
  // The missing file is logged once, as a script error.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Script Error: " + missing), 1);
}

// A script that starts itself again and again grows the queue only up to its limit: there it
// ends with a message, and the script of another task waiting behind it still runs.
TEST_F(ScriptExecutorTest, AScriptThatKeepsStartingItselfEndsAtTheQueuesLimit) {
  std::vector<EXPORT_RECORD>& self = file.files["self.vxs"];
  self.push_back(Line("Start Script", {"self.vxs", "I"}));
  // The file is 3000 lines: it starts itself again and then sets A 2999 times.
  for (int i = 1; i < 3000; ++i) self.push_back(Line("Set Value", {"A", std::to_string(i)}));
  Queue({StartScriptStep("self.vxs", "Insert (Execute and continue)")});
  Queue({Step("Set Value", [](auto& s) {
    s.Path = "B";
    s.Command = "2";
  })});
  long longest = 0;
  // Each run of the head inserts the file's 3000 lines again. Three inserts bring the queue past
  // 9000, and a fourth would cross the 10000-step limit, so the loop stops once the head is no
  // longer a Start Script.
  for (int tick = 0; tick < 10 && NextIs("Start Script"); ++tick) {
    Run();
    longest = std::max(longest, ScriptQueue.Records());
  }
  // The queue never grew past kScriptQueueLimit, yet it got close enough to show that the limit
  // was reached.
  EXPECT_LE(longest, kScriptQueueLimit);
  EXPECT_GT(longest, 9000);
  ASSERT_EQ(frame.notices.size(), 1u);
  const std::string said = "The script was ended: the script file " + ScriptFileOnDisk("self.vxs") +
                           " would make the running scripts longer than 10000 steps.";
  EXPECT_EQ(frame.notices[0], "Script Error: " + said);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Script Error: " + said), 1);
  // The self-starting script is cut down to its end marker. The other task's script is left whole
  // behind it.
  EXPECT_EQ(Actions(), (Strings{"**End**", "Set Value", "**End**"}));
  for (int tick = 0; tick < 3; ++tick) Run();
  EXPECT_EQ(Var("B"), "2");
  EXPECT_EQ(ScriptQueue.Records(), 0);
}

TEST_F(ScriptExecutorTest, FileActionsSetValuesAndMailLeaveTheirResultsInVariables) {
  Queue({Step("File Actions",
              [](auto& s) {
                s.DDEType = "File Exists";
                s.Command = "/nonexistent/file";
              }),
         Step("Set Value",
              [](auto& s) {
                s.Path = "Total";
                // A leading '=' makes the value evaluated, so "=2+3" stores 5.
                s.Command = "=2+3";
              }),
         Step("Send Email", [](auto& s) { s.EmailID = 42; }),
         Step("DDE (Dynamic Data Exchange)", [](auto& s) { s.DDEApplicationName = "Excel"; })},
        false);
  Run();
  EXPECT_EQ(Var("FileExists"), "0");
  Run();
  // Set as "Total", read as "TOTAL": the two names find the same variable.
  EXPECT_EQ(Var("TOTAL"), "5");
  // With the mail service set to null in SetUp, the step sets EmailExitCode to 1 and shows the
  // setup error.
  Run();  // no mail routine installed: not set up
  EXPECT_EQ(Var("EmailExitCode"), "1");
  EXPECT_EQ(messages.Texts().back(),
            "Error!: Email not setup.  Select File > Options, Email tab, and fill in the required "
            "information.");
  Run();  // no DDE server answers: nothing happens
  EXPECT_EQ(ScriptQueue.Records(), 0);

  // The variable is static so the capture-free routine below can write to it.
  static std::int32_t sent = 0;
  const ScopedProgramServices mail(
      &ProgramServices::script_mail,
      [](std::int32_t id, std::uint8_t in_buffer, std::uint8_t reload) -> std::int32_t {
        sent = id;
        // The routine returns 0 only when it is called with in_buffer 0 and reload 1, so an
        // EmailExitCode of 0 shows that the step passes exactly those arguments.
        return in_buffer == 0 && reload == 1 ? 0 : 9;
      });
  Queue({Step("Send Email", [](auto& s) { s.EmailID = 42; })}, false);
  Run();
  EXPECT_EQ(sent, 42);
  EXPECT_EQ(Var("EmailExitCode"), "0");
}

// A step whose routine throws (an attachment read that the library answered with an exception)
// ends its own script with a box and a log line; the next script still runs.
TEST_F(ScriptExecutorTest, AStepThatThrowsEndsItsScriptAndTheNextScriptRuns) {
  const ScopedProgramServices mail(&ProgramServices::script_mail,
                                   [](std::int32_t, std::uint8_t, std::uint8_t) -> std::int32_t {
                                     // The mail routine throws for every call.
                                     throw std::ios_base::failure("underflow: Is a directory");
                                   });
  Queue({Step("Send Email", [](auto& s) { s.EmailID = 42; }), Step("Set Value", [](auto& s) {
           s.Path = "A";
           s.Command = "1";
         })});
  Queue({Step("Set Value", [](auto& s) {
    s.Path = "B";
    s.Command = "2";
  })});
  Run();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].caption, "Script Error");
  // The box names the failing step with its details, and it also contains the exception's message.
  EXPECT_NE(messages.shown[0].text.find("Send Email  Message #42"), std::string::npos)
      << messages.shown[0].text;
  EXPECT_NE(messages.shown[0].text.find("Is a directory"), std::string::npos);
  // The throwing step's own Set Value A and end marker are gone. Only the second script remains.
  EXPECT_EQ(Actions(), (Strings{"Set Value", std::string(kScriptEndAction)}));
  Run();
  Run();
  EXPECT_EQ(Var("A"), "");
  EXPECT_EQ(Var("B"), "2");
  ASSERT_GE(log.size(), 2u);
  // The first log line is the error, starting with the step text. The second is "Script: **End**
  // ".
  EXPECT_EQ(log[0].rfind("Script Error: Send Email  Message #42: ", 0), 0u) << log[0];
  EXPECT_EQ(log[1], "Script: **End**  ");
}

// In a run the mail goes on a thread of its own: the step stays at the head, and the step
// behind it waits, for as long as the send goes on; the first run after its end sets the exit
// code and lets the next step run. A send that throws ends its script as a step that throws does.
TEST_F(ScriptExecutorTest, ASendEmailStepWaitsForItsSendOnLaterRunsAndTheStepsBehindItWait) {
  // Both flags are static atomics because the mail routine runs on another thread and has no
  // captures. answer holds the send back; fail makes it throw.
  static std::atomic<bool> answer{false};
  static std::atomic<bool> fail{false};
  answer = false;
  const ScopedProgramServices mail(
      &ProgramServices::script_mail, [](std::int32_t, std::uint8_t, std::uint8_t) -> std::int32_t {
        while (!answer) SleepFor(std::chrono::milliseconds(2));  // the server takes its time
        if (fail) throw std::runtime_error("the attachment is a folder");
        return 8;
      });
  // Runs the head until the Send Email step leaves it, giving up after 10 seconds so a stuck send
  // cannot hang the test.
  const auto run_until_sent = [this] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (NextIs("Send Email") && std::chrono::steady_clock::now() < until) {
      Run();
      SleepFor(std::chrono::milliseconds(2));
    }
  };
  RunProgram([&] {
    Queue({Step("Send Email", [](auto& s) { s.EmailID = 42; }), Step("Set Value", [](auto& s) {
             s.Path = "A";
             s.Command = "1";
           })});
    // While the send is held, each run leaves Send Email at the head, and Set Value A never runs.
    for (int tick = 0; tick < 3; ++tick) {
      Run();
      SleepFor(std::chrono::milliseconds(5));  // the send's thread has its turn
      EXPECT_TRUE(NextIs("Send Email")) << tick;
    }
    EXPECT_EQ(Var("A"), "");
    answer = true;
    run_until_sent();
    // The run after the send ends stores its return value, 8, and removes the step.
    EXPECT_EQ(Var("EmailExitCode"), "8");
    Run();
    EXPECT_EQ(Var("A"), "1");
    Run();
    EXPECT_EQ(ScriptQueue.Records(), 0);

    answer = false;
    fail = true;
    Queue({Step("Send Email", [](auto& s) { s.EmailID = 43; }), Step("Set Value", [](auto& s) {
             s.Path = "B";
             s.Command = "2";
           })});
    // This run starts the failing send, and only then is the send let go.
    Run();
    answer = true;
    run_until_sent();
    EXPECT_EQ(Var("B"), "");
    EXPECT_EQ(ScriptQueue.Records(), 0) << "the failed step ended its script";
  });
  // fail is static and outlives this test, so it is cleared once the run is over.
  fail = false;
  // Only the thrown send showed a box, and that happened after RunProgram returned.
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].caption, "Script Error");
  EXPECT_NE(messages.shown[0].text.find("the attachment is a folder"), std::string::npos);
}

}  // namespace
}  // namespace vx
