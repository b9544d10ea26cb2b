// The script routines over the data library's tables: a script through its text and back in
// SCRIPTING, deleting a task's script, and scripts through a comma-delimited "Export.txt".
#include "program/script_engine/script_tables.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/schedule_table.h"
#include "datadll/dictionary/table_managers.h"
#include "datadll/dictionary/vx_files.h"
#include "datadll/test_support.h"
#include "program/script_engine/delete_script.h"
#include "program/script_engine/parse_script_text.h"
#include "program/script_engine/script_file_notices.h"
#include "program/script_engine/script_files.h"
#include "program/script_engine/start_script.h"
#include "program/script_engine/write_script_text.h"
#include "runtime/dates.h"
#include "tests/program/script_test_support.h"
#include "tests/support/fixed_clock.h"

namespace vx {
namespace {

using test::Dump;
using Strings = std::vector<std::string>;

// Every action of the text form, with values that need quoting.
constexpr std::string_view kScript =
    "DISPLAY \"Starting, please wait\" Backup OK\r\n"
    "DISPLAY Careful \"\" \"\" \"/MODAL\"\r\n"
    "START \"C:\\Tools\\backup.exe\" \"C:\\Data\" WAIT=600 PRIORITY=1 MODE=7 ACTION=Open "
    "/TRANSLATE\r\n"
    "IFWINDOW \"Backup Error\" \"Disk \"\"full\"\"\"\r\n"
    "   FOCUS \"Backup Error\"\r\n"
    "   KEYS [ENTER]\r\n"
    "   SET [Failed] 1\r\n"
    "END\r\n"
    "IFNOTWINDOW Explorer\r\n"
    "   IF [Failed] = 1\r\n"
    "      EMAIL 3\r\n"
    "      FILE \"FTP Upload\" \"C:\\Data\\log.txt\" \"/logs/log.txt\" ftp.example.org bob \"p "
    "w\"\r\n"
    "      FILE \"HTTP Download\" page.htm \"http://example.org/\" example.org\r\n"
    "      FILE Delete old.txt\r\n"
    "   END\r\n"
    "END\r\n"
    "WAIT \"\" 30 Explorer\r\n"
    "WAIT Either 5 \"Save As\" name\r\n"
    "WAIT 5\r\n"
    "WAIT\r\n"
    "DDE Progman Progman \"[ShowGroup(Main, 1)]\"\r\n"
    "SCRIPT \"C:\\Scripts\\after.vxs\" \"Insert (Execute and continue)\"\r\n"
    "IFTIME 60\r\n"
    "   IFTIMELESS 90\r\n"
    "      CLOSE backup.exe\r\n"
    "   END\r\n"
    "END\r\n"
    "COMMENT \"all done, bye\"\r\n"
    "EXIT\r\n";

class ScriptTablesTest : public ::testing::Test {
 protected:
  // The clock source is set before the files are loaded, and SCH is reset so that every test picks
  // its task by setting SCH.ID itself. GLO_EXPORTNAME is set to the same "Export.txt" that the
  // export tests open by name.
  void SetUp() override {
    SetClockSource(&clock_);
    VX_Files_Load();
    SCH = SCHEDULE_RECORD{};
    GLO_EXPORTNAME = "Export.txt";
  }
  // TearDown undoes SetUp in reverse order. The clock source is cleared last because clock_ is a
  // member of this fixture and is destroyed after TearDown, which would otherwise leave the clock
  // source pointing at a dead object.
  void TearDown() override {
    SCH = SCHEDULE_RECORD{};
    VX_Files_Unload();
    SetClockSource(nullptr);
  }

  // Collects a task's steps in the order ForEachStep gives them. The callback returns true for
  // each step, and the export test relies on that order to match imported steps against written
  // ones by position.
  std::vector<SCRIPTING_RECORD> TaskSteps(std::int32_t id) {
    ScriptingTableSteps steps;
    std::vector<SCRIPTING_RECORD> out;
    // The lambda captures out by reference, so steps are copied into the vector as ForEachStep
    // calls it.
    steps.ForEachStep(id, [&](const SCRIPTING_RECORD& s) {
      out.push_back(s);
      return true;
    });
    return out;
  }

  // Seeds a task with one "Exit Script" step for each listed sequence number, so tests can check
  // which task's steps an operation touches.
  void AddSteps(std::int32_t id, std::initializer_list<std::int32_t> sequences) {
    ScriptingTableSteps steps;
    for (const std::int32_t seq : sequences) {
      SCRIPTING_RECORD s;
      s.ID = id;
      s.Sequence = seq;
      s.Action = "Exit Script";
      // ASSERT_TRUE in a void helper only returns from the helper. The calling test goes on, and
      // its later counts then show the failure.
      ASSERT_TRUE(steps.AddStep(s).ok());
    }
  }

