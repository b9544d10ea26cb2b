// Script files: the line of every action, export and import through a script file, and the
// script list's "Clear All".
#include "program/script_engine/script_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datadll/dictionary/schedule_table.h"
#include "program/script_engine/read_script_line.h"
#include "program/script_engine/script_file_notices.h"
#include "tests/program/script_test_support.h"

namespace vx {
namespace {

using test::Dump;
using test::Step;
using Strings = std::vector<std::string>;

// Turns an exported line into its type plus six fields and drops trailing empty fields, keeping at
// least the type, so each case lists only what an action writes; for example, "Send Keys", "abc"
// and five empty fields become {"Send Keys", "abc"}.
Strings Fields(const EXPORT_RECORD& line) {
  Strings out{line.TYPE.str(),   line.FIELD1.str(), line.FIELD2.str(), line.FIELD3.str(),
              line.FIELD4.str(), line.FIELD5.str(), line.FIELD6.str()};
  while (out.size() > 1 && out.back().empty()) out.pop_back();
  return out;
}

// Each action name has a fixed order of fields on its line. Display Message's "0" comes from a
// numeric field that the step leaves at its default.
TEST(ScriptFileLine, EveryActionsFields) {
  const std::pair<SCRIPTING_RECORD, Strings> cases[] = {
      {Step("Close Program", [](auto& s) { s.Command = "x.exe"; }), {"Close Program", "x.exe"}},
      {Step("Display Message",
            [](auto& s) {
              s.DDEApplicationName = "msg";
              s.DDEApplicationTopic = "title";
              s.FocusOnWindow = "OK";
            }),
       {"Display Message", "msg", "title", "0", "OK"}},
      {Step("Start Program",
            [](auto& s) {
              s.Command = "run.exe";
              s.Path = "C:\\Work";
              s.DDEApplicationName = "1211";
              s.TimeElapsed = 360000;
              s.DDEApplicationTopic = "Print";  // read from a fifth field, never written
            }),
       {"Start Program", "run.exe", "C:\\Work", "1211", "360000"}},
      {Step("Send Keystrokes", [](auto& s) { s.Keystrokes = "abc"; }), {"Send Keystrokes", "abc"}},
      {Step("Send Keys", [](auto& s) { s.Keystrokes = "abc"; }), {"Send Keys", "abc"}},
      {Step("DDE",
            [](auto& s) {
              s.DDEType = "Execute";
              s.DDEApplicationName = "app";
              s.DDEApplicationTopic = "topic";
              s.DDELinkItem = "item";
              s.DDECommand = "cmd";
            }),
       {"DDE", "Execute", "app", "topic", "item", "cmd"}},
      {Step("Set Focus",
            [](auto& s) {
              s.FocusOnWindow = "title";
              s.WaitForWindow = "contents";
            }),
       {"Set Focus", "title", "contents"}},
      {Step("Wait",
            [](auto& s) {
              s.SecondsToWait = 5;
              s.WaitForWindow = "title";
              s.DDEApplicationName = "Both";
              s.FocusOnWindow = "contents";
            }),
       {"Wait", "5", "title", "Both", "contents"}},
      {Step("If Window...",
            [](auto& s) {
              s.WindowExistance = "Exists";
              s.WindowTitleToCheckFor = "title";
              s.FocusOnWindow = "contents";
            }),
       {"If Window...", "Exists", "title", "contents"}},
      {Step("If Time Elapsed...",
            [](auto& s) {
              s.IfTimeElapsed = "Less than";
              s.TimeElapsed = 30;
            }),
       {"If Time Elapsed...", "Less than", "30"}},
      {Step("...End If"), {"...End If"}},
      {Step("Exit Script"), {"Exit Script"}},
      {Step("File Actions",
            [](auto& s) {
              s.DDEType = "FTP Upload";
              s.Command = "a";
              s.Path = "b";
              s.DDEApplicationName = "host";
              s.DDEApplicationTopic = "user";
            }),
       {"File Actions", "FTP Upload", "a", "b", "host", "user"}},
      {Step("Send Email", [](auto& s) { s.EmailID = 9; }), {"Send Email", "9"}},
      {Step("Set Value",
            [](auto& s) {
              s.Path = "[Name]";
              s.Command = "value";
            }),
       {"Set Value", "[Name]", "value"}},
      {Step("If Value...",
            [](auto& s) {
              s.Command = "[Name]";
              s.WindowTitleToCheckFor = "=";
              s.WaitForWindow = "3";
            }),
       {"If Value...", "[Name]", "=", "3"}},
      {Step("Start Script",
            [](auto& s) {
              s.Command = "s.vxs";
              s.Path = "Append";
            }),
       {"Start Script", "s.vxs", "Append"}},
  };
  // Every listed action must give a line whose fields match exactly; the step's dump is printed on
  // failure so the failing case can be found.
  for (const auto& [step, fields] : cases) {
    const std::optional<EXPORT_RECORD> line = ScriptFileLine(step);
    ASSERT_TRUE(line) << Dump(step);
    EXPECT_EQ(Fields(*line), fields) << Dump(step);
  }
  // An action that is not a script action, such as "JUMP", gives no line at all.
  EXPECT_FALSE(ScriptFileLine(Step("JUMP")));
  // The long DDE name does not fit the 20-character type, and comments are no steps to run.
  EXPECT_FALSE(ScriptFileLine(Step("DDE (Dynamic Data Exchange)")));
  EXPECT_FALSE(ScriptFileLine(Step("Comment", [](auto& s) { s.Command = "a note"; })));
  EXPECT_FALSE(ScriptFileLine(Step("send keys")));  // names compare whole and case-sensitive
}

// The global SCH picks the task that import fills and export reads, so each test starts with a
// fresh SCH whose ID is 3 and clears it afterwards.
class ScriptFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SCH = SCHEDULE_RECORD{};
    SCH.ID = 3;
  }
  void TearDown() override { SCH = SCHEDULE_RECORD{}; }

