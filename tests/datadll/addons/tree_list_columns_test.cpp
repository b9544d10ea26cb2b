// The tree list as a program that links the data library builds one beyond a single tree column:
// rows of several columns filled by each section's TAKEFORMAT (FORMATDISPLAY under the column's
// own picture), the row's level, position, section and order in fields of their own, a view
// that joins a second file, and keys given to the tree's actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datadll/addons/tree_list_class.h"
#include "framework/file_manager.h"
#include "runtime/dates.h"
#include "runtime/pictures.h"
#include "runtime/storage_fixture.h"
#include "runtime/text_functions.h"
#include "runtime/window/window.h"
#include "support/test_driver.h"
#include "tests/datadll/addons/item_table_fill.h"

namespace vx::test {
namespace {

using addons::TreeRecord;

// Groups over their tasks, each row showing a date and a note beside its name.
struct Dated final : addons::QUEUESECTION {
  bool wrong_field = false;  // also fills a field no column shows
  std::string TAKEFORMAT(const TreeRecord& record, int, bool, bool, bool) override {
    FORMATDISPLAY(record.at("Due"), 3);
    FORMATDISPLAY(record.at("Note"), 4, true);
    if (wrong_field) FORMATDISPLAY("lost", 9);
    return record.at("Name");
  }
};

constexpr const char* kColumns =
    "120L(2)T~Tree~@s40@50R(2)~Due~@d6@#3#60L(2)~Note~@n3@#4#30L(2)~Place~@s10@#5#";

struct Columns {
  std::vector<TreeRecord> groups = {
      {{"Id", "1"}, {"Name", "Home"}, {"Due", std::to_string(DATE(3, 1, 2024))}, {"Note", "007"}},
      {{"Id", "2"}, {"Name", "Work"}, {"Due", "0"}, {"Note", ""}}};
  std::vector<TreeRecord> tasks = {
      {{"Group", "1"}, {"Name", "Shop"}, {"Due", std::to_string(DATE(3, 2, 2024))}, {"Note", "x"}},
      {{"Group", "1"}, {"Name", "Cook"}, {"Due", "0"}, {"Note", "y"}}};
  Dated group_section, task_section;
  addons::ULTRATREECLASS tree;

