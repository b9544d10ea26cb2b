// The script step editor and its small dialogs on a real SCRIPTING table, driven as a user
// would: a step of each action inserted through its page and read back from the table, a step
// changed, viewed and deleted, the wording a stored row opens with, the window pickers filled
// from a fake desktop, and the start options of a program step, down to the launcher.
#include <gtest/gtest.h>
#include <optional>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/message_tables.h"
#include "datadll/dictionary/schedule_table.h"
#include "datadll/dictionary/scripting_table.h"
#include "datadll/dictionary/table_managers.h"
#include "framework/request_globals.h"
#include "program/common/main_procedures.h"
#include "program/common/program_services.h"
#include "program/common/task_road_services.h"
#include "program/due_tasks/run_task_program.h"
#include "program/script_engine/script_executor.h"
#include "program/script_engine/script_queue.h"
#include "program/script_engine/window_search.h"
#include "program/scripts/script_action_help.h"
#include "program/scripts/script_windows.h"
#include "program/shell/register_program_windows.h"
#include "runtime/events.h"
#include "runtime/window/dialogs.h"
#include "tests/fakes/fake_desktop_windows.h"
#include "tests/fakes/fake_process_launcher.h"
#include "tests/program/window_fixture.h"

namespace vx {
namespace {

// The schedule ID every step in these tests belongs to: Open puts it in SCH.ID before the editor
// runs, Row stamps it on rows put in directly, and Stored reads back only rows that carry it.
constexpr std::int32_t kTask = 4;

// A field by its prompt's (or its own) text among the controls the user can see: several pages
// of the form use the same prompts. The exact text is looked for first, then the text without
// its hot letter and colon; a fixed text that shows a variable is found by what it shows.
DriverControl Shown(const DriverWindow& w, std::string_view text) {
  // Reduces a text for the loose pass: every '&' is dropped and trailing colons and spaces are
  // cut, so "A&ppend: " and "Append" both become "Append".
  const auto plain = [](std::string s) {
    std::erase(s, '&');
    while (!s.empty() && (s.back() == ':' || s.back() == ' ')) s.pop_back();
    return s;
  };
  // The exact pass runs over all controls before the loose pass starts, so a control whose text
  // matches exactly wins over an earlier control that matches only once hot letters and colons are
  // stripped.
  for (const bool exact : {true, false}) {
    // Control numbers are probed from 1 to 399. A number with no control throws and the catch
    // below skips it, so gaps in the numbering do not end the search. A control numbered 400 or
    // above is never found.
    for (int n = 1; n < 400; ++n) {
      try {
        DriverControl c = w.ControlNumber(n);
        // A string control with no text of its own is matched by its value. This is how a fixed
        // text that shows a variable, such as "Containing: Hello world", is found by what it
        // shows.
        const std::string shown =
            c.Kind() == ControlType::String && c.Text().empty() ? c.Value() : c.Text();
        // Hidden controls are skipped. Several pages of the form share prompts, so only the page
        // now showing can match, and a field of a page not in use makes Shown throw.
        if ((exact ? shown != text : plain(shown) != plain(std::string(text))) || c.Hidden())
          continue;
        // A button, check box or string that matches is itself the control wanted; only a prompt
        // leads on to a field.
        if (c.Kind() != ControlType::Prompt) return c;
        // A prompt's field is the control numbered right after it. If that control is a region,
        // the field is the one after the region.
        DriverControl field = w.ControlNumber(n + 1);
        return field.Kind() == ControlType::Region ? w.ControlNumber(n + 2) : field;
      } catch (const std::exception&) {
      }
    }
  }
  // Reached only when neither pass matched. The File Actions case relies on this throw to show
  // that the FTP fields are hidden for a copy.
  throw std::logic_error("nothing shown reads " + std::string(text));
}

// Whether a text box of the window shows `text`.
bool ShowsText(const DriverWindow& w, std::string_view text) {
  // Uses the same numbered scan as Shown, but accepts only a visible text box whose value equals
  // `text` exactly. No loose pass is made.
  for (int n = 1; n < 400; ++n) {
    try {
      DriverControl c = w.ControlNumber(n);
      if (c.Kind() == ControlType::Text && c.Value() == text && !c.Hidden()) return true;
    } catch (const std::exception&) {
    }
  }
  return false;
}

// Every test here runs against a fake desktop of two top-level windows. Only the first of them has
// child texts, and those texts are what the "Advanced Settings" picker offers.
class UpdateScriptingTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The numbers are the fake windows' handles. children[100] below must use the same handle for
    // its texts to belong to "Untitled - Editor".
    desktop_.Add(100, "Untitled - Editor");
    desktop_.Add(200, "Calculator");
    // These two child texts give the picker its list "Hello world|OK". "Calculator" has no
    // children, so a title naming it offers no texts.
    desktop_.children[100] = {{101, "Hello world", "Label", true}, {102, "OK", "Button", true}};
    // The fake stays installed as the program's script desktop while installed_ holds the scope.
    // It is kept in an optional so TearDown can end the scope before the base fixture tears down.
    installed_.emplace(&ProgramServices::script_desktop, &desktop_);
  }
  void TearDown() override {
    // The scope is ended first, so the fake desktop is uninstalled before the window fixture shuts
    // down.
    installed_.reset();
    // The template test sets this global to 1 on its driver thread. Clearing it here keeps later
    // tests editing SCR rather than the template step.
    GLO_SCRIPTWIZARDMODE = 0;
    WindowTest::TearDown();
  }

