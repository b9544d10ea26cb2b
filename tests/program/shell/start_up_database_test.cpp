// The look at the data folder's database before any table is opened: a database that cannot be
// used is said in one box that names the file and what to do, the program ends, and nothing is
// written to the file; an empty file is said to become a new database.
#include "program/shell/start_up_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datadll/dictionary/configuration_table.h"
#include "program/common/task_road_services.h"
#include "program/shell_fixture.h"
#include "runtime/storage/data_file_check.h"
#include "tests/fakes/fake_process_launcher.h"
#include "tests/support/damaged_files.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Fixture for the start-up database check. It keeps the shell test's services except two: a fake
// launcher, which records program starts instead of running them, and the helper folder
// "/opt/vx/bin", which the boxes' text must name.
class StartUpDatabaseTest : public test::ShellTest {
 protected:
  // Takes the services already current, so only the launcher and helper folder differ; the scoped
  // install keeps them in place until TearDown.
  void SetUp() override {
    ShellTest::SetUp();
    services_ = CurrentTaskRoadServices();
    services_.processes = &launcher_;
    services_.helper_folder = "/opt/vx/bin";
    scoped_ = std::make_unique<ScopedTaskRoadServices>(services_);
  }
  // Undoes SetUp in reverse order, so the road services are put back before the base shell fixture
  // tears down.
  void TearDown() override {
    scoped_.reset();
    ShellTest::TearDown();
  }

  // A database of ours holding some settings, closed.
  void StoreASetting() {
    // Writes 200 settings of 200 bytes each, at least 40000 bytes of values. Cutting the file to
    // half plus 10 bytes, or 1000 bytes short, still leaves a nonempty, cut-off database.
    storage::File& file = storage::File::For(CONFIGURATION_TABLE());
    ASSERT_EQ(file.Create(), 0);
    ASSERT_EQ(file.Open(), 0);
    for (int i = 0; i < 200; ++i) {
      CF.DataType = "Key " + std::to_string(i);
      CF.DataValue = std::string(200, 'v');
      ASSERT_EQ(file.Add(), 0);
    }
    ASSERT_EQ(file.Close(), 0);
  }

  // The absolute path of the database in the current folder. Each box's text and each halt message
  // must contain it.
  static std::string DataFile() { return (fs::current_path() / "VX97.TPS").string(); }

  // Its requests stay empty unless a box is answered Yes, which lets tests prove nothing is
  // started on their own.
  test::FakeProcessLauncher launcher_;
  TaskRoadServices services_;
  std::unique_ptr<ScopedTaskRoadServices> scoped_;
};

