// The tree list as a program that links the library uses it: its own tree class over two real
// tables (groups, and the tasks of each group joined to their group), the window's events
// passed to it, and the record buffers read in its hooks as each row is chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datadll/addons/tree_list_class.h"
#include "framework/file_manager.h"
#include "runtime/events.h"
#include "runtime/storage_fixture.h"
#include "runtime/window/window.h"
#include "support/test_driver.h"
#include "tests/datadll/addons/group_task_tables.h"

namespace vx::test {
namespace {

// What the buffers held when a row was chosen, as "row last section | group | task".
std::string Buffers(long row, long last, int section) {
  return std::to_string(row) + " " + std::to_string(last) + " " + std::to_string(section) + " | " +
         std::to_string(ItemBuffer().Id) + " " + ItemBuffer().Name.str() + " | " +
         std::to_string(TaskBuffer().Id) + " " + TaskBuffer().Name.str();
}

// A program's own tree: it sets its options and popup in the hooks and notes what each hook saw.
class ProgramTree : public addons::ULTRATREECLASS {
 public:
  void SETOPTIONS() override {
    log.push_back("options");
    SETOPTION(2, true);  // the update keys
  }
  void SETPOPUPS() override {
    log.push_back("popups");
    ADDPOPUP("Select");
  }
  void TAKEREFRESH() override { log.push_back("refresh"); }
  void TAKEREFRESHCOMPLETE() override { log.push_back("complete"); }
  void TAKENEWSELECTION() override {
    log.push_back("chosen " + Buffers(CURRENTCHOICE, LASTCHOICE, CURRENTSECTION));
  }
  void TAKEPOPUPACTION(const std::string& name) override {
    log.push_back("popup " + name);
    ULTRATREECLASS::TAKEPOPUPACTION(name);
  }
  std::vector<std::string> log;
};

class TreeListSelection : public GroupTaskTables {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    MakeTables({{1, 0, 0, "Home"}, {2, 0, 0, "Work"}},
               {{10, 1, 0, "Shop"}, {20, 2, 0, "Mail"}, {21, 2, 0, "Post"}});
  }
  // Groups with their tasks under them, in a list of the window's.
  Control& Build(ControlMaker& window) {
    Control& list = window.List("120L(2)T~Tree~@s40@");
    tree_.INIT(list);
    group_.DISPLAYFIELD = task_.DISPLAYFIELD = "Name";
    const int g = tree_.ADDSECTION(group_, groups_, group_def_.keys[0]);
    const int t = tree_.ADDSECTION(task_, tasks_, task_def_.keys[0]);
    tree_.ADDLINK(t, g, "Flag", "Id");
    return list;
  }
  // The tree's window, each task joined to its group: "Peek" notes the buffers as they are,
  // "Drop" deletes task 21.
  void Run() {
    Window window("Tree");
    task_.ADDVIEWFILE(groups_, "Id", "Flag");
    Build(window);
    const int peek = window.Button("Peek");
    const int drop = window.Button("Drop");
    while (window.Accept()) {
      if (ACCEPTED() == peek) tree_.log.push_back("peek " + Buffers(0, 0, 0));
      if (ACCEPTED() == drop) {
        TaskBuffer().Id = 21;
        ASSERT_EQ(tasks_.Fetch(task_def_.keys[0]), 0);
        ASSERT_EQ(tasks_.Delete(), 0);
      }
      tree_.TAKEEVENT();
    }
  }

  addons::FILESECTION group_;
  addons::VIEWSECTION task_;
  ProgramTree tree_;
  std::vector<int> answers_;
};

// Each choice clears every section's buffers and reads the chosen row's record again: a group
// row leaves the task buffer empty, a task row brings its group along (joined), a task deleted
// since it was loaded leaves both empty rather than showing what was read last. Opening rows
// in between leaves the chosen record in place.
TEST_F(TreeListSelection, EachChoiceMakesOnlyTheChosenRowsRecordCurrent) {
  TestDriver ui;
  ui.Start([&] { Run(); });
  DriverWindow w = ui.WaitWindow("Tree");
  DriverControl list = w.ControlNumber(1);
  ASSERT_EQ(list.Rows(), 2u);
  EXPECT_EQ(tree_.log, (std::vector<std::string>{"options", "popups", "refresh", "complete",
                                                 "chosen 1 0 1 | 1 Home | 0 "}))
      << "the window's opening loads the tree and chooses its first row";
  list.Expand(1);  // Home, Shop, Work
  list.ChooseRow(2);
  list.ChooseRow(3);
  list.Expand(3);  // Home, Shop, Work, Mail, Post
  w.Control("Peek").Press();
  w.Control("Drop").Press();
  list.ChooseRow(5);
  list.ChooseRow(4);
  w.Close();
  ui.Finish();
  const std::vector<std::string> seen(tree_.log.begin() + 5, tree_.log.end());
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "chosen 2 1 2 | 1 Home | 10 Shop",
                      "chosen 3 2 1 | 2 Work | 0 ",
                      "peek 0 0 0 | 2 Work | 0 ",
                      "chosen 5 3 2 | 0  | 0 ",
                      "chosen 4 5 2 | 2 Work | 20 Mail",
                  }));
}

