// Writing script steps as text: the line of every action, indentation, the writer's messages,
// and that every written line reads back to the same step.
#include "program/script_engine/write_script_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datadll/dictionary/schedule_table.h"
#include "program/script_engine/read_script_line.h"
#include "tests/program/script_test_support.h"

namespace vx {
namespace {

using test::Dump;
using test::Step;

// The topic holds the user name padded with 123 blanks, 128 characters in all, followed by the
// password. The expected line at FtpStep's use shows the writer giving these as two arguments,
// alice and "pa ss", with the password quoted for its inner blank.
SCRIPTING_RECORD FtpStep() {
  return Step("File Actions", [](auto& s) {
    s.DDEType = "FTP Upload";
    s.Command = "C:\\out\\report.pdf";
    s.Path = "/pub/report.pdf";
    s.DDEApplicationName = "ftp.example.org";
    s.DDEApplicationTopic = std::string("alice") + std::string(123, ' ') + "pa ss";
  });
}

// Pairs one step of each action, and of several field combinations, with the exact line the writer
// must give for it.
TEST(ScriptStepLine, EveryAction) {
  const std::pair<SCRIPTING_RECORD, std::string_view> cases[] = {
      {Step("Display Message",
            [](auto& s) {
              s.DDEApplicationName = "Back up now";
              s.DDEApplicationTopic = "Reminder";
              // SecondsToWait 1 keeps "/MODAL" off the line. With 0, as in the next case, the
              // writer fills the empty title and button with "" so that "/MODAL" lands in its own
              // position.
              s.SecondsToWait = 1;
            }),
       "DISPLAY \"Back up now\" Reminder"},  // no trailing "" for the empty button
      {Step("Display Message", [](auto& s) { s.DDEApplicationName = "Hi"; }),
       "DISPLAY Hi \"\" \"\" \"/MODAL\""},
      {Step("Exit Script"), "EXIT"},
      {Step("Close Program", [](auto& s) { s.Command = "notepad.exe"; }), "CLOSE notepad.exe"},
      {Step("Start Program",
            [](auto& s) {
              s.Command = "C:\\Tools\\run.exe";
              // "1371" is written as PRIORITY=3 MODE=7 /TRANSLATE and TimeElapsed as WAIT=30. The
              // empty Path still takes its position as "" so that WAIT= follows the folder.
              s.DDEApplicationName = "1371";
              s.TimeElapsed = 30;
              s.DDEApplicationTopic = "Print";
            }),
       "START \"C:\\Tools\\run.exe\" \"\" WAIT=30 PRIORITY=3 MODE=7 ACTION=Print /TRANSLATE"},
      {Step("Start Program",
            [](auto& s) {
              s.Command = "run.exe";
              s.DDEApplicationName = "0211";      // defaults are not written
              s.DDEApplicationTopic = "Open it";  // a verb with an inner blank is left out
            }),
       "START run.exe \"\" /TRANSLATE"},
      {Step("Start Program", [](auto& s) { s.Command = "run.exe"; }), "START run.exe"},
      {Step("Start Program",
            [](auto& s) {
              s.Command = "run.exe";
              s.DDEApplicationName = " 20";  // a hidden start is said, unlike the normal one
            }),
       "START run.exe \"\" MODE=0"},
      {Step("Send Keys", [](auto& s) { s.Keystrokes = "[CTRL-S]"; }), "KEYS [CTRL-S]"},
      {Step("Send Keystrokes", [](auto& s) { s.Keystrokes = "abc"; }), "KEYS abc"},
      {Step("DDE (Dynamic Data Exchange)",
            [](auto& s) {
              s.DDEApplicationName = "Progman";
              s.DDEApplicationTopic = "Progman";
              // No blank or comma, and closed brackets, so the command goes unquoted. kScript's
              // "[ShowGroup(Main, 1)]" has a comma and is quoted.
              s.DDECommand = "[ShowGroup(1)]";
            }),
       "DDE Progman Progman [ShowGroup(1)]"},
      {Step("DDE", [](auto& s) { s.DDEApplicationName = "App"; }), "DDE App"},
      {Step("Set Focus",
            [](auto& s) {
              // FocusOnWindow is written as the first argument and WaitForWindow as the second.
              s.FocusOnWindow = "Untitled - Editor";
              s.WaitForWindow = "Hello";
            }),
       "FOCUS \"Untitled - Editor\" Hello"},
      {Step("File Actions",
            [](auto& s) {
              s.DDEType = "Delete";
              s.Command = "old.txt";
              // For Delete, Path is set but not written: only the file name follows the kind.
              s.Path = "ignored";
            }),
       "FILE Delete old.txt"},
      {Step("File Actions",
            [](auto& s) {
              s.DDEType = "Make Directory";
              s.Command = "new";
            }),
       "FILE \"Make Directory\" new"},
      {FtpStep(),
       "FILE \"FTP Upload\" \"C:\\out\\report.pdf\" \"/pub/report.pdf\" ftp.example.org alice \"pa "
       "ss\""},
      {Step("File Actions",
            [](auto& s) {
              s.DDEType = "HTTP Download";
              s.Command = "page.htm";
              s.Path = "http://example.org/";
              // With no DDEApplicationTopic there is no user or password, so the line ends after
              // the host.
              s.DDEApplicationName = "example.org";
            }),
       "FILE \"HTTP Download\" page.htm \"http://example.org/\" example.org"},
      {Step("Send Email", [](auto& s) { s.EmailID = 17; }), "EMAIL 17"},
      {Step("Set Value",
            [](auto& s) {
              // Set Value writes Path before Command. The backslash in the value makes it quoted.
              s.Path = "[Dir]";
              s.Command = "C:\\Data";
            }),
       "SET [Dir] \"C:\\Data\""},
      {Step("If Value...",
            [](auto& s) {
              s.Command = "[Count]";
              s.WindowTitleToCheckFor = ">";
              // If Value reads Command as the left side, WindowTitleToCheckFor as the operator and
              // WaitForWindow as the right side.
              s.WaitForWindow = "3";
            }),
       "IF [Count] > 3"},
      {Step("Start Script",
            [](auto& s) {
              s.Command = "next.vxs";
              // Path carries the mode text, written as one quoted argument after the script name.
              s.Path = "Jump to (Execute and skip)";
            }),
       "SCRIPT next.vxs \"Jump to (Execute and skip)\""},
      {Step("Wait", [](auto& s) { s.SecondsToWait = 5; }), "WAIT 5"},
      {Step("Wait", [](auto& s) { s.WaitForWindow = "Calculator"; }), "WAIT Calculator"},
      {Step("Wait",
            [](auto& s) {
              // Wait's order is mode (DDEApplicationName), seconds, title (WaitForWindow), then
              // FocusOnWindow.
              s.DDEApplicationName = "Both";
              s.SecondsToWait = 10;
              s.WaitForWindow = "Save As";
              s.FocusOnWindow = "name";
            }),
       "WAIT Both 10 \"Save As\" name"},
      {Step("If Window...",
            [](auto& s) {
              // WindowExistance picks the keyword: "Exists" gives IFWINDOW and "Does not exist"
              // gives IFNOTWINDOW.
              s.WindowExistance = "Exists";
              s.WindowTitleToCheckFor = "Calculator";
            }),
       "IFWINDOW Calculator"},
      {Step("If Window...",
            [](auto& s) {
              s.WindowExistance = "Does not exist";
              s.WindowTitleToCheckFor = "Calculator";
            }),
       "IFNOTWINDOW Calculator"},
      {Step("If Time Elapsed...",
            [](auto& s) {
              // IfTimeElapsed picks the keyword: "Less than" gives IFTIMELESS, while "Greater
              // than", or an empty value as in the indentation test, gives IFTIME.
              s.IfTimeElapsed = "Greater than";
              s.TimeElapsed = 60;
            }),
       "IFTIME 60"},
      {Step("If Time Elapsed...",
            [](auto& s) {
              s.IfTimeElapsed = "Less than";
              s.TimeElapsed = 30;
            }),
       "IFTIMELESS 30"},
      {Step("...End If"), "END"},
      {Step("Comment", [](auto& s) { s.Command = "say hello"; }), "COMMENT \"say hello\""},
  };
  for (const auto& [step, line] : cases) {
    EXPECT_EQ(ScriptStepLine(step).value_or("<none>"), line) << Dump(step);
  }
  // An unknown action and an empty action both yield no line at all.
  EXPECT_FALSE(ScriptStepLine(Step("JUMP")));
  EXPECT_FALSE(ScriptStepLine(Step("")));
}

// Steps as the text form stores them, with values that need care: every one must read back
// from its line to the same fields.
std::vector<SCRIPTING_RECORD> RoundTripSteps() {
  return {
      Step("Display Message",
           [](auto& s) {
             s.DDEApplicationName = "Time, gentlemen";  // a comma
             // The topic holds a slash, and QuoteArgument quotes "/MODAL"-like text, so it must
             // still read back as the topic.
             s.DDEApplicationTopic = "a/b";
             s.FocusOnWindow = "Got it";
             s.SecondsToWait = 1;
           }),
      Step("Display Message",
           [](auto& s) {
             // SecondsToWait is 0, so this step is modal. Its message is the bare word "modal",
             // which must not be confused with the flag.
             s.DDEApplicationName = "modal";
             s.FocusOnWindow = "OK";
           }),
      Step("Display Message",
           [](auto& s) {
             // The message holds "/modal", but SecondsToWait is 1, so reading the line back must
             // not make the step modal.
             s.DDEApplicationName = "mentions /modal";
             s.SecondsToWait = 1;
           }),
      Step("Exit Script"),
      Step("Close Program", [](auto& s) { s.Command = "C:\\Program Files\\x.exe"; }),
      Step("Start Program",
           [](auto& s) {
             s.Command = "C:\\Tools\\run.exe";
             s.Path = "C:\\Work Dir";
             s.DDEApplicationName = "1371";
             s.TimeElapsed = 300;
             s.DDEApplicationTopic = "Print";
           }),
      Step("Start Program",
           [](auto& s) {
             s.Command = "run.exe";
             s.DDEApplicationName = " 1 1";
             // A one-word verb is kept, unlike the verb with an inner blank in the writer table,
             // which is left out and could not round-trip.
             s.DDEApplicationTopic = "RUNAS";
           }),
      Step("Send Keys", [](auto& s) { s.Keystrokes = "[CTRL-ALT-DEL]"; }),
      Step("Send Keys", [](auto& s) { s.Keystrokes = "Hello, world [ENTER]"; }),
      Step("Send Keys", [](auto& s) { s.Keystrokes = "x[open"; }),
      Step("DDE (Dynamic Data Exchange)",
           [](auto& s) {
             s.DDEApplicationName = "Progman";
             s.DDEApplicationTopic = "Progman";
             s.DDECommand = "[CreateGroup(My Group)]";
           }),
      Step("Set Focus",
           [](auto& s) {
             s.FocusOnWindow = "Untitled - Editor";
             // The comma would split the argument unless it is quoted.
             s.WaitForWindow = "a,b";
           }),
      Step("File Actions",
           [](auto& s) {
             s.DDEType = "Copy";
             s.Command = "a b.txt";
             s.Path = "c,d.txt";
           }),
      Step("File Actions",
           [](auto& s) {
             s.DDEType = "Recycle";
             s.Command = "old.txt";
           }),
      Step("File Actions",
           [](auto& s) {
             s.DDEType = "Get File Size";
             s.Command = "x";
             // The value name in brackets goes in Path, the field that takes the size.
             s.Path = "[Size]";
           }),
      FtpStep(),
      Step("File Actions",
           [](auto& s) {
             s.DDEType = "FTP Download";
             s.Command = "in.txt";
             s.Path = "/in.txt";
             s.DDEApplicationName = "host";
           }),
      Step("File Actions",
           [](auto& s) {
             s.DDEType = "HTTP Download";
             s.Command = "page.htm";
             s.Path = "http://example.org/a b";
             s.DDEApplicationName = "example.org";
           }),
      Step("Send Email", [](auto& s) { s.EmailID = 12345; }),
      Step("Set Value",
           [](auto& s) {
             s.Path = "[Dir]";
             s.Command = "C:\\Data\\x";  // a backslash: written in quotes
           }),
      Step("Set Value", [](auto& s) { s.Path = "[Empty]"; }),
      Step("If Value...",
           [](auto& s) {
             s.Command = "[Count]";
             s.WindowTitleToCheckFor = "<>";
             // An empty right side must read back as empty, so the writer keeps its position with
             // "".
             s.WaitForWindow = "";
           }),
      Step("Start Script",
           [](auto& s) {
             s.Command = "C:\\Scripts\\next.vxs";
             s.Path = "Insert (Execute and continue)";
           }),
      Step("Start Script",
           [](auto& s) {
             s.Command = "next.vxs";
             s.Path = "Append";
           }),
      Step("Wait", [](auto& s) { s.SecondsToWait = 5; }),
      Step("Wait"),  // neither seconds nor a title
      Step("Wait", [](auto& s) { s.WaitForWindow = "Calculator"; }),
      Step("Wait",
           [](auto& s) {
             // Seconds and a title with no mode: the writer puts "" for the mode, as the bare-wait
             // test shows with WAIT "" 10 "Save As".
             s.SecondsToWait = 10;
             s.WaitForWindow = "Save As";  // seconds and a title but no mode
             s.FocusOnWindow = "name";
           }),
      Step("Wait",
           [](auto& s) {
             s.DDEApplicationName = "Either";
             s.SecondsToWait = 10;
             s.WaitForWindow = "Save As";
           }),
      Step("Wait",
           [](auto& s) {
             s.DDEApplicationName = "Both";
             // A mode and seconds but no title: the line must end without the reader needing a
             // title.
             s.SecondsToWait = 3;  // a mode but no title
           }),
      Step("Wait", [](auto& s) { s.WaitForWindow = "42"; }),    // a title that reads as a number
      Step("Wait", [](auto& s) { s.WaitForWindow = "Both"; }),  // or as a mode word
      Step("Wait", [](auto& s) { s.FocusOnWindow = "orphan contents"; }),
      Step("If Window...",
           [](auto& s) {
             s.WindowExistance = "Exists";
             s.WindowTitleToCheckFor = "My Window";
             // FocusOnWindow is not part of the IFWINDOW keyword, yet it must come back from the
             // line.
             s.FocusOnWindow = "text";
           }),
      Step("If Window...",
           [](auto& s) {
             s.WindowExistance = "Does not exist";
             s.WindowTitleToCheckFor = "Calculator";
           }),
      Step("If Time Elapsed...",
           [](auto& s) {
             s.IfTimeElapsed = "Greater than";
             s.TimeElapsed = 60;
           }),
      Step("If Time Elapsed...",
           [](auto& s) {
             s.IfTimeElapsed = "Less than";
             // Zero seconds must read back as 0 with "Less than", not as IFTIME.
             s.TimeElapsed = 0;
           }),
      Step("...End If"),
      Step("Comment", [](auto& s) { s.Command = "Remember: a, b and c"; }),
      Step("Comment"),
  };
}

// Each step is written to a line and read back. Comparing Dump output checks every field at once,
// not only the ones the line shows.
TEST(ScriptStepLine, EveryStepReadsBackFromItsLine) {
  for (const SCRIPTING_RECORD& step : RoundTripSteps()) {
    const std::optional<std::string> line = ScriptStepLine(step);
    ASSERT_TRUE(line) << Dump(step);
    const ScriptTextLine read = ReadScriptLine(*line);
    EXPECT_EQ(Dump(read.step), Dump(step)) << *line;
  }
}

// Values a user may give a step that the line's own quoting could misread (a window title such
// as 5" disk): each must read back to its own field, and leave the arguments beside it whole.
const std::vector<std::string> kHostileValues = {
    "5\" disk",
    "\"",
    "\"\"",
    "\"\"\"",
    "\"quoted\"",
    "say \"hi\" now",
    "a\"b",
    "ends with \"",
    "\" starts",
    "\"a\",\"b\"",
    "a \"\" b",
    "x, \"y\"",
    "[a\"b]",
    "\"[open",
    "C:\\My \"Files\"\\a.txt",
    "\" \"",
    "caf\xc3\xa9 \"\xe2\x82\xac\"",
};

// Each value is put in turn into every field that is written as its own argument, with plain
// neighbours around it. Then all nine steps are joined into one text and split again. The line
// count proves no value's quotes ran a line into the next, and each line must still read back to
// its own step.
TEST(ScriptStepLine, EveryHostileValueReadsBackToItsOwnFieldBesideItsNeighbours) {
  for (const std::string& value : kHostileValues) {
    const std::vector<SCRIPTING_RECORD> steps = {
        Step("Display Message",
             [&](auto& s) {
               s.DDEApplicationName = value;
               s.DDEApplicationTopic = "Disk";
               s.FocusOnWindow = "OK";
               s.SecondsToWait = 1;
             }),
        Step("Display Message",
             [&](auto& s) {
               s.DDEApplicationName = "Insert the disk";
               s.DDEApplicationTopic = value;
               s.FocusOnWindow = "OK";
             }),
        Step("Set Focus",
             [&](auto& s) {
               s.FocusOnWindow = value;
               s.WaitForWindow = "contents";
             }),
        Step("Set Value",
             [&](auto& s) {
               s.Path = "[Name]";
               s.Command = value;
             }),
        Step("If Value...",
             [&](auto& s) {
               s.Command = "[Name]";
               s.WindowTitleToCheckFor = "=";
               s.WaitForWindow = value;
             }),
        Step("Send Keys", [&](auto& s) { s.Keystrokes = value; }),
        Step("File Actions",
             [&](auto& s) {
               s.DDEType = "Copy";
               s.Command = value;
               s.Path = "b.txt";
             }),
        Step("Wait",
             [&](auto& s) {
               s.DDEApplicationName = "Both";
               s.SecondsToWait = 5;
               s.WaitForWindow = value;
               s.FocusOnWindow = "x";
             }),
        Step("Comment", [&](auto& s) { s.Command = value; }),
    };
    for (const SCRIPTING_RECORD& step : steps) {
      const std::optional<std::string> line = ScriptStepLine(step);
      ASSERT_TRUE(line) << Dump(step);
      EXPECT_EQ(Dump(ReadScriptLine(*line).step), Dump(step)) << "[" << value << "] " << *line;
    }
    // And as lines of one text: each line reads back to its own step.
    const std::string text = ScriptStepsText(steps);
    const std::vector<std::string_view> lines = SplitScriptLines(text);
    // One more or one fewer line would mean a quote in the value swallowed or made a line break.
    ASSERT_EQ(lines.size(), steps.size()) << text;
    for (std::size_t i = 0; i < steps.size(); ++i)
      EXPECT_EQ(Dump(ReadScriptLine(lines[i]).step), Dump(steps[i])) << lines[i];
  }
}

// Every field full and every character a double quote, each written doubled: the longest lines
// the writer can write still read back whole.
TEST(ScriptStepLine, TheLongestLinesReadBackWhole) {
  // 255 quotes, each doubled, plus the two around the argument make 512 characters for every field
  // that holds them.
  const std::string quotes(255, '"');
  const std::vector<SCRIPTING_RECORD> steps = {
      Step("File Actions",
           [&](auto& s) {
             s.DDEType = "FTP Upload";
             s.Command = s.Path = s.DDEApplicationName = s.DDEApplicationTopic = quotes;
           }),
      Step("Display Message",
           [&](auto& s) {
             s.DDEApplicationName = s.DDEApplicationTopic = s.FocusOnWindow = quotes;
           }),
      Step("Wait",
           [&](auto& s) {
             s.DDEApplicationName = "Either";
             // The largest 32-bit value, which ReadWholeNumber returns unclipped, must survive the
             // round trip exactly.
             s.SecondsToWait = 2147483647;
             s.WaitForWindow = s.FocusOnWindow = quotes;
           }),
  };
  const std::string text = ScriptStepsText(steps);
  const std::vector<std::string_view> lines = SplitScriptLines(text);
  ASSERT_EQ(lines.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(Dump(ReadScriptLine(lines[i]).step), Dump(steps[i])) << lines[i].size();
}

TEST(ScriptStepLine, WaitWithoutSecondsOrTitleIsWrittenBare) {
  EXPECT_EQ(ScriptStepLine(Step("Wait")), "WAIT");
  EXPECT_EQ(ScriptStepLine(Step("Wait",
                                [](auto& s) {
                                  s.SecondsToWait = 10;
                                  s.WaitForWindow = "Save As";
                                })),
            "WAIT \"\" 10 \"Save As\"");
  // A lone title that reads as a number comes after an empty mode and 0 seconds, so the reader
  // takes 42 as the title and not as seconds.
  EXPECT_EQ(ScriptStepLine(Step("Wait", [](auto& s) { s.WaitForWindow = "42"; })),
            "WAIT \"\" 0 42");
}

// Each open condition indents the lines after it by three blanks, and an END line drops a level
// before it is written. An END at level 0 stays at 0, and JUMP writes no line and leaves the level
// unchanged.
TEST(ScriptStepsText, IndentsConditionsAndEndsLinesWithCrLf) {
  std::vector<SCRIPTING_RECORD> steps{
      Step("...End If"),  // at indent 0: stays at 0
      Step("If Time Elapsed...", [](auto& s) { s.TimeElapsed = 5; }),
      Step("If Window...",
           [](auto& s) {
             s.WindowExistance = "Exists";
             s.WindowTitleToCheckFor = "W";
           }),
      Step("Exit Script"),
      Step("JUMP"),  // no line
      Step("...End If"),
      Step("...End If"),
      Step("Exit Script"),
  };
  EXPECT_EQ(ScriptStepsText(steps),
            "END\r\nIFTIME 5\r\n   IFWINDOW W\r\n      EXIT\r\n   END\r\nEND\r\nEXIT\r\n");
  EXPECT_EQ(ScriptStepsText({}), "");

  // Deeper than eight levels the indentation stays at 24 blanks.
  std::vector<SCRIPTING_RECORD> deep(10, Step("If Value...", [](auto& s) { s.Command = "[x]"; }));
  deep.push_back(Step("Exit Script"));
  const std::string text = ScriptStepsText(deep);
  EXPECT_NE(
      text.find("\r\n" + std::string(24, ' ') + "IF [x]\r\n" + std::string(24, ' ') + "EXIT\r\n"),
      std::string::npos)
      << text;
  // No line anywhere, at any depth, has 25 blanks.
  EXPECT_EQ(text.find(std::string(25, ' ')), std::string::npos);
}

// The fake table stands in for SCRIPTING, and SCH is reset on both sides so each test sets its own
// task id.
class WriteScriptTextTest : public ::testing::Test {
 protected:
  void SetUp() override { SCH = SCHEDULE_RECORD{}; }
  void TearDown() override { SCH = SCHEDULE_RECORD{}; }
  test::FakeScriptSteps steps;
  test::RecordingReporter messages;
};

// The steps are put out of order, with sequences 9 then 2. The writer must give them in sequence
// order and leave out task 8's step.
TEST_F(WriteScriptTextTest, WritesOnlyTheCurrentTasksStepsInOrder) {
  SCH.ID = 7;
  steps.Put(Step("Exit Script", [](auto& s) {
    s.ID = 7;
    s.Sequence = 9;
  }));
  steps.Put(Step("Send Keys", [](auto& s) {
    s.ID = 7;
    s.Sequence = 2;
    s.Keystrokes = "a";
  }));
  steps.Put(Step("Send Keys", [](auto& s) {
    s.ID = 8;
    s.Sequence = 1;
    s.Keystrokes = "other";
  }));
  EXPECT_EQ(WriteScriptText(steps, messages), "KEYS a\r\nEXIT\r\n");
  EXPECT_TRUE(messages.shown.empty());
}

// SCH.ID stays 0, so "Error: No task ID" is shown, yet the steps with ID 0 are still written.
// fail_read_after = 1 makes the second read fail: its message follows, and only the first step's
// line is returned.
TEST_F(WriteScriptTextTest, NoTaskIdAndReadErrorsAreShown) {
  steps.Put(Step("Send Keys", [](auto& s) {
    s.Sequence = 1;
    s.Keystrokes = "a";
  }));
  steps.Put(Step("Send Keys", [](auto& s) {
    s.Sequence = 2;
    s.Keystrokes = "b";
  }));
  steps.fail_read_after = 1;
  EXPECT_EQ(WriteScriptText(steps, messages),
            "KEYS a\r\n");  // what was read before the error stays
  EXPECT_EQ(
      messages.Texts(),
      (std::vector<std::string>{"Error: No task ID", "Error: Next script:  Record Not Available"}));
}

}  // namespace
}  // namespace vx