// Each case remakes VX97.TPS from nothing and expects the same outcome: one box with its own
// caption and wording, one halt, and the file left as it was.
TEST_F(StartUpDatabaseTest, AnUnusableDatabaseIsSaidOnceWithWhatToDoAndTheProgramEnds) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* caption;
    std::vector<std::string> says;  // what the box's text names besides the file
  };
  // The Backup folder under the current path, which the garbage and cut-off boxes are expected to
  // name.
  const std::string backups = (fs::current_path() / "Backup").string();
  const std::vector<Case> cases = {
      {"garbage",
       [] { std::ofstream("VX97.TPS", std::ios::binary) << std::string(20000, '\x7f'); },
       "Database Unreadable",
       {"it is not a database", "/opt/vx/bin/vx-backup", backups}},
      {"a folder",
       [] { fs::create_directory("VX97.TPS"); },
       "Database Unreadable",
       {"a folder", "vx-backup"}},
      {"a file cut off",
       [this] {
         StoreASetting();
         fs::resize_file("VX97.TPS", fs::file_size("VX97.TPS") / 2 + 10);
       },
       "Database Damaged",
       {"cut off", "/opt/vx/bin/vx-dbase", "rebuilds its keys", "/opt/vx/bin/vx-backup", backups,
        "Start the maintenance program now?"}},
      {"a damaged header",
       [this] {
         StoreASetting();
         test::Scribble("VX97.TPS", 16, std::string("\x00\x07", 2));
       },
       "Database Damaged",
       {"its header is damaged", "vx-dbase", "vx-backup"}},
      {"another program's database",
       [] {
         test::RunSql("VX97.TPS", "CREATE TABLE notes(x); INSERT INTO notes VALUES('theirs')");
       },
       "Not a Varnodex Database",
       {"another program's database", "Move it away"}},
  };
  // Boxes, halts and the file are cleared each round, so counts of exactly one belong to this case
  // alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("VX97.TPS");
    reporter_.shown.clear();
    halts_.clear();
    c.make();
    // Only a regular file has bytes to compare. For the folder case the comparison below is
    // skipped, not made against "".
    const std::string before = fs::is_regular_file("VX97.TPS") ? test::FileBytes("VX97.TPS") : "";

    EXPECT_FALSE(CheckDatabaseAtStart());
    // Exactly one box, so each problem is said once and not followed by a general error.
    ASSERT_EQ(reporter_.shown.size(), 1u);
    const MessageBoxRequest& box = reporter_.shown[0];
    EXPECT_EQ(box.caption, c.caption);
    EXPECT_NE(box.text.find(DataFile()), std::string::npos) << box.text;
    for (const std::string& said : c.says)
      EXPECT_NE(box.text.find(said), std::string::npos) << said << "\n" << box.text;
    ASSERT_EQ(halts_.size(), 1u);
    // rfind with position 0 matches only at the start, so this checks the halt message begins with
    // the fixed prefix and the path.
    EXPECT_EQ(halts_[0].rfind("Cannot use the database " + DataFile() + ": ", 0), 0u) << halts_[0];
    // No answer is set for the box here, so the maintenance program that the damaged cases offer
    // must not start.
    EXPECT_TRUE(launcher_.requests.empty()) << "nothing is started unless asked";
    if (fs::is_regular_file("VX97.TPS")) {
      EXPECT_EQ(test::FileBytes("VX97.TPS"), before);
    }
    // The check must leave no -wal journal beside the database.
    EXPECT_FALSE(fs::exists("VX97.TPS-wal"));
  }
}

// Whatever stands where the database's journal or shared memory goes, other than a plain file,
// is named with what it is, never called damage: the database itself is sound. Nothing is
// written through a link there, and the database reads as before once it is gone.
TEST_F(StartUpDatabaseTest, ALinkOrFolderWhereTheJournalGoesIsNamedNotCalledDamage) {
  // `name` is where the blocker goes: the journal (-wal) or the shared-memory file (-shm). `says`
  // is the exact phrase expected for it.
  struct Case {
    const char* what;
    std::string name;
    void (*plant)(const std::string& name);
    std::string says;
  };
  // Expected in the link-to-file case's text as the link's target, spelled as an absolute path.
  const std::string target = (fs::current_path() / "elsewhere").string();
  const std::vector<Case> cases = {
      {"a link to a file", "VX97.TPS-wal",
       [](const std::string& name) {
         std::ofstream("elsewhere") << std::string(4096, 'x');
         fs::create_symlink(fs::absolute("elsewhere"), name);
       },
       "a link stands where its journal " + DataFile() + "-wal should be (it points to " + target +
           ")"},
      {"a link to no file", "VX97.TPS-wal",
       [](const std::string& name) { fs::create_symlink(fs::absolute("elsewhere"), name); },
       "a link stands where its journal " + DataFile() + "-wal should be"},
      {"a folder", "VX97.TPS-wal", [](const std::string& name) { fs::create_directory(name); },
       "a folder stands where its journal " + DataFile() + "-wal should be"},
      {"a link for the shared memory", "VX97.TPS-shm",
       [](const std::string& name) { fs::create_symlink(fs::absolute("elsewhere"), name); },
       "a link stands where its shared-memory file " + DataFile() + "-shm should be"},
  };
  // One sound database serves every case, and its bytes are compared after each check.
  StoreASetting();
  const std::string before = test::FileBytes("VX97.TPS");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reporter_.shown.clear();
    halts_.clear();
    c.plant(c.name);
    // Only the link-to-file case creates "elsewhere". The check must neither create it through a
    // dangling link nor change it when it exists.
    const bool target_there = fs::exists("elsewhere");
    const std::string target_bytes = target_there ? test::FileBytes("elsewhere") : "";

    EXPECT_FALSE(CheckDatabaseAtStart());
    ASSERT_EQ(reporter_.shown.size(), 1u);
    const MessageBoxRequest& box = reporter_.shown[0];
    EXPECT_EQ(box.caption, "Database Journal Blocked");
    EXPECT_NE(box.text.find(c.says), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("Remove it and start Varnodex again."), std::string::npos) << box.text;
    // The database itself is sound, so the word "damaged" must not appear anywhere in the text.
    EXPECT_EQ(box.text.find("damaged"), std::string::npos) << box.text;
    ASSERT_EQ(halts_.size(), 1u);
    EXPECT_EQ(test::FileBytes("VX97.TPS"), before);
    EXPECT_EQ(fs::exists("elsewhere"), target_there);
    if (target_there) {
      EXPECT_EQ(test::FileBytes("elsewhere"), target_bytes);
    }

    // With the blocker and its target removed, the same untouched database must pass and show no
    // box.
    fs::remove_all(c.name);
    fs::remove("elsewhere");
    reporter_.shown.clear();
    EXPECT_TRUE(CheckDatabaseAtStart()) << "sound once it is gone";
    EXPECT_TRUE(reporter_.shown.empty());
  }
}

