// The script text editor and its command builder, driven as a user would: the text shown on
// opening, saving it back, the clipboard buttons, the placeholder for search and replace, and
// the places the windows keep.
#include "program/scripts/edit_script_as_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/schedule_table.h"
#include "datadll/dictionary/vx_files.h"
#include "framework/request_globals.h"
#include "program/scripts/script_text_reference.h"
#include "program/scripts/script_text_search_replace.h"
#include "program/shell_fixture.h"
#include "runtime/ini_file.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/window.h"
#include "support/test_driver.h"
#include "tests/program/script_test_support.h"

namespace vx {
namespace {

using test::Step;
using Strings = std::vector<std::string>;

class EditScriptAsTextTest : public test::ShellTest {
 protected:
  // Each test starts and ends with an empty clipboard, so clipboard text left by one test never
  // reaches the editor or reference window of the next.
  void SetUp() override {
    ShellTest::SetUp();
    ClipboardChanged("");
  }
  void TearDown() override {
    ClipboardChanged("");
    ShellTest::TearDown();
  }

  // Put forces task ID 4, the task Open makes current through SCH.ID, so every step a test adds is
  // one the editor shows.
  void Put(std::int32_t sequence, SCRIPTING_RECORD step) {
    step.ID = 4;
    step.Sequence = sequence;
    steps_.Put(step);
  }

  // Starts the editor on task 4; the response it leaves is kept in response_.
  DriverWindow Open(TestDriver& ui) {
    // The editor runs on the driver's program thread, and response_ is read only after
    // Script_EditAsText returns, so it holds the outcome of the button that closed it.
    ui.Start([this] {
      SCH.ID = 4;
      WindowMessageReporter messages;
      Script_EditAsText(steps_, messages);
      response_ = CurrentResponse();
    });
    // Open returns as soon as the editor window is up, and the test drives it from its own thread
    // while the program thread waits inside the editor.
    return ui.WaitWindow("Scripting:  Edit As Text");
  }

  // Presses one of the editor's closing buttons and waits for the run to end.
  static void CloseWith(TestDriver& ui, const DriverWindow& editor, std::string_view button) {
    // The order matters: the window must be seen closed and the run finished before the test reads
    // steps_ or response_, which the program thread writes.
    editor.Control(button).Press();
    ui.WaitClosed(editor);
    ui.Finish();
  }

  // The editor keeps its place under its procedure's name as four keys; joining them gives, for
  // example, "11 22 500 300" after Move(11, 22, 500, 300).
  std::string Place(std::string_view procedure) const {
    IniFile& ini = *IniInUse();
    return ini.Get(procedure, "XPos") + " " + ini.Get(procedure, "YPos") + " " +
           ini.Get(procedure, "Width") + " " + ini.Get(procedure, "Height");
  }