  // Pads the given strings to seven with empty ones, so a case names only the fields it needs; any
  // string past the seventh is dropped.
  EXPORT_RECORD Line(Strings fields) {
    fields.resize(7);
    EXPORT_RECORD line;
    line.TYPE = fields[0];
    line.FIELD1 = fields[1];
    line.FIELD2 = fields[2];
    line.FIELD3 = fields[3];
    line.FIELD4 = fields[4];
    line.FIELD5 = fields[5];
    line.FIELD6 = fields[6];
    return line;
  }

  // steps holds script steps by task and sequence, file maps file names to their lines and tracks
  // whether one is open, and messages records the boxes shown.
  test::FakeScriptSteps steps;
  test::FakeScriptFile file;
  test::RecordingReporter messages;
};

// Import turns older wordings into the current ones ("Send Keystrokes", "Window Doesn't Exist",
// "is greater than", "or") and reads the start verb that a Start Program line may carry in its
// fifth field.
TEST_F(ScriptFilesTest, ImportNormalisesWordingAndReadsTheStartVerb) {
  file.files["in.vxs"] = {
      Line({"Send Keystrokes", "abc"}),
      Line({"If Window...", "Window Doesn't Exist", "Calculator"}),
      Line({"If Time Elapsed...", "is greater than", "60"}),
      Line({"Wait", "5", "title", "or"}),
      Line({"Start Program", "run.exe", "C:\\Work", "1211", "600", "Print"}),
  };
  ImportScriptSteps("in.vxs", steps, file, messages);
  EXPECT_TRUE(messages.shown.empty());
  // Task(3) returns the steps of SCH's task in sequence order.
  const std::vector<SCRIPTING_RECORD> got = steps.Task(3);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].Action.str(), "Send Keys");
  EXPECT_EQ(got[1].WindowExistance.str(), "Does not exist");
  EXPECT_EQ(got[2].IfTimeElapsed.str(), "Greater than");
  EXPECT_EQ(got[2].TimeElapsed, 60);
  EXPECT_EQ(got[3].DDEApplicationName.str(), "Either");
  EXPECT_EQ(got[3].SecondsToWait, 5);
  EXPECT_EQ(got[4].DDEApplicationTopic.str(), "Print");
  EXPECT_EQ(got[4].TimeElapsed, 600);
  // The file must be closed again once the import has read it.
  EXPECT_FALSE(file.is_open);
}

// Task 3 holds sequences 0 to 4 and 6. New steps are numbered from the highest sequence plus one
// (7, 8, 9), not from the first free number (5).
TEST_F(ScriptFilesTest, ImportNumbersAfterTheHighestStepNotInItsGaps) {
  for (int seq = 0; seq < 5; ++seq) {
    SCRIPTING_RECORD s = Step("Exit Script");
    s.ID = 3;
    s.Sequence = seq;
    steps.Put(s);
  }
  SCRIPTING_RECORD gap = Step("Exit Script");
  gap.ID = 3;
  gap.Sequence = 6;
  steps.Put(gap);
  file.files["in.vxs"] = {Line({"Send Keys", "a"}), Line({"Send Keys", "b"}),
                          Line({"Send Keys", "c"})};
  ImportScriptSteps("in.vxs", steps, file, messages);
  // Step 5 is a gap a moved step left: the imported steps go after step 6, in file order.
  EXPECT_EQ(steps.Summary(3), (Strings{"0 Exit Script", "1 Exit Script", "2 Exit Script",
                                       "3 Exit Script", "4 Exit Script", "6 Exit Script",
                                       "7 Send Keys", "8 Send Keys", "9 Send Keys"}));
  // Index 6 is sequence 7, the first imported step, which shows that file order is kept.
  EXPECT_EQ(steps.Task(3)[6].Keystrokes.str(), "a");
}