// A damaged database offers the maintenance program; Yes starts it before the program ends.
TEST_F(StartUpDatabaseTest, YesToTheDamagedDatabaseStartsTheMaintenanceProgram) {
  StoreASetting();
  // Cuts the last 1000 bytes off, a damage case whose box offers the maintenance program.
  fs::resize_file("VX97.TPS", fs::file_size("VX97.TPS") - 1000);
  // The first box is answered Yes, which is what allows the launch checked below.
  reporter_.answers = {BUTTON_YES};
  EXPECT_FALSE(CheckDatabaseAtStart());
  ASSERT_EQ(launcher_.requests.size(), 1u);
  // The maintenance program is started from the helper folder with no arguments.
  EXPECT_EQ(launcher_.requests[0].argv, std::vector<std::string>{"/opt/vx/bin/vx-dbase"});
  EXPECT_EQ(halts_.size(), 1u);
}

TEST_F(StartUpDatabaseTest, AnEmptyFileIsSaidToBecomeANewDatabaseAndOursGoOnQuietly) {
  // A zero-byte file is accepted: the check says it becomes a new database and does not halt.
  std::ofstream("VX97.TPS").close();
  EXPECT_TRUE(CheckDatabaseAtStart());
  ASSERT_EQ(reporter_.shown.size(), 1u);
  EXPECT_EQ(reporter_.shown[0].caption, "New Database");
  EXPECT_NE(reporter_.shown[0].text.find(DataFile() + " is empty (0 bytes)"), std::string::npos)
      << reporter_.shown[0].text;
  EXPECT_NE(reporter_.shown[0].text.find("vx-backup"), std::string::npos)
      << reporter_.shown[0].text;
  EXPECT_TRUE(halts_.empty());

  reporter_.shown.clear();
  fs::remove("VX97.TPS");
  EXPECT_TRUE(CheckDatabaseAtStart());  // none yet: the folder question has said so
  // Once a real database of ours exists, the check passes quietly, with no box and no halt.
  StoreASetting();
  EXPECT_TRUE(CheckDatabaseAtStart());
  EXPECT_TRUE(reporter_.shown.empty());
  EXPECT_TRUE(halts_.empty());
}

}  // namespace
}  // namespace vx