  // Writes a step straight into the table, with the ID and Sequence the caller gave, without going
  // through the editor. A failing ASSERT here returns only from Put, not from the test.
  void Put(SCRIPTING_RECORD step) {
    ASSERT_EQ(ACCESS_SCRIPTING->Open(), 0);
    SCR = step;
    ASSERT_EQ(ACCESS_SCRIPTING->file().Add(), 0);
    ACCESS_SCRIPTING->Close();
  }
  // Reads task 4's steps in key order, which is by sequence.
  std::vector<SCRIPTING_RECORD> Stored() {
    std::vector<SCRIPTING_RECORD> out;
    EXPECT_EQ(ACCESS_SCRIPTING->Open(), 0);
    SCR.ID = kTask;
    // The lowest possible sequence makes the key position fall before the task's first step,
    // whatever numbers its steps carry.
    SCR.Sequence = std::numeric_limits<std::int32_t>::min();
    ACCESS_SCRIPTING->file().SetFromBuffer(SCR_KEYID);
    while (ACCESS_SCRIPTING->file().Next() == 0 && SCR.ID == kTask) out.push_back(SCR);
    ACCESS_SCRIPTING->Close();
    return out;
  }

  // Runs the editor with a request over `step` for task 4; the response is kept in response_.
  DriverWindow Open(TestDriver& ui, long request, SCRIPTING_RECORD step, std::string_view title) {
    // The lambda runs on the driver's own thread, so `request` and `step` are captured by value.
    // `this` is captured so the response can be written to response_, which is read only after
    // Finish.
    ui.Start([this, request, step] {
      SCH.ID = kTask;
      SCR = step;
      // A stored step is the thread's current record, as the list leaves it.
      ACCESS_SCRIPTING->Open();
      // For change, view and delete, the stored row is fetched by its key so it becomes the
      // table's current record, as the editor expects. An insert keeps SCR exactly as given.
      if (request != InsertRecord) ACCESS_SCRIPTING->file().Get(SCR_KEYID);
      SetCurrentRequest(request);
      UpdateScripting();
      // Read after UpdateScripting returns, which is once the form has closed. The value is
      // RequestCompleted after a stored OK and RequestCancelled after a view that was closed.
      response_ = CurrentResponse();
      ACCESS_SCRIPTING->Close();
    });
    // Returns as soon as the titled window is up; the caller drives the form and calls Finish.
    return ui.WaitWindow(title);
  }

  test::FakeDesktopWindows desktop_;
  std::optional<ScopedProgramServices> installed_;
  long response_ = 0;
};

// One action's case. `fill` drives that action's page on the open form, and `check` reads the
// stored row to confirm where each field was written.
struct ActionCase {
  std::string action;
  std::function<void(TestDriver&, const DriverWindow&)> fill;
  std::function<void(const SCRIPTING_RECORD&)> check;
};