TEST_F(ScriptFilesTest, ImportReportsUnknownLinesAndFailedAddsAndGoesOn) {
  file.files["in.vxs"] = {
      Line({"Launch Rocket", "now"}), Line({""}),  // blank: skipped silently
      Line({"Comment", "a note"}),                 // so is a comment
      Line({"Send Keys", "a"}),       Line({"Send Keys", "b"}),
  };
  // Sequence 1 belongs to the second "Send Keys" ("b"), because the unknown, blank and comment
  // lines take no number. That add fails and is reported at once, and the import goes on.
  steps.fail_add_at_sequence = 1;
  ImportScriptSteps("in.vxs", steps, file, messages);
  // Lines of no known action are told once, after the file was read.
  EXPECT_EQ(messages.Texts(),
            (Strings{"Error!: Error adding script item Disk full",
                     "Import Error: Unrecognized script actions in " + ScriptFileOnDisk("in.vxs") +
                         ": 1 line was left out.\rLine 1: Launch Rocket"}));
  EXPECT_EQ(steps.Summary(3), Strings{"0 Send Keys"});
}

// Ten thousand unknown lines must still give one box, with the count in the plural wording.
TEST_F(ScriptFilesTest, ImportOfAFileOfManyUnknownLinesSaysItOnce) {
  std::vector<EXPORT_RECORD>& lines = file.files["in.vxs"];
  for (int i = 0; i < 10000; ++i) lines.push_back(Line({"Launch Rocket"}));
  lines.push_back(Line({"Send Keys", "a"}));
  ImportScriptSteps("in.vxs", steps, file, messages);
  ASSERT_EQ(messages.shown.size(), 1u);
  // shown[0].text holds the body without the title that Texts() puts in front; only the part
  // before the first '\r' is compared, since the lines listed after it are not checked here.
  EXPECT_EQ(messages.shown[0].text.substr(0, messages.shown[0].text.find('\r')),
            "Unrecognized script actions in " + ScriptFileOnDisk("in.vxs") +
                ": 10000 lines were left out.");
  EXPECT_EQ(steps.Summary(3), Strings{"0 Send Keys"});
}

// A file that cannot be opened adds no step and gives one box naming its full path on disk and the
// error.
TEST_F(ScriptFilesTest, ImportOfAMissingFileNamesItAndAddsNothing) {
  ImportScriptSteps("missing.vxs", steps, file, messages);
  EXPECT_TRUE(steps.rows.empty());
  EXPECT_EQ(messages.Texts(),
            Strings{"File Access Error: File (" + ScriptFileOnDisk("missing.vxs") +
                    ") could not be opened.  Error: File Not Found (2)."});
}

// The two lines already in out.vxs must be replaced, not added to. Only task 3's steps are
// written, in sequence order even though they were put in reverse, and JUMP is skipped.
TEST_F(ScriptFilesTest, ExportWritesTheTasksStepsInOrderAndReplacesTheFile) {
  file.files["out.vxs"] = {Line({"Exit Script"}), Line({"Exit Script"})};
  auto put = [&](std::int32_t id, std::int32_t seq, SCRIPTING_RECORD s) {
    s.ID = id;
    s.Sequence = seq;
    steps.Put(s);
  };
  put(3, 2, Step("Send Keys", [](auto& s) { s.Keystrokes = "second"; }));
  put(3, 1, Step("Send Keys", [](auto& s) { s.Keystrokes = "first"; }));
  put(3, 3, Step("JUMP"));  // no line for an action that is not a script action
  put(4, 1, Step("Send Keys", [](auto& s) { s.Keystrokes = "other task"; }));
  ExportScriptSteps("out.vxs", steps, file, messages);
  // Two lines: the JUMP step and task 4's step wrote nothing.
  ASSERT_EQ(file.files["out.vxs"].size(), 2u);
  EXPECT_EQ(Fields(file.files["out.vxs"][0]), (Strings{"Send Keys", "first"}));
  EXPECT_EQ(Fields(file.files["out.vxs"][1]), (Strings{"Send Keys", "second"}));
  EXPECT_FALSE(file.is_open);
}