// The window's buttons and the popup follow the chosen row's rights; a right click on another
// row chooses it before its popup opens, and the program's own popup entry reaches its
// TAKEPOPUPACTION. A new choice is the tree's (5), the list's pre-alert key too (4).
TEST_F(TreeListSelection, TheChosenRowsRightsReachTheButtonsAndThePopup) {
  task_.ALLOWSELECT = true;
  task_.ALLOWCHANGE = true;
  TestDriver ui;
  ui.Start([&] {
    Window window("Tree");
    Control& list = Build(window);
    tree_.CHANGECONTROL = window.Button("Change");
    tree_.SELECTCONTROL = window.Button("Select");
    while (window.Accept()) {
      const int answer = tree_.TAKEEVENT();
      if (FIELD() == list.Number()) answers_.push_back(EVENT() * 10 + answer);
      if (EVENT() == EVENT_User) window.Post(EVENT_PreAlertKey, list.Number());
    }
  });
  DriverWindow w = ui.WaitWindow("Tree");
  DriverControl list = w.ControlNumber(1);
  list.Expand(1);  // Home, Shop, Work
  EXPECT_TRUE(w.Control("Select").Disabled()) << "a group is not to be picked";
  EXPECT_TRUE(w.Control("Change").Disabled());
  list.ChooseRow(2);
  EXPECT_FALSE(w.Control("Select").Disabled());
  EXPECT_FALSE(w.Control("Change").Disabled());
  list.Expand(3);  // Work, not the chosen row: opening it chooses it
  EXPECT_TRUE(w.Control("Select").Disabled());
  EXPECT_EQ(tree_.log.back(), "chosen 3 2 1 | 2 Work | 0 ");
  ui.AnswerPopup(10);  // the program's "Select", after the tree's nine
  list.RightClickCell(2, 1);
  EXPECT_EQ(list.Choice(), 2);
  EXPECT_EQ(ui.Requests().back().text.substr(ui.Requests().back().text.rfind("|-|")), "|-|Select")
      << "offered, the row clicked on may be picked";
  EXPECT_EQ(tree_.log.back(), "popup Select");
  EXPECT_EQ(tree_.log[tree_.log.size() - 2], "chosen 2 3 2 | 0  | 10 Shop");
  w.Post(EVENT_User);
  w.Close();
  ui.Finish();
  const auto answered = [&](int event) {
    for (int a : answers_)
      if (a / 10 == event) return a % 10;
    return -1;
  };
  EXPECT_EQ(answered(EVENT_NewSelection), 5);
  EXPECT_EQ(answered(EVENT_PreAlertKey), 4);
}

// A tree on a tab not shown loads when its tab is chosen, not before: the hooks of the refresh
// run, and nothing is read while it cannot be seen.
TEST_F(TreeListSelection, ATreeOnAHiddenTabLoadsWhenItsTabIsShown) {
  TestDriver ui;
  ui.Start([&] {
    Window window("Tree");
    Control& sheet = window.Sheet();
    sheet.Tab("&Notes");
    Build(sheet.Tab("T&ree"));
    while (window.Accept()) tree_.TAKEEVENT();
  });
  DriverWindow w = ui.WaitWindow("Tree");
  DriverControl list = w.ControlNumber(4);  // sheet, its two tabs, the list
  EXPECT_EQ(tree_.log, (std::vector<std::string>{"options", "popups", "refresh", "complete"}));
  EXPECT_EQ(list.Rows(), 0u);
  w.ControlNumber(1).Choose("T&ree");
  EXPECT_EQ(list.Rows(), 2u);
  EXPECT_EQ(tree_.log[tree_.log.size() - 2], "complete");
  EXPECT_EQ(tree_.log.back(), "chosen 1 0 1 | 1 Home | 0 ");
  w.Close();
  ui.Finish();
}

// A change or delete hands its procedure the row's own record, read again by its place, whatever
// the buffer held when the program moved the choice itself.
TEST_F(TreeListSelection, AChangeOrDeleteReadsTheRowsRecordForItsProcedure) {
  std::vector<std::string> seen;
  task_.ADDUPDATE(
      [&](int request) {
        seen.push_back(std::to_string(request) + " " + TaskBuffer().Name.str());
        return 2;
      },
      false, true, true);
  Window window("Tree");
  Build(window);
  tree_.REFRESHTREE(1);  // Home, Shop, Work, Mail, Post
  for (const long row : {4L, 5L}) {
    TaskBuffer() = Item{};
    tree_.CURRENTCHOICE = row;
    tree_.UPDATEROW(row == 4 ? 2 : 3);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"2 Mail", "3 Post"}));
}

}  // namespace
}  // namespace vx::test