TEST_F(UpdateScriptingTest, AStepOfEachActionIsInsertedThroughItsPage) {
  // The "Send Email" step's message comes from the program's message windows.
  ASSERT_EQ(ACCESS_MESSAGES->Open(), 0);
  // Message 7 gives "Select Message" a row to pick, whose recipient and subject the Send Email
  // case then expects to see.
  M_ = MESSAGES_RECORD{};
  M_.EmailID = 7;
  M_.MailType = "Email";
  M_.EmailTo = "bob@to.test";
  M_.Subject = "Weekly report";
  ASSERT_EQ(ACCESS_MESSAGES->Insert(), 0);
  ACCESS_MESSAGES->Close();
  const std::vector<ActionCase> cases = {
      {"Send Keys",
       [](TestDriver&, const DriverWindow& w) {
         // Builds "abc[Ctrl-s][TODAY]". The typed text comes first, "Append" then adds the
         // modifier and key as "[Ctrl-s]", and "A&ppend" adds the chosen value as "[TODAY]".
         Shown(w, "Key(s) to press").Type("abc");
         DriverControl modifier = Shown(w, "Key code");
         modifier.Choose("Ctrl");
         // The key list has no prompt of its own. It is the control numbered right after the
         // modifier list.
         w.ControlNumber(modifier.Number() + 1).Choose("s");
         Shown(w, "Append").Press();
         Shown(w, "Value").Choose("TODAY");
         Shown(w, "A&ppend").Press();
       },
       [](const SCRIPTING_RECORD& s) { EXPECT_EQ(s.Keystrokes.str(), "abc[Ctrl-s][TODAY]"); }},
      {"Set Focus",
       [](TestDriver& ui, const DriverWindow& w) {
         // The window list is filled from the fake desktop's titles.
         Shown(w, "Focus on window").Choose("Untitled - Editor");
         Shown(w, "Advanced").Press();
         DriverWindow picker = ui.WaitWindow("Advanced Settings");
         picker.Control("Window must contain this text").Choose("Hello world");
         picker.Control("Close").Press();
         ui.WaitClosed(picker);
         // After the picker closes, the chosen text is shown as a fixed string. Shown finds it by
         // its value, and the check below finds the text saved in WaitForWindow.
         EXPECT_EQ(Shown(w, "Containing: Hello world").Kind(), ControlType::String);
       },
       [](const SCRIPTING_RECORD& s) {
         EXPECT_EQ(s.FocusOnWindow.str(), "Untitled - Editor");
         EXPECT_EQ(s.WaitForWindow.str(), "Hello world");
       }},
      {"Wait",
       [](TestDriver&, const DriverWindow& w) {
         // The wait mode stays disabled until both seconds and a window are filled in. Once both
         // are, it switches to "Both" (choice 2) until another mode is chosen.
         DriverControl mode = Shown(w, "Wait for");
         EXPECT_TRUE(mode.Disabled());  // without both seconds and a window it does not matter
         Shown(w, "Wait seconds").Type("10");
         Shown(w, "Wait for window").Type("*Calc");
         EXPECT_FALSE(mode.Disabled());
         EXPECT_EQ(mode.Choice(), 2);  // "Both" when it comes into use
         mode.Choose("Either");
       },
       [](const SCRIPTING_RECORD& s) {
         EXPECT_EQ(s.SecondsToWait, 10);
         EXPECT_EQ(s.WaitForWindow.str(), "*Calc");
         // The wait mode is stored by its wording, in the DDEApplicationName field.
         EXPECT_EQ(s.DDEApplicationName.str(), "Either");
       }},
      {"Display Message",
       [](TestDriver&, const DriverWindow& w) {
         Shown(w, "Title").Type("Hi");
         Shown(w, "Message").Type("Hello there");
         Shown(w, "Use a message box").Tick();
         Shown(w, "Buttons").Type("&Yes|&No");
       },
       [](const SCRIPTING_RECORD& s) {
         // Display Message reuses fields: the message goes in DDEApplicationName, the title in
         // DDEApplicationTopic, the message-box tick in SecondsToWait as 1, and the button labels
         // in FocusOnWindow.
         EXPECT_EQ(s.DDEApplicationName.str(), "Hello there");
         EXPECT_EQ(s.DDEApplicationTopic.str(), "Hi");
         EXPECT_EQ(s.SecondsToWait, 1);
         EXPECT_EQ(s.FocusOnWindow.str(), "&Yes|&No");
       }},
      {"If Window...",
       [](TestDriver&, const DriverWindow& w) {
         // "Does not exist" is an option button and is pressed. The window title is chosen from
         // the fake desktop's list.
         Shown(w, "Does not exist").Press();
         Shown(w, "Window").Choose("Calculator");
       },
       [](const SCRIPTING_RECORD& s) {
         EXPECT_EQ(s.WindowExistance.str(), "Does not exist");
         EXPECT_EQ(s.WindowTitleToCheckFor.str(), "Calculator");
       }},
      {"If Time Elapsed...",
       [](TestDriver&, const DriverWindow& w) {
         // The default of 86400 seconds opens right-aligned, with its first digit at index 4.
         EXPECT_EQ(Shown(w, "Seconds").Value().find_first_not_of(' '), 4u);  // "    86400"
         EXPECT_EQ(Shown(w, "Seconds").Value().substr(4), "86400");
         Shown(w, "Seconds").Type("60");
         Shown(w, "Less than").Press();
       },
       [](const SCRIPTING_RECORD& s) {
         EXPECT_EQ(s.IfTimeElapsed.str(), "Less than");
         EXPECT_EQ(s.TimeElapsed, 60);
       }},
      {"If Value...",
       [](TestDriver& ui, const DriverWindow& w) {
         // A new "If Value..." step opens with FILEEXISTS and 1.
         EXPECT_EQ(Shown(w, "Value name").Value(), "FILEEXISTS");
         EXPECT_EQ(Shown(w, "Compare to").Value(), "1");
         // The popup's answer is queued before the press that opens the popup.
         ui.AnswerPopup(3);  // the value names: "NOW"
         Shown(w, "...").Press();
         Shown(w, "Comparison").Choose("<>");
         Shown(w, "Compare to").Type("0");
       },
       [](const SCRIPTING_RECORD& s) {
         // The value name is stored in Command, the comparison in WindowTitleToCheckFor and the
         // value compared to in WaitForWindow.
         EXPECT_EQ(s.Command.str(), "NOW");
         EXPECT_EQ(s.WindowTitleToCheckFor.str(), "<>");
         EXPECT_EQ(s.WaitForWindow.str(), "0");
       }},
      {"...End If", [](TestDriver&, const DriverWindow&) {}, [](const SCRIPTING_RECORD&) {}},
      {"Start Program",
       [](TestDriver& ui, const DriverWindow& w) {
         Shown(w, "Command").Type("run.exe");
         Shown(w, "Start in").Type("/tmp");
         Shown(w, "Advanced").Press();
         DriverWindow options = ui.WaitWindow("Advanced...");
         // Ticking the wait box enables "Stop waiting after", whose 30 seconds are stored in
         // TimeElapsed.
         options.Control("Only after program is finished (\"Wait for program end\").").Tick();
         options.Control("Stop waiting after").Type("30");
         options.Control("Priority").Choose("High");
         options.Control("OK").Press();
         ui.WaitClosed(options);
       },
       [](const SCRIPTING_RECORD& s) {
         EXPECT_EQ(s.Command.str(), "run.exe");
         EXPECT_EQ(s.Path.str(), "/tmp");
         EXPECT_EQ(s.DDEApplicationName.str(), "131");  // the window mode stays normal
         EXPECT_EQ(s.TimeElapsed, 30);
         // The start type was left at its default, "Open".
         EXPECT_EQ(s.DDEApplicationTopic.str(), "Open");
       }},
      {"Close Program",
       [](TestDriver&, const DriverWindow& w) { Shown(w, "Executable").Type("x.exe"); },
       [](const SCRIPTING_RECORD& s) { EXPECT_EQ(s.Command.str(), "x.exe"); }},
      {"Start Script",
       [](TestDriver& ui, const DriverWindow& w) {
         // A new script step starts in insert mode.
         EXPECT_EQ(Shown(w, "Type").Value(), "Insert (Execute and continue)");
         // The file dialog's answer is queued before "..." opens it; the chosen path is stored in
         // Command.
         ui.AnswerFile("/scripts/next.vxs");
         Shown(w, "...").Press();
         Shown(w, "Type").Choose("Jump to (Execute and skip)");
       },
       [](const SCRIPTING_RECORD& s) {
         EXPECT_EQ(s.Command.str(), "/scripts/next.vxs");
         EXPECT_EQ(s.Path.str(), "Jump to (Execute and skip)");
       }},
      {"DDE",
       [](TestDriver&, const DriverWindow& w) {
         Shown(w, "Application name").Type("Progman");
         Shown(w, "Application topic").Type("Progman");
         Shown(w, "Command").Type("[ShowGroup(1)]");
       },
       [](const SCRIPTING_RECORD& s) {
         EXPECT_EQ(s.DDEApplicationName.str(), "Progman");
         EXPECT_EQ(s.DDEApplicationTopic.str(), "Progman");
         EXPECT_EQ(s.DDECommand.str(), "[ShowGroup(1)]");
       }},
      {"File Actions",
       [](TestDriver&, const DriverWindow& w) {
         // The action opens as "Copy", and the copy page's "From" is visible while the FTP fields
         // are hidden.
         EXPECT_EQ(Shown(w, "File Action").Value(), "Copy");
         EXPECT_NO_THROW(Shown(w, "From"));
         EXPECT_THROW(Shown(w, "FTP Host"), std::logic_error);  // only for the FTP actions
         Shown(w, "File Action").Choose("FTP Upload");
         Shown(w, "Local file").Type("a.txt");
         Shown(w, "Upload to").Type("/in/a.txt");
         Shown(w, "FTP Host").Type("ftp.example.org");
         Shown(w, "User Name").Type("bob");
         // The typed password is 130 characters long, longer than is stored.
         Shown(w, "Password").Type(std::string(130, 'p'));
       },
       [](const SCRIPTING_RECORD& s) {
         EXPECT_EQ(s.DDEType.str(), "FTP Upload");
         EXPECT_EQ(s.Command.str(), "a.txt");
         EXPECT_EQ(s.Path.str(), "/in/a.txt");
         EXPECT_EQ(s.DDEApplicationName.str(), "ftp.example.org");
         // The topic holds the user name in its first 128 characters, with the password after
         // them.
         const std::string topic(s.DDEApplicationTopic.view());
         EXPECT_EQ(ClipView(topic.substr(0, 128)), "bob");
         EXPECT_EQ(ClipView(topic.substr(128)),
                   std::string(127, 'p'));  // the password is cut to 127
       }},
      {"Send Email",
       [](TestDriver& ui, const DriverWindow& w) {
         // A message written here is the step's until another is picked from the list.
         Shown(w, "New Message").Press();
         // A message written from the step's form fills in "Send to" at once.
         DriverWindow form = ui.WaitWindow("New E-mail Message");
         form.Control("*To:").Type("dora@to.test");
         form.Control("*Subject:").Type("Made here");
         form.Control("&OK").Press();
         ui.WaitClosed(form);
         EXPECT_EQ(Shown(w, "Send to").Value(), "dora@to.test");
         Shown(w, "Select Message").Press();
         DriverWindow list = ui.WaitWindow("E-mail Messages");
         DriverControl rows = list.Control("E-mail ID");
         // Starts from the control named "E-mail ID" and, if that is not the list itself, tries
         // control numbers from 1 until a list is found.
         for (int n = 1; rows.Kind() != ControlType::List; ++n) rows = list.ControlNumber(n);
         // Two rows: message 7 put in above, and the one just written through "New Message".
         ASSERT_EQ(rows.Rows(), 2U);
         // Row 1 is message 7, as the recipient and subject checked next show.
         rows.ChooseRow(1);
         list.Control("&Select").Press();
         ui.WaitClosed(list);
         EXPECT_EQ(Shown(w, "Send to").Value(), "bob@to.test");
         EXPECT_EQ(Shown(w, "Subject").Value(), "Weekly report");
       },
       [](const SCRIPTING_RECORD& s) {
         EXPECT_EQ(s.EmailID, 7);
         // A summary of the picked message is stored as "subject - recipient".
         EXPECT_EQ(s.WindowTitleToCheckFor.str(), "Weekly report - bob@to.test");
       }},
      {"Set Value",
       [](TestDriver&, const DriverWindow& w) {
         // The value name is stored in Path and the value in Command.
         Shown(w, "Value name").Type("[Dir]");
         Shown(w, "Value").Type("C:\\Data");
       },
       [](const SCRIPTING_RECORD& s) {
         EXPECT_EQ(s.Path.str(), "[Dir]");
         EXPECT_EQ(s.Command.str(), "C:\\Data");
       }},
      {"Exit Script",
       [](TestDriver&, const DriverWindow& w) {
         EXPECT_EQ(Shown(w, "No information is required for this action.").Kind(),
                   ControlType::String);
       },
       [](const SCRIPTING_RECORD&) {}},
  };
  // The table keeps every case's step, so after each insert the row count and the new step's
  // sequence both equal this counter.
  std::int32_t expected_sequence = 1;
  for (const ActionCase& c : cases) {
    SCOPED_TRACE(c.action);
    // Each case has its own driver and editor thread. Finish waits for the thread before the table
    // is read.
    TestDriver ui;
    DriverWindow w = Open(ui, InsertRecord, SCRIPTING_RECORD{}, "New Script Action");
    // Every new step opens on the "Send Keys" page, so choosing the case's action is what switches
    // pages.
    EXPECT_EQ(w.Control("Action").Value(), "Send Keys");  // a new step starts as keys
    w.Control("Action").Choose(c.action);
    // Each action's help text must be shown in a visible text box on its page.
    const std::string help = ScriptActionHelp(c.action);
    EXPECT_TRUE(ShowsText(w, ClipView(help)));
    c.fill(ui, w);
    w.Control("OK").Press();
    ui.Finish();
    // RequestCompleted shows that OK stored the step rather than being refused.
    EXPECT_EQ(response_, RequestCompleted);
    const std::vector<SCRIPTING_RECORD> stored = Stored();
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(expected_sequence));
    const SCRIPTING_RECORD& s = stored.back();
    EXPECT_EQ(s.Action.str(), c.action);
    EXPECT_EQ(s.ID, kTask);
    EXPECT_EQ(s.Sequence, expected_sequence);  // numbered after the task's last step
    // A step inserted through the form also records its task as OriginalID, and the fixture's
    // clock date as LastChangeDate.
    EXPECT_EQ(s.OriginalID, kTask);
    EXPECT_EQ(s.LastChangeDate, TODAY());
    c.check(s);
    ++expected_sequence;
  }
  // No case reached the error reporter.
  EXPECT_TRUE(reporter_.shown.empty());
}