  // Reads in binary so that CR LF line ends reach the checks unchanged.
  static std::string FileText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  test::InFreshFolder folder_;
  test::FixedClock clock_{80000, 360001};
  test::RecordingReporter messages_;
};

// kScript has 29 lines, and each one becomes a step, the END lines included, so task 4 ends with
// 29 steps. Writing task 4 back must give the very same text: the indentation, the quoting and CR
// LF. Task 9's two steps are added first to show that neither the parse nor the write takes in
// another task's steps.
TEST_F(ScriptTablesTest, TextThroughTheTableAndBack) {
  AddSteps(9, {1, 2});
  SCH.ID = 4;
  {
    // This table object lives in its own block, so it is gone before TaskSteps and the writer open
    // tables of their own.
    ScriptingTableSteps steps;
    ParseScriptText(kScript, steps, messages_);
  }
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(TaskSteps(4).size(), 29u);
  EXPECT_EQ(TaskSteps(9).size(), 2u);  // another task's script is not touched
  ScriptingTableSteps steps;
  EXPECT_EQ(WriteScriptText(steps, messages_), kScript);
  EXPECT_TRUE(messages_.shown.empty());
}

// The second parse, an LF-only line, leaves one step in place of three, numbered from 1. Import
// instead numbers from 0, or from the end of the existing steps.
TEST_F(ScriptTablesTest, ParsingAgainReplacesTheScript) {
  SCH.ID = 4;
  ScriptingTableSteps steps;
  ParseScriptText("KEYS a\r\nKEYS b\r\nKEYS c\r\n", steps, messages_);
  ParseScriptText("EXIT\n", steps, messages_);
  const std::vector<SCRIPTING_RECORD> got = TaskSteps(4);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Action.str(), "Exit Script");
  EXPECT_EQ(got[0].Sequence, 1);
}

// With SCH.ID 0, DeleteScript still reports success but removes nothing. Steps with ID 0 survive
// both that call and the call for task 4, which removes only task 4's three steps.
TEST_F(ScriptTablesTest, DeleteScriptLeavesOtherTasksAndIdZero) {
  AddSteps(0, {1, 2});
  AddSteps(4, {1, 2, 3});
  AddSteps(5, {1});
  ScriptingTableSteps steps;
  SCH.ID = 0;
  EXPECT_TRUE(DeleteScript(steps));
  EXPECT_EQ(TaskSteps(0).size(), 2u);
  SCH.ID = 4;
  EXPECT_TRUE(DeleteScript(steps));
  EXPECT_TRUE(TaskSteps(4).empty());
  EXPECT_EQ(TaskSteps(0).size(), 2u);
  EXPECT_EQ(TaskSteps(5).size(), 1u);
  EXPECT_TRUE(DeleteScript(steps));  // nothing left: ends at once
}

// Export and import run through separate table objects that are closed at the end of their blocks.
// This lets the import into task 6 read the file as it was finally written.
TEST_F(ScriptTablesTest, EveryStepThroughExportTxtAndBack) {
  SCH.ID = 4;
  {
    ScriptingTableSteps steps;
    ParseScriptText(kScript, steps, messages_);
  }
  const std::vector<SCRIPTING_RECORD> original = TaskSteps(4);
  {
    ScriptingTableSteps steps;
    ExportTableFile file;
    ExportScriptSteps("Export.txt", steps, file, messages_);
  }
  const std::string text = FileText("Export.txt");
  // The long-named DDE step and the comment are not written, nor a program's start verb.
  EXPECT_EQ(text.find("DDE"), std::string::npos) << text;
  EXPECT_EQ(text.find("Comment"), std::string::npos) << text;
  // The fields after the action are the program, the folder, the stored start settings, the 600
  // seconds from WAIT=600, and then two empty fields. The one where the verb Open would go is left
  // empty.
  EXPECT_NE(text.find("Start Program,C:\\Tools\\backup.exe,C:\\Data,1171,600,,"), std::string::npos)
      << text;

  SCH.ID = 6;
  {
    ScriptingTableSteps steps;
    ExportTableFile file;
    ImportScriptSteps("Export.txt", steps, file, messages_);
  }
  EXPECT_TRUE(messages_.shown.empty());
  std::vector<SCRIPTING_RECORD> written;
  // Builds the expected list from the original steps by the rules the export keeps: Comment and
  // DDE steps are dropped, and a Start Program step loses its verb.
  for (const SCRIPTING_RECORD& step : original) {
    if (step.Action == "Comment" || step.Action == "DDE (Dynamic Data Exchange)") continue;
    written.push_back(step);
    if (step.Action == "Start Program") written.back().DDEApplicationTopic = "";
  }
  const std::vector<SCRIPTING_RECORD> imported = TaskSteps(6);
  ASSERT_EQ(imported.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    SCRIPTING_RECORD expected = written[i];
    expected.ID = 6;
    expected.Sequence = static_cast<std::int32_t>(i);  // numbered from 0 in file order
    EXPECT_EQ(Dump(imported[i]), Dump(expected));
  }
}

TEST_F(ScriptTablesTest, ImportAfterExistingStepsAndOfUnknownLines) {
  AddSteps(4, {0, 1, 2, 3, 4});
  {
    std::ofstream out("mine.vxs", std::ios::binary);
    out << "\"Set Value\",\"[Dir]\",\"C:\\Data\"\r\n"
        << "\"Launch Rocket\",now\r\n"
        << "Comment,\"a, b\"\r\n"
        << "Start Program,run.exe,,1211,60,runas\n";
  }
  SCH.ID = 4;
  ScriptingTableSteps steps;
  ExportTableFile file;
  ImportScriptSteps("mine.vxs", steps, file, messages_);
  EXPECT_EQ(messages_.Texts(), Strings{"Import Error: Unrecognized script actions in " +
                                       (std::filesystem::current_path() / "mine.vxs").string() +
                                       ": 1 line was left out.\rLine 2: Launch Rocket"});
  const std::vector<SCRIPTING_RECORD> got = TaskSteps(4);
  ASSERT_EQ(got.size(), 7u);  // the comment line adds no step
  EXPECT_EQ(got[5].Sequence, 5);
  EXPECT_EQ(got[5].Path.str(), "[Dir]");
  EXPECT_EQ(got[5].Command.str(), "C:\\Data");
  EXPECT_EQ(got[6].Sequence, 6);
  EXPECT_EQ(got[6].DDEApplicationTopic.str(), "runas");  // the fifth field is the start verb
  EXPECT_EQ(got[6].TimeElapsed, 60);
}

// The older file has three lines, and a one-step export must replace them rather than add to them.
// file.Close() runs before the read so that the new contents are complete on disk.
TEST_F(ScriptTablesTest, ExportReplacesAnOlderFile) {
  {
    std::ofstream out("Export.txt", std::ios::binary);
    out << "Exit Script,,,,,,\r\nExit Script,,,,,,\r\nExit Script,,,,,,\r\n";
  }
  AddSteps(4, {1});
  SCH.ID = 4;
  ScriptingTableSteps steps;
  ExportTableFile file;
  ExportScriptSteps("Export.txt", steps, file, messages_);
  file.Close();
  const std::string text = FileText("Export.txt");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

// A script file that is not there is named with the reason, for an import and for a script
// started from a step alike, and is never made (it would read as an empty script).
TEST_F(ScriptTablesTest, AMissingScriptFileIsNamedAndNeverMade) {
  // The missing file is reported with its absolute path and the same text by both
  // ImportScriptSteps and StartScript. Neither call creates the file, and no step is added to task
  // 4.
  SCH.ID = 4;
  ScriptingTableSteps steps;
  ExportTableFile file;
  ImportScriptSteps("missing.vxs", steps, file, messages_);
  StartScript("J", "missing.vxs", file, messages_);
  const std::string said = "File Access Error: File (" +
                           (std::filesystem::current_path() / "missing.vxs").string() +
                           ") could not be opened.  Error: File Not Found (2).";
  EXPECT_EQ(messages_.Texts(), (Strings{said, said}));
  EXPECT_FALSE(std::filesystem::exists("missing.vxs"));
  EXPECT_TRUE(TaskSteps(4).empty());
  // Writing still makes the file.
  ExportScriptSteps("made.vxs", steps, file, messages_);
  file.Close();
  EXPECT_TRUE(std::filesystem::exists("made.vxs"));
}

// A script file that is a pipe or a folder is refused at once with what it is (a pipe never
// waits for a writer), for an import and for a script started from a step alike.
TEST_F(ScriptTablesTest, AScriptFileThatIsAPipeOrAFolderIsRefusedSayingWhatItIs) {
  // mkfifo is POSIX, so this test needs a system that has it. Unlike the missing-file message,
  // these messages give the name exactly as passed, with no absolute path.
  ASSERT_EQ(::mkfifo("pipe.vxs", 0600), 0);
  std::filesystem::create_directory("Scripts");
  SCH.ID = 4;
  struct Case {
    const char* file;
    const char* why;
  } cases[] = {{"pipe.vxs", "is a pipe (FIFO), not a file"},
               {"Scripts", "is a folder, not a file"}};
  for (const Case& c : cases) {
    // Cleared before each case, so each case must produce exactly its own two messages.
    messages_.shown.clear();
    ScriptingTableSteps steps;
    ExportTableFile file;
    ImportScriptSteps(c.file, steps, file, messages_);
    StartScript("R", c.file, file, messages_);
    const std::string said =
        std::string("Import Error: The script file cannot be read: ") + c.file + ": " + c.why;
    EXPECT_EQ(messages_.Texts(), (Strings{said, said})) << c.file;
  }
  EXPECT_TRUE(TaskSteps(4).empty());
}

}  // namespace
}  // namespace vx