  // The fake steps table is shared by the test and the editor's thread, and it is filled before
  // Open and read after CloseWith.
  test::FakeScriptSteps steps_;
  // This stays 0 until a run started by Open has finished.
  long response_ = 0;
};

constexpr int kText = 1;  // the editor's text is its first control

// Sequences 3, 7 and 20 come back as 1, 2 and 3, because saving replaces the steps in text order
// while the keystrokes and the wait seconds carry through.
TEST_F(EditScriptAsTextTest, SavingUnchangedTextRenumbersTheSameSteps) {
  Put(3, Step("Send Keys", [](auto& r) { r.Keystrokes = "[CTRL-S]"; }));
  Put(7, Step("Wait", [](auto& r) { r.SecondsToWait = 5; }));
  Put(20, Step("Exit Script"));
  TestDriver ui;
  DriverWindow editor = Open(ui);
  // Each step is one CRLF-ended line: KEYS with its keystrokes, WAIT with its seconds, and EXIT
  // alone.
  EXPECT_EQ(editor.ControlNumber(kText).Value(), "KEYS [CTRL-S]\r\nWAIT 5\r\nEXIT\r\n");
  // The window is moved before OK so that Place can show the position was written when the editor
  // closed.
  editor.Move(11, 22, 500, 300);
  CloseWith(ui, editor, "&OK");
  EXPECT_EQ(steps_.Summary(4), (Strings{"1 Send Keys", "2 Wait", "3 Exit Script"}));
  EXPECT_EQ(steps_.Task(4)[0].Keystrokes, "[CTRL-S]");
  EXPECT_EQ(steps_.Task(4)[1].SecondsToWait, 5);
  EXPECT_EQ(response_, RequestCompleted);
  EXPECT_EQ(Place("Script:EditAsText"), "11 22 500 300");
  EXPECT_TRUE(ui.Messages().empty());
}

// A window title holding a double quote (5" disk) is shown doubled inside quotes and saved back
// to the same fields, its own step's and its neighbours'.
TEST_F(EditScriptAsTextTest, AValueWithADoubleQuoteIsSavedBackUnchanged) {
  // A Wait step's fields are written in the order DDE name, seconds, window to wait for, then
  // window to focus.
  Put(1, Step("Wait", [](auto& r) {
        r.DDEApplicationName = "Both";
        r.SecondsToWait = 30;
        r.WaitForWindow = "Format 5\" disk";
        r.FocusOnWindow = "OK";
      }));
  Put(2, Step("Set Focus", [](auto& r) { r.FocusOnWindow = "\"Drive A:\""; }));
  Put(3, Step("Send Keys", [](auto& r) { r.Keystrokes = "[ENTER]"; }));
  const std::vector<SCRIPTING_RECORD> before = steps_.Task(4);
  TestDriver ui;
  DriverWindow editor = Open(ui);
  // A value holding a quote is wrapped in quotes with each inner quote doubled: Format 5" disk
  // becomes "Format 5"" disk", and "Drive A:" becomes """Drive A:""".
  EXPECT_EQ(editor.ControlNumber(kText).Value(),
            "WAIT Both 30 \"Format 5\"\" disk\" OK\r\nFOCUS \"\"\"Drive A:\"\"\"\r\nKEYS "
            "[ENTER]\r\n");
  CloseWith(ui, editor, "&OK");
  const std::vector<SCRIPTING_RECORD> after = steps_.Task(4);
  ASSERT_EQ(after.size(), before.size());
  // Whole dumps are compared, not summaries, so a field that parsing shifted to a neighbour or
  // dropped also fails the test.
  for (std::size_t i = 0; i < after.size(); ++i)
    EXPECT_EQ(test::Dump(after[i]), test::Dump(before[i]));
  EXPECT_TRUE(ui.Messages().empty());
}

// A script longer than the text form's usual 65535 characters is shown and stored whole: a cut
// text would silently drop the steps at its end.
TEST_F(EditScriptAsTextTest, ALongScriptIsSavedWhole) {
  // Each line carries at least the 40-character comment plus its CRLF, so 2000 lines pass 65535
  // characters (2000 × 42 = 84000).
  for (int i = 1; i <= 2000; ++i)
    Put(i, Step("Comment", [](auto& r) { r.Command = std::string(40, 'c'); }));
  TestDriver ui;
  DriverWindow editor = Open(ui);
  EXPECT_GT(editor.ControlNumber(kText).Value().size(), 65535u);
  CloseWith(ui, editor, "&OK");
  const std::vector<SCRIPTING_RECORD> saved = steps_.Task(4);
  ASSERT_EQ(saved.size(), 2000u);
  // The last step, still numbered 2000 with its text intact, shows that nothing was cut from the
  // end of the text.
  EXPECT_EQ(saved.back().Sequence, 2000);
  EXPECT_EQ(saved.back().Command, std::string(40, 'c'));
}

TEST_F(EditScriptAsTextTest, EditedTextReplacesTheStepsAndCancelKeepsThem) {
  Put(1, Step("Exit Script"));
  struct Case {
    std::string_view button;
    Strings steps;
    long response;
  };
  // Both cases type the same text. Cancel keeps the original step and reports RequestCancelled,
  // while OK replaces it. The blank second line makes no step but still takes sequence 2, hence "1
  // Send Keys", "3 Exit Script". OK must run last, because Cancel expects the original step.
  for (const Case& c : {Case{"Cancel", {"1 Exit Script"}, RequestCancelled},
                        Case{"&OK", {"1 Send Keys", "3 Exit Script"}, RequestCompleted}}) {
    TestDriver ui;
    DriverWindow editor = Open(ui);
    editor.ControlNumber(kText).Type("KEYS abc\r\n\r\nEXIT\r\n");
    CloseWith(ui, editor, c.button);
    EXPECT_EQ(steps_.Summary(4), c.steps) << c.button;
    EXPECT_EQ(response_, c.response) << c.button;
  }
}

TEST_F(EditScriptAsTextTest, TheTextGoesToAndComesFromTheClipboard) {
  Put(1, Step("Exit Script"));
  TestDriver ui;
  DriverWindow editor = Open(ui);
  // Copy writes the shown text to the clipboard exactly as displayed.
  editor.Control("Copy to Clipboard").Press();
  EXPECT_EQ(ui.LastClipboardWrite(), "EXIT\r\n");
  // The clipboard gets different text before Replace, so the text shown afterwards must have come
  // from the clipboard and not from the earlier copy.
  ClipboardChanged("COMMENT pasted\r\nEXIT\r\n");
  editor.Control("Replace with Clipboard").Press();
  EXPECT_EQ(editor.ControlNumber(kText).Value(), "COMMENT pasted\r\nEXIT\r\n");
  // After a replace, focus goes back to the text control, number kText.
  EXPECT_EQ(editor.Get(Prop::Focus), std::to_string(kText));
  CloseWith(ui, editor, "&OK");
  EXPECT_EQ(steps_.Summary(4), (Strings{"1 Comment", "2 Exit Script"}));
}

// The clipboard was emptied in SetUp, so Replace leaves an empty text. OK then shows "Nothing to
// save." and still closes the editor, leaving both steps as they were.
TEST_F(EditScriptAsTextTest, AnEmptyClipboardSavesNothingAndKeepsTheSteps) {
  Put(1, Step("Exit Script"));
  Put(2, Step("Exit Script"));
  TestDriver ui;
  DriverWindow editor = Open(ui);
  editor.Control("Replace with Clipboard").Press();
  EXPECT_EQ(editor.ControlNumber(kText).Value(), "");
  editor.Control("&OK").Press();
  // The error box must be answered before the editor can close, so WaitMessage comes before
  // WaitClosed.
  const SeenRequest error = ui.WaitMessage(BUTTON_OK);
  EXPECT_EQ(error.caption + ": " + error.text, "Error: Nothing to save.");
  ui.WaitClosed(editor);
  ui.Finish();
  EXPECT_EQ(steps_.Summary(4), (Strings{"1 Exit Script", "2 Exit Script"}));
}

// No steps are put, so the one step after OK can only come from the typed EXIT.
TEST_F(EditScriptAsTextTest, SearchAndReplaceOnlySaysItIsNotAvailable) {
  TestDriver ui;
  DriverWindow editor = Open(ui);
  editor.ControlNumber(kText).Type("EXIT");
  editor.Control("Search/&Replace").Press();
  CloseWith(ui, editor, "&OK");
  // The fixture's reporter_ records the notice, and exactly one is shown for the one press.
  ASSERT_EQ(reporter_.shown.size(), 1u);
  EXPECT_EQ(reporter_.shown[0].caption, "Not Available");
  EXPECT_EQ(reporter_.shown[0].text,
            "Script:Text:SearchAndReplace is not available in this version.");
  EXPECT_EQ(steps_.Summary(4), (Strings{"1 Exit Script"}));  // the typed text survived the detour
  EXPECT_EQ(response_, RequestCompleted);

  // When called directly, the routine clears the pending key code (13 before) and sets the
  // response to cancelled, whatever request was current.
  ui.Start([] {
    SETKEYCODE(13);
    SetCurrentRequest(SelectRecord);
    Script_Text_SearchAndReplace();
    EXPECT_EQ(KEYCODE(), 0);
    EXPECT_EQ(CurrentResponse(), RequestCancelled);
  });
  ui.Finish();
}

// AppendKeyCode trims the line's trailing blanks and then adds [modifier-key], or [key] when the
// modifier is empty, so "KEYS " with Ctrl and a gives "KEYS[Ctrl-a]".
TEST(ScriptTextReference, KeyCodesAndValueNamesAreAppendedInBrackets) {
  struct Case {
    std::string line, modifier, key, expected;
  };
  for (const Case& c : std::vector<Case>{{"", "", "ENTER", "[ENTER]"},
                                         {"KEYS ", "Ctrl", "a", "KEYS[Ctrl-a]"},
                                         {"KEYS x", "CtrlShift", "F4", "KEYS x[CtrlShift-F4]"}}) {
    EXPECT_EQ(AppendKeyCode(c.line, c.modifier, c.key), c.expected) << c.modifier << " " << c.key;
  }
  // The value name is trimmed as well: "TODAY     " becomes [TODAY].
  EXPECT_EQ(AppendValueName("SET X ", "TODAY     "), "SET X[TODAY]");
  // The template list has 28 entries, and entry 16 is the make-directory file command with its
  // filename placeholder.
  EXPECT_EQ(ScriptCommandTemplates().size(), 28u);
  EXPECT_EQ(ScriptCommandTemplates()[16], "FILE \"Make Directory\" filename_1");
}

// The reference opens with the clipboard's current text, "KEYS x", in its Clipboard entry.
TEST_F(EditScriptAsTextTest, TheReferenceBuildsALineOnTheClipboard) {
  ClipboardChanged("KEYS x");
  TestDriver ui;
  DriverWindow editor = Open(ui);
  editor.Control("Reference/Commands").Press();
  DriverWindow reference = ui.WaitWindow("Edit Script as Text: Reference");
  EXPECT_EQ(reference.Control("Clipboard").Value(), "KEYS x");
  // The prompt is a string control, so it is text to read and not an entry.
  EXPECT_EQ(reference.Control("Build a command on the clipboard, then press Close.").Kind(),
            ControlType::String);
  // Control 4 lists keys and control 3 lists modifiers; each Append adds one bracketed key code to
  // the entry.
  reference.ControlNumber(4).Choose("ENTER");  // no modifier
  reference.Control("&Append").Press();
  reference.ControlNumber(3).Choose("Ctrl");
  reference.ControlNumber(4).Choose("a");
  reference.Control("&Append").Press();
  reference.ControlNumber(3).Choose("Ctrl+Shift");  // shown with its plus, written as a key code
  reference.ControlNumber(4).Choose("F4");
  reference.Control("&Append").Press();
  // Control 7 lists value names, which Append adds in brackets like a key code.
  reference.ControlNumber(7).Choose("FOCUS");
  reference.ControlNumber(8).Press();  // "A&ppend" (by text it would find "&Append")
  EXPECT_EQ(reference.Control("Clipboard").Value(), "KEYS x[ENTER][Ctrl-a][CtrlShift-F4][FOCUS]");
  reference.Move(1, 2, 300, 200);
  // Cl&ose writes the built entry to the clipboard.
  reference.Control("Cl&ose").Press();
  ui.WaitClosed(reference);
  EXPECT_EQ(ui.LastClipboardWrite(), "KEYS x[ENTER][Ctrl-a][CtrlShift-F4][FOCUS]");

  editor.Control("Reference/Commands").Press();
  reference = ui.WaitWindow("Edit Script as Text: Reference");
  // The second reference opens at X 1, the place kept when the first one closed.
  EXPECT_EQ(reference.Get(Prop::X), "1");
  // Control 10 lists the command templates, and Replace puts the chosen one in place of the
  // entry's whole text.
  reference.ControlNumber(10).Choose("IFTIME 999");
  reference.Control("Replace").Press();
  EXPECT_EQ(reference.Control("Clipboard").Value(), "IFTIME 999");
  reference.Close();  // the close box leaves the clipboard alone
  ui.WaitClosed(reference);
  EXPECT_EQ(ui.LastClipboardWrite(), "KEYS x[ENTER][Ctrl-a][CtrlShift-F4][FOCUS]");
  CloseWith(ui, editor, "Cancel");
  // The reference keeps its place under its own section, apart from the editor, which closed with
  // Cancel here.
  EXPECT_EQ(Place("Script:Text:Reference"), "1 2 300 200");
}

// Closing the builder without a change gives back a clipboard line longer than the entry's
// usual 255 characters whole.
TEST_F(EditScriptAsTextTest, TheReferenceKeepsALongClipboardLineWhole) {
  // The line is 5 + 300 = 305 characters, past the 255.
  const std::string long_line = "KEYS " + std::string(300, 'k');
  ClipboardChanged(long_line);
  TestDriver ui;
  // The reference is started on its own, without the editor.
  ui.Start([] { Script_Text_Reference(); });
  DriverWindow reference = ui.WaitWindow("Edit Script as Text: Reference");
  reference.Control("Cl&ose").Press();
  ui.WaitClosed(reference);
  ui.Finish();
  EXPECT_EQ(ui.LastClipboardWrite(), long_line);
}

}  // namespace
}  // namespace vx