// A step for task 4 with only its sequence and action set, unless `fill` adds more fields. The
// default empty function leaves the rest as constructed.
SCRIPTING_RECORD Row(std::int32_t sequence, std::string_view action,
                     const std::function<void(SCRIPTING_RECORD&)>& fill = {}) {
  SCRIPTING_RECORD s;
  s.ID = kTask;
  s.Sequence = sequence;
  s.Action = action;
  if (fill) fill(s);
  return s;
}

TEST_F(UpdateScriptingTest, AStepIsChangedViewedAndDeleted) {
  // The wait mode is stored here in the older spelling "AND", which the form must read as "Both".
  Put(Row(1, "Wait", [](auto& s) {
    s.SecondsToWait = 5;
    s.WaitForWindow = "Calculator";
    s.DDEApplicationName = "AND";
  }));
  Put(Row(2, "Send Keystrokes", [](auto& s) { s.Keystrokes = "abc"; }));

  // Change: a wait stored with "AND" opens with "Both".
  {
    TestDriver ui;
    DriverWindow w = Open(ui, ChangeRecord, Stored()[0], "Edit Script Action");
    EXPECT_EQ(Shown(w, "Wait for").Choice(), 2);
    // With seconds at 0 the mode no longer applies. Saving then clears the stored mode to an empty
    // string while keeping the window.
    Shown(w, "Wait seconds").Type("0");  // no seconds: the mode no longer matters
    EXPECT_TRUE(Shown(w, "Wait for").Disabled());
    w.Control("OK").Press();
    ui.Finish();
  }
  std::vector<SCRIPTING_RECORD> stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].SecondsToWait, 0);
  EXPECT_EQ(stored[0].WaitForWindow.str(), "Calculator");
  EXPECT_EQ(stored[0].DDEApplicationName.str(), "");

  // View: the old name of the keys action opens as "Send Keys"; nothing can be changed.
  {
    TestDriver ui;
    DriverWindow w = Open(ui, ViewRecord, stored[1], "View Script Action");
    // The older action name "Send Keystrokes" opens on the Send Keys page.
    EXPECT_EQ(w.Control("Action").Value(), "Send Keys");
    EXPECT_TRUE(w.Control("Action").Disabled());
    EXPECT_TRUE(Shown(w, "Key(s) to press").Disabled());
    EXPECT_TRUE(Shown(w, "Append").Disabled());
    // With OK hidden, the form can only be closed, and closing it answers RequestCancelled.
    EXPECT_TRUE(w.Control("OK").Hidden());
    Shown(w, "Cl&ose").Press();
    ui.Finish();
    EXPECT_EQ(response_, RequestCancelled);
  }
  EXPECT_EQ(Stored()[1].Action.str(), "Send Keystrokes");  // viewing stores nothing

  // Delete: the form shows the step; OK deletes it after the question.
  {
    TestDriver ui;
    // The delete form shows the step's fields disabled; OK removes the row.
    DriverWindow w = Open(ui, DeleteRecord, Stored()[1], "Delete Script Action");
    EXPECT_TRUE(Shown(w, "Key(s) to press").Disabled());
    w.Control("OK").Press();
    ui.Finish();
    EXPECT_EQ(response_, RequestCompleted);
  }
  // Only the first step, the wait, is left.
  stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].Action.str(), "Wait");
}