  void Build(Control& list) {
    tree.INIT(list);
    const int g = tree.ADDSECTION(group_section, groups, {"Id"});
    const int t = tree.ADDSECTION(task_section, tasks, {"Name"});
    tree.ADDLINK(t, g, "Group", "Id");
    tree.PREPAREFIELD(2, 3);
    tree.PREPAREFIELD(3, 4);
    tree.PREPAREFIELD(0, 5, addons::ULTRATREECLASS::PositionField);
    tree.PREPAREFIELD(0, 6, addons::ULTRATREECLASS::SectionField);
    tree.PREPAREFIELD(0, 7, addons::ULTRATREECLASS::OrderField);
    tree.PREPAREFIELD(0, 8, addons::ULTRATREECLASS::LevelField);
  }
};

TEST(TreeListColumns, EachColumnShowsWhatTheSectionFormatsUnderItsOwnPicture) {
  Window window("Columns");
  Control& list = window.List(kColumns);
  Columns c;
  c.Build(list);
  // The columns the tree fills show text: as wide as their old picture makes a value.
  const std::vector<ListColumn> shown = ParseListFormat(list.Get(Prop::Format));
  EXPECT_EQ(shown[1].picture, "@s" + std::to_string(FORMAT(280, "@d6").size() + 2));
  EXPECT_EQ(shown[2].picture, "@s3");
  EXPECT_EQ(shown[3].picture, "@s10") << "a text column is left as it is";
  c.tree.REFRESHTREE();
  EXPECT_EQ(list.RowFields(1)[7], "-1") << "Home, contracted";
  c.tree.EXPAND(1);
  ASSERT_EQ(list.Rows(), 4u);
  const std::string due = CLIP(LEFT(FORMAT(DATE(3, 1, 2024), "@d6")));
  EXPECT_EQ(list.RowFields(1),
            (std::vector<std::string>{"Home", "1", due, "007", "1", "1", "1", "1"}))
      << "the note as given, unformatted";
  EXPECT_EQ(list.RowFields(3), (std::vector<std::string>{"Cook", "2", CLIP(LEFT(FORMAT(0, "@d6"))),
                                                         "y", "1.2", "2", "2", "2"}));
  EXPECT_EQ(list.RowFields(4)[7], "1") << "Work, with nothing under it";
}

TEST(TreeListColumns, AFieldNoColumnShowsIsAProgrammingErrorAndLeftOut) {
  Columns c;
  c.group_section.wrong_field = true;
  TestDriver ui;
  ui.AnswerMessage(BUTTON_OK);
  ui.AnswerMessage(BUTTON_OK);
  ui.Start([&] {
    Window w("Columns");
    Control& list = w.List(kColumns);
    c.Build(list);
    c.tree.REFRESHTREE();
    EXPECT_EQ(list.RowFields(1).at(3), "007") << "the other fields are filled";
  });
  ui.Finish();
  ASSERT_EQ(ui.Messages().size(), 2u) << "once for each group";
  EXPECT_EQ(ui.Messages()[0].text,
            "Programming error. Invalid Field Number in FormatDisplay parameter.");
}

// Each action of the tree's keys has one key: SETALERTS gives the standard ones, SETALERT
// another (alerted on the list), and an action without a key still runs by its code, 800 and
// its number.
TEST(TreeListColumns, SetAlertGivesAnActionItsKeyAndTakeAlertRunsIt) {
  Window window("Keys");
  Control& list = window.List(kColumns);
  Columns c;
  c.Build(list);
  c.tree.SETALERTS();
  constexpr int F5 = 0x74;
  c.tree.SETALERT(6, F5);    // expand the row
  c.tree.SETALERT(13, 'Q');  // no such action
  const std::string alerts = "|" + list.Get(Prop::Alert) + "|";
  EXPECT_NE(alerts.find("|" + std::to_string(F5) + "|"), std::string::npos);
  EXPECT_EQ(alerts.find("|81|"), std::string::npos);
  c.tree.REFRESHTREE();
  c.tree.CURRENTCHOICE = 1;
  c.tree.TAKEALERT(0x228);  // Ctrl+Down, the key action 6 had: no longer its key
  EXPECT_EQ(c.tree.ROWS().size(), 2u);
  c.tree.TAKEALERT(F5);
  EXPECT_EQ(c.tree.ROWS().size(), 4u);
  c.tree.TAKEALERT(800 + 9);  // contract all: no key given, its code runs it
  EXPECT_EQ(c.tree.ROWS().size(), 2u);
  EXPECT_LT(c.tree.ROWS()[0].level, 0);
}

// A view of tasks joined to their groups: each task's row reads its group's name as "GRP:Name";
// the groups' buffer is the program's again once the tree has read.
class TreeListView : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    group_def_ = MakeItemTable("groups\\!items");
    group_def_.prefix = "GRP";
    task_def_ = MakeItemTable("tasks\\!items");
    task_def_.buffer = [] { return static_cast<void*>(&Task()); };
    groups_.Init(group_def_);
    tasks_.Init(task_def_);
    FillItems(group_def_, groups_, ItemBuffer(), {{1, 0, 0, "Home"}, {2, 0, 0, "Work"}});
    FillItems(task_def_, tasks_, Task(),
              {{10, 1, 0, "Shop"}, {11, 0, 0, "Milk"}, {20, 2, 0, "Mail"}});
  }
  void TearDown() override {
    groups_.Close();
    tasks_.Close();
    ScratchDir::TearDown();
  }
  static Item& Task() {
    thread_local Item task{};
    return task;
  }
  TableDef group_def_, task_def_;
  FileManager groups_, tasks_;
};

TEST_F(TreeListView, AViewBringsItsJoinedFilesRecordAlong) {
  struct WithGroup final : addons::VIEWSECTION {
    std::string TAKEFORMAT(const TreeRecord& r, int, bool, bool, bool) override {
      const auto group = r.find("GRP:Name");
      return CLIP(r.at("Name")) + " (" + (group == r.end() ? "" : CLIP(group->second)) + ")";
    }
  };
  Window window("View");
  Control& list = window.List("120L(2)T~Tree~@s40@");
  WithGroup tasks;
  tasks.ADDVIEWFILE(groups_, "Id", "Flag");
  addons::ULTRATREECLASS tree;
  tree.INIT(list);
  tree.ADDSECTION(tasks, tasks_, task_def_.keys[0]);
  ItemBuffer() = Item{};
  ItemBuffer().Name = "Mine";
  tree.REFRESHTREE();
  std::vector<std::string> shown;
  for (const auto& row : tree.ROWS()) shown.push_back(row.text);
  EXPECT_EQ(shown, (std::vector<std::string>{"Shop (Home)", "Milk ()", "Mail (Work)"}));
  EXPECT_EQ(ItemBuffer().Name.str(), "Mine") << "the program's group buffer is left as it was";
}

}  // namespace
}  // namespace vx::test