// fail_add_at_line = 1 makes the second line fail to be written. The failure is reported once and
// the other two lines are still written.
TEST_F(ScriptFilesTest, ExportReportsAFailedLineAndGoesOn) {
  for (int seq = 1; seq <= 3; ++seq) {
    SCRIPTING_RECORD s = Step("Exit Script");
    s.ID = 3;
    s.Sequence = seq;
    steps.Put(s);
  }
  // With three steps and one failed write, the file is left with two lines.
  file.fail_add_at_line = 1;
  ExportScriptSteps("out.vxs", steps, file, messages);
  EXPECT_EQ(messages.Texts(), Strings{"Error!: Error exporting script item Disk full"});
  EXPECT_EQ(file.files["out.vxs"].size(), 2u);
}

// Each action in its text form is parsed, exported and imported again, and must come back field
// for field, apart from what script files cannot hold.
TEST_F(ScriptFilesTest, EveryStepAScriptFileHoldsSurvivesExportAndImport) {
  // A script holding every action, as the text form stores it.
  const std::string text =
      "DISPLAY \"Hello, world\" Greeting OK\r\n"
      "DISPLAY Modal \"\" \"\" \"/MODAL\"\r\n"
      "EXIT\r\n"
      "CLOSE x.exe\r\n"
      "START \"C:\\Tools\\run.exe\" \"C:\\Work\" WAIT=30 PRIORITY=3 MODE=7 ACTION=Print "
      "/TRANSLATE\r\n"
      "KEYS [CTRL-S]\r\n"
      "DDE Progman Progman \"[ShowGroup(1)]\"\r\n"
      "FOCUS \"Untitled - Editor\" Hello\r\n"
      "FILE \"FTP Download\" in.txt /in.txt host bob secret\r\n"
      "FILE Copy a.txt b.txt\r\n"
      "EMAIL 17\r\n"
      "SET [Dir] \"C:\\Data\"\r\n"
      "IF [Dir] = x\r\n"
      "END\r\n"
      "SCRIPT next.vxs Append\r\n"
      "WAIT Both 10 \"Save As\" name\r\n"
      "WAIT 5\r\n"
      "WAIT Calculator\r\n"
      "IFWINDOW Calculator\r\n"
      "IFNOTWINDOW Calculator\r\n"
      "IFTIME 60\r\n"
      "IFTIMELESS 30\r\n"
      "COMMENT \"a note\"\r\n";
  // original holds every parsed step; expected_back holds what a script file can carry back.
  std::vector<SCRIPTING_RECORD> original;
  std::vector<SCRIPTING_RECORD> expected_back;
  // SplitScriptLines breaks the text at its line ends, and ReadScriptLine gives the step for each
  // line.
  for (std::string_view line : SplitScriptLines(text))
    original.push_back(ReadScriptLine(line).step);
  // The steps are stored as task 3 with sequences 0 up, so the export writes them in text order.
  for (std::size_t i = 0; i < original.size(); ++i) {
    original[i].ID = 3;
    original[i].Sequence = static_cast<std::int32_t>(i);
    steps.Put(original[i]);
  }
  for (const SCRIPTING_RECORD& step : original) {
    // Script files hold no comments and no long-named DDE steps, and a program's start verb is
    // not written.
    if (step.Action == "Comment" || step.Action == "DDE (Dynamic Data Exchange)") continue;
    SCRIPTING_RECORD back = step;
    if (back.Action == "Start Program") back.DDEApplicationTopic = "";
    expected_back.push_back(back);
  }
  // The exported line count must equal the steps that survive, which shows that comments and long
  // DDE steps were written as no line.
  ExportScriptSteps("round.vxs", steps, file, messages);
  EXPECT_EQ(file.files["round.vxs"].size(), expected_back.size());

  // Importing into task 4, which is empty, numbers the steps from 0 and keeps them apart from task
  // 3's originals.
  SCH.ID = 4;
  ImportScriptSteps("round.vxs", steps, file, messages);
  // A clean round trip must show no box, so every exported line is read back as a known action.
  EXPECT_TRUE(messages.shown.empty());
  const std::vector<SCRIPTING_RECORD> imported = steps.Task(4);
  ASSERT_EQ(imported.size(), expected_back.size());
  // Each imported step must equal its expected step once ID and Sequence are set to task 4 and its
  // position; comparing dumps shows every field on a mismatch.
  for (std::size_t i = 0; i < expected_back.size(); ++i) {
    SCRIPTING_RECORD expected = expected_back[i];
    expected.ID = 4;
    expected.Sequence = static_cast<std::int32_t>(i);
    EXPECT_EQ(Dump(imported[i]), Dump(expected));
  }
}

}  // namespace
}  // namespace vx