TEST_F(UpdateScriptingTest, StoredWordingOpensAsTheFormShowsIt) {
  struct Case {
    SCRIPTING_RECORD row;
    std::function<void(const DriverWindow&)> check;
    std::function<void(const SCRIPTING_RECORD&)> saved;
  };
  const std::vector<Case> cases = {
      {Row(1, "Wait",
           [](auto& s) {
             s.SecondsToWait = 5;
             s.WaitForWindow = "x";
             // The lowercase "or" opens as "Either" (choice 1) and is saved in the form's own
             // wording.
             s.DDEApplicationName = "or";
           }),
       [](const DriverWindow& w) { EXPECT_EQ(Shown(w, "Wait for").Choice(), 1); },
       [](const SCRIPTING_RECORD& s) { EXPECT_EQ(s.DDEApplicationName.str(), "Either"); }},
      // A message longer than the form's 80 characters is cut when it is opened and saved.
      {Row(1, "Display Message", [](auto& s) { s.DDEApplicationName = std::string(100, 'm'); }),
       [](const DriverWindow& w) { EXPECT_EQ(Shown(w, "Message").Value(), std::string(80, 'm')); },
       [](const SCRIPTING_RECORD& s) {
         EXPECT_EQ(s.DDEApplicationName.str(), std::string(80, 'm'));
       }},
      // "Exit Script" has the page without fields and is saved as it was.
      {Row(1, "Exit Script"),
       [](const DriverWindow& w) {
         EXPECT_EQ(Shown(w, "No information is required for this action.").Kind(),
                   ControlType::String);
       },
       [](const SCRIPTING_RECORD& s) { EXPECT_EQ(s.Action.str(), "Exit Script"); }},
      // An action the list does not offer reads "Other" and keeps its name.
      {Row(1, "Dance"),
       [](const DriverWindow& w) { EXPECT_EQ(w.Control("Action").Value(), "Other"); },
       [](const SCRIPTING_RECORD& s) { EXPECT_EQ(s.Action.str(), "Dance"); }},
      // A file action the list does not know reads "Copy".
      {Row(1, "File Actions",
           [](auto& s) {
             // "Shred" is not in the file-action list, so it opens as "Copy" and is saved as
             // "Copy".
             s.DDEType = "Shred";
             s.Command = "a.txt";
           }),
       [](const DriverWindow& w) { EXPECT_EQ(Shown(w, "File Action").Value(), "Copy"); },
       [](const SCRIPTING_RECORD& s) { EXPECT_EQ(s.DDEType.str(), "Copy"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.Action.str());
    // Each case starts with an empty task and stores its one row as sequence 1.
    Put(c.row);
    {
      TestDriver ui;
      DriverWindow w = Open(ui, ChangeRecord, c.row, "Edit Script Action");
      c.check(w);
      w.Control("OK").Press();
      // Any message shown on OK fails the case, since each stored wording must save without
      // complaint.
      for (const SeenRequest& m : ui.Messages()) ADD_FAILURE() << m.caption << ": " << m.text;
      ui.Finish();
    }
    const std::vector<SCRIPTING_RECORD> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    c.saved(stored[0]);
    // The saved row is deleted by its key, so the next case again finds an empty task with no
    // sequence-1 row in the way.
    ASSERT_EQ(ACCESS_SCRIPTING->Open(), 0);
    SCR = stored[0];
    ASSERT_EQ(ACCESS_SCRIPTING->file().Get(SCR_KEYID), 0);
    ASSERT_EQ(ACCESS_SCRIPTING->file().Delete(), 0);
    ACCESS_SCRIPTING->Close();
  }
  EXPECT_TRUE(reporter_.shown.empty());
}

TEST_F(UpdateScriptingTest, AMailStepShowsWhoItsMessageGoesToAndItsSubject) {
  // The mail step's form reads its recipient and subject from this message by the step's EmailID.
  ASSERT_EQ(ACCESS_MESSAGES->Open(), 0);
  M_ = MESSAGES_RECORD{};
  M_.EmailID = 7;
  M_.EmailTo = "ada@example.org";
  M_.Subject = "Backup done";
  ASSERT_EQ(ACCESS_MESSAGES->Insert(), 0);
  ACCESS_MESSAGES->Close();
  Put(Row(1, "Send Email", [](auto& s) { s.EmailID = 7; }));
  TestDriver ui;
  DriverWindow w = Open(ui, ChangeRecord, Stored()[0], "Edit Script Action");
  EXPECT_EQ(Shown(w, "Send to").Value(), "ada@example.org");
  EXPECT_EQ(Shown(w, "Subject").Value(), "Backup done");
  w.Control("OK").Press();
  ui.Finish();
  // Opening and saving the step keeps its message number.
  EXPECT_EQ(Stored()[0].EmailID, 7);
}

TEST_F(UpdateScriptingTest, AStepWithoutATaskIsReportedAndAnOtherStepWithoutANameRefused) {
  TestDriver ui;
  ui.Start([this] {
    // ID 0 stands for no task. The editor reports it as an internal error and then still opens the
    // form, which is cancelled here.
    SCH.ID = 0;
    SCR = SCRIPTING_RECORD{};
    SetCurrentRequest(InsertRecord);
    UpdateScripting();
    response_ = CurrentResponse();
  });
  const SeenRequest box = ui.WaitMessage(BUTTON_OK);
  EXPECT_EQ(box.caption, "Internal Error");
  EXPECT_EQ(box.text, "Unable to attach script to scheduled item.  Schedule ID is 0.");
  DriverWindow w = ui.WaitWindow("New Script Action");
  w.Control("Cancel").Press();
  ui.Finish();

  // A step whose action is literally "Other" has no name of its own. OK refuses it and leaves the
  // form open.
  Put(Row(1, "Other"));
  TestDriver again;
  DriverWindow form = Open(again, ChangeRecord, Stored()[0], "Edit Script Action");
  form.Control("OK").Press();
  const SeenRequest refused = again.WaitMessage(BUTTON_OK);
  EXPECT_EQ(refused.caption, "Error");
  EXPECT_EQ(refused.text, "\"Other\" script item not recorded correctly.  Re-enter.");
  EXPECT_TRUE(form.Open());
  form.Control("Cancel").Press();
  again.Finish();
}

TEST_F(UpdateScriptingTest, AMissingRequiredFieldKeepsTheFormOpen) {
  TestDriver ui;
  DriverWindow w = Open(ui, InsertRecord, SCRIPTING_RECORD{}, "New Script Action");
  // A new step opens as Send Keys, whose keys field is required, so OK names the missing field and
  // the form stays open.
  w.Control("OK").Press();  // keys to press are missing
  const SeenRequest box = ui.WaitMessage(BUTTON_OK);
  EXPECT_EQ(box.caption, "Missing Information");
  EXPECT_NE(box.text.find("must be entered."), std::string::npos);
  // The fields of the other pages are not asked for.
  w.Control("Action").Choose("...End If");
  w.Control("OK").Press();
  ui.Finish();
  EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(UpdateScriptingTest, TheWindowListsFollowTheDesktopAndThePickerItsWindowsTexts) {
  TestDriver ui;
  DriverWindow w = Open(ui, InsertRecord, SCRIPTING_RECORD{}, "New Script Action");
  w.Control("Action").Choose("If Window...");
  DriverControl title = Shown(w, "Window");
  // The title list's choices are the desktop's top-level titles joined by '|'.
  EXPECT_EQ(title.Get(Prop::From), "Untitled - Editor|Calculator");
  // A window opened since is offered once the form comes forward again.
  desktop_.Add(300, "Save As");
  // A window opened after the form came up appears in the list only once the form regains focus
  // and rebuilds it.
  w.Post(EVENT_GainFocus);
  EXPECT_EQ(title.Get(Prop::From), "Untitled - Editor|Calculator|Save As");
  // The contents picker offers the texts inside the window the title names.
  title.Type("untitled*");
  Shown(w, "Advanced").Press();
  DriverWindow picker = ui.WaitWindow("Advanced Settings");
  DriverControl contents = picker.Control("Window must contain this text");
  EXPECT_EQ(contents.Get(Prop::From), "Hello world|OK");
  contents.Type("Hello");
  picker.Control("Close").Press();
  ui.WaitClosed(picker);
  EXPECT_EQ(Shown(w, "Containing: Hello").Kind(), ControlType::String);
  // A title that names no open window offers no texts.
  title.Type("Nowhere");
  Shown(w, "Advanced").Press();
  picker = ui.WaitWindow("Advanced Settings");
  // A title that matches no open window leaves the picker's choices empty.
  EXPECT_EQ(picker.Control("Window must contain this text").Get(Prop::From), "");
  picker.Control("Close").Press();
  ui.WaitClosed(picker);
  w.Control("OK").Press();
  ui.Finish();
  const std::vector<SCRIPTING_RECORD> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  // The title is stored in WindowTitleToCheckFor and the chosen contents in FocusOnWindow.
  EXPECT_EQ(stored[0].WindowTitleToCheckFor.str(), "Nowhere");
  EXPECT_EQ(stored[0].FocusOnWindow.str(), "Hello");
}

TEST_F(UpdateScriptingTest, TheStartOptionsOpenWithTheirDefaultsAndFollowTheWaitBox) {
  TestDriver ui;
  SCRIPTING_RECORD after;
  // The options window is run on its own over SCR, and `after` copies SCR once it closes. It is
  // read only after Finish.
  ui.Start([&after] {
    SCR = Row(1, "Start Program");
    UpdateScripting_StartProgram_Advanced();
    after = SCR;
  });
  DriverWindow w = ui.WaitWindow("Advanced...");
  EXPECT_EQ(w.Control("Window").Value(), "Start and give focus");
  EXPECT_EQ(w.Control("Priority").Value(), "Normal");
  EXPECT_EQ(w.Control("Start type").Value(), "Open");
  DriverControl waits = w.Control("Only after program is finished (\"Wait for program end\").");
  EXPECT_EQ(waits.Value(), "0");
  EXPECT_EQ(w.Control("Translate command").Value(), "0");
  // "Stop waiting after" stays disabled and "Start type" enabled until the wait box is ticked; the
  // two swap each time the box changes.
  EXPECT_TRUE(w.Control("Stop waiting after").Disabled());
  EXPECT_FALSE(w.Control("Start type").Disabled());
  waits.Tick();
  EXPECT_FALSE(w.Control("Stop waiting after").Disabled());
  EXPECT_TRUE(w.Control("Start type").Disabled());
  waits.Tick(false);
  EXPECT_TRUE(w.Control("Stop waiting after").Disabled());
  w.Control("OK").Press();
  ui.Finish();
  // Only the options' first three characters are checked: no wait, normal priority and the
  // give-focus mode.
  EXPECT_EQ(std::string(after.DDEApplicationName.view().substr(0, 3)), " 21");
  EXPECT_EQ(after.DDEApplicationTopic.str(), "Open");
}

// Every window mode the list offers is stored as its code and shown again from it; a blank or
// unknown code reads as the normal start.
TEST_F(UpdateScriptingTest, EachWindowModeIsStoredAsItsCodeAndReadBack) {
  // Each mode the list offers, with the single character it is stored as in the third position of
  // the options.
  const struct {
    const char* mode;
    char code;
  } cases[] = {
      {"Start and give focus", '1'},       {"Start minimized with focus", '2'},
      {"Start maximized with focus", '3'}, {"Start minimized without focus", '7'},
      {"Start without focus", '8'},        {"Start hidden", '0'},
  };
  // The driver is returned in a unique_ptr so it outlives the lambda. `after` is captured by
  // reference and must stay alive until Finish.
  const auto open = [](std::string options, SCRIPTING_RECORD& after) {
    auto ui = std::make_unique<TestDriver>();
    ui->Start([options, &after] {
      SCR = Row(1, "Start Program", [&](auto& s) { s.DDEApplicationName = options; });
      UpdateScripting_StartProgram_Advanced();
      after = SCR;
    });
    return ui;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    SCRIPTING_RECORD after;
    {
      // Opens with a blank window-mode character and stores the chosen one in its place.
      auto ui = open(" 2 ", after);
      DriverWindow w = ui->WaitWindow("Advanced...");
      w.Control("Window").Choose(c.mode);
      w.Control("OK").Press();
      ui->Finish();
    }
    ASSERT_GE(after.DDEApplicationName.view().size(), 3u);
    EXPECT_EQ(after.DDEApplicationName.view()[2], c.code);
    // Reopened from the stored code, the same mode must be shown again.
    auto ui = open(std::string(" 2") + c.code, after);
    DriverWindow w = ui->WaitWindow("Advanced...");
    EXPECT_EQ(w.Control("Window").Value(), c.mode);
    w.Control("Cancel").Press();
    ui->Finish();
  }
  SCRIPTING_RECORD after;
  // "9" is not one of the codes above, so it reads as the normal start.
  auto ui = open(" 29", after);
  EXPECT_EQ(ui->WaitWindow("Advanced...").Control("Window").Value(), "Start and give focus");
  ui->WaitWindow("Advanced...").Control("Cancel").Press();
  ui->Finish();
}

TEST_F(UpdateScriptingTest, InTheTemplateListTheStartOptionsEditTheTemplateStep) {
  TestDriver ui;
  SCRIPTTEMPLATEDETAILS_RECORD after;
  ui.Start([&after] {
    // In template mode the options are read from and written to the template step VXD. SCR's
    // "1111" is neither shown nor changed.
    GLO_SCRIPTWIZARDMODE = 1;
    SCR = Row(1, "Start Program", [](auto& s) { s.DDEApplicationName = "1111"; });
    VXD = SCRIPTTEMPLATEDETAILS_RECORD{};
    VXD.Action = "Start Program";
    VXD.DDEApplicationName = " 321";
    VXD.DDEApplicationTopic = "Print";
    VXD.TimeElapsed = 9;
    UpdateScripting_StartProgram_Advanced();
    after = VXD;
  });
  DriverWindow w = ui.WaitWindow("Advanced...");
  // " 321" opens as High priority and "Start minimized with focus", and its last "1" ticks
  // "Translate command".
  EXPECT_EQ(w.Control("Priority").Value(), "High");
  EXPECT_EQ(w.Control("Window").Value(), "Start minimized with focus");
  EXPECT_EQ(w.Control("Start type").Value(), "Print");
  EXPECT_EQ(w.Control("Translate command").Value(), "1");
  w.Control("Priority").Choose("Low");
  w.Control("Window").Choose("Start minimized without focus");
  w.Control("OK").Press();
  ui.Finish();
  // The priority and window characters are replaced to give " 171", while the start type and
  // TimeElapsed are left as they were.
  EXPECT_EQ(after.DDEApplicationName.str(), " 171");
  EXPECT_EQ(after.DDEApplicationTopic.str(), "Print");
  EXPECT_EQ(after.TimeElapsed, 9);
}

// Runs the steps the script queue holds; what they show is not looked at here.
class QuietScriptFrame final : public ScriptFrame {
 public:
  void ShowTrayIcon(std::string_view) override {}
  void ShowTaskMessage(const TaskMessage&) override {}
  void ShowNotice(const MessageBoxRequest&) override {}
};

// The window mode chosen where a user chooses it: the step list opened through the program's
// registered name, a new "Start Program" step, "Start maximized with focus" in its "Advanced..."
// window. The stored step, run as the task's script, asks the launcher for a maximised start.
TEST_F(UpdateScriptingTest, TheWindowModeChosenInTheAdvancedWindowReachesTheLauncher) {
  // The names registered before this test, so that those added by RegisterProgramWindows can be
  // unregistered afterwards.
  const std::vector<std::string> registered = RegisteredMainProcedures();
  RegisterProgramWindows();
  ui_.Start([] {
    // The step list is opened for task 4, so the step it stores is the one Stored reads back.
    SCH = SCHEDULE_RECORD{};
    SCH.ID = kTask;
    SCH.Description = "Reports";
    MainProcedure("BrowseScripting")();
  });
  DriverWindow list = ui_.WaitWindow("Scripting - ");
  list.Control("New").Press();
  DriverWindow form = ui_.WaitWindow("New Script Action");
  form.Control("Action").Choose("Start Program");
  Shown(form, "Command").Type("editor");
  Shown(form, "Advanced").Press();
  DriverWindow options = ui_.WaitWindow("Advanced...");
  DriverControl mode = options.Control("Window");
  EXPECT_FALSE(mode.Disabled());
  // The mode list's tip must say the window manager is asked; the tip is printed on failure.
  EXPECT_NE(mode.Get(Prop::Tip).find("the window manager is asked"), std::string::npos)
      << mode.Get(Prop::Tip);
  mode.Choose("Start maximized with focus");
  options.Control("OK").Press();
  ui_.WaitClosed(options);
  form.Control("OK").Press();
  ui_.WaitClosed(form);
  list.Close();
  ui_.WaitClosed(list);
  ui_.Finish();
  // Every name this test added is unregistered again, so later tests see only what was registered
  // before.
  for (const std::string& name : RegisteredMainProcedures()) {
    if (std::find(registered.begin(), registered.end(), name) == registered.end())
      RegisterMainProcedure(name, {});
  }

  const std::vector<SCRIPTING_RECORD> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].Command.str(), "editor");
  EXPECT_EQ(stored[0].DDEApplicationName.str(), " 23");  // no wait, normal priority, maximised

  // The fake launcher records each start request instead of starting a process.
  test::FakeProcessLauncher processes;
  TaskRoadServices services = CurrentTaskRoadServices();
  services.processes = &processes;
  services.window_modes = nullptr;
  const ScopedTaskRoadServices installed(services);
  // The queue is emptied before and after the run, so only task 4's step is processed and nothing
  // is left for later tests.
  ScriptQueue.Free();
  // Queues task 4's script the way a due task runs it, with the "N/A" command a script task
  // stores.
  ASSERT_TRUE(RunTaskProgram(DueTaskProgram(kTask, "N/A", "")));
  QuietScriptFrame frame;
  // A single step is processed, and it is the one stored step.
  ScriptExecutor(frame).ProcessScriptStep();
  ScriptQueue.Free();
  ASSERT_EQ(processes.requests.size(), 1u);
  EXPECT_EQ(processes.requests[0].argv, std::vector<std::string>{"editor"});
  // The mode chosen in the options window is carried through the stored code '3' to a maximised
  // start.
  EXPECT_EQ(processes.requests[0].show, platform::ShowMode::Maximised);
  EXPECT_TRUE(reporter_.shown.empty());
}

}  // namespace
}  // namespace vx
