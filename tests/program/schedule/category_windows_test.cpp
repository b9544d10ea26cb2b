// The task categories on real tables: the category form and its relation rules, the picker,
// and the window that shows the enabled tasks of the highlighted category.
#include "program/schedule/category_windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "datadll/dictionary/categories_table.h"
#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/schedule_table.h"
#include "datadll/dictionary/scripting_table.h"
#include "datadll/dictionary/table_managers.h"
#include "framework/request_globals.h"
#include "program/common/main_procedures.h"
#include "runtime/dates.h"
#include "support/list_columns.h"
#include "tests/program/window_fixture.h"

namespace vx {
namespace {

using test::ColumnTexts;
using test::Shown;

// Controls by number: the task list's buttons and the category buttons share their words.
constexpr int kCategoryList = 1;
constexpr int kTaskList = 4;
constexpr int kTaskNew = 5, kTaskCopy = 6, kTaskEdit = 7, kTaskDelete = 8;
constexpr int kCategoryNew = 9, kCategoryEdit = 10, kCategoryDelete = 11;

// Every test starts from two categories and four tasks: three under Work, one of them disabled,
// and one under Home, so the task list can show both the date order and the filter on disabled
// tasks.
class CategoryWindowsTest : public test::WindowTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    AddCategory("Work");
    AddCategory("Home");
    // Report is dated after Standup, so the date order reverses the insert order; Old meeting is
    // earlier still but disabled, so the task list must never show it.
    AddTask("Work", DATE(6, 20, 2026), "Report", 0);
    AddTask("Work", DATE(6, 15, 2026), "Standup", 0);
    AddTask("Work", DATE(6, 14, 2026), "Old meeting", 1);
    AddTask("Home", DATE(7, 1, 2026), "Water plants", 0);
  }
  void TearDown() override {
    WindowTest::TearDown();
    // Registers an empty entry under UpdateSchedule again after the window teardown, so whatever a
    // test registered under that name does not carry into the next test.
    RegisterMainProcedure("UpdateSchedule", {});
  }

  void AddCategory(std::string_view name) {
    // The table is opened and closed around each insert on the test's thread, before any window
    // starts; a failed open or insert marks the test failed and returns from this helper only.
    ASSERT_EQ(ACCESS_CATEGORIES->Open(), 0);
    CAT.Category = name;
    ASSERT_EQ(ACCESS_CATEGORIES->Insert(), 0);
    ACCESS_CATEGORIES->Close();
  }
  void AddTask(std::string_view category, std::int32_t date, std::string_view description,
               int disabled) {
    ASSERT_EQ(ACCESS_SCHEDULE->Open(), 0);
    ACCESS_SCHEDULE->PrimeRecord();
    SCH.Category = category;
    SCH.Date = date;
    // Every task gets the same time, task type and schedule type, so only the category, date,
    // description and disabled flag tell the tasks apart in the lists.
    SCH.Time = MakeTime(9, 0);
    SCH.Description = description;
    SCH.TaskType = "Display Message";
    SCH.ScheduleType = "Once";
    // A value of 1 marks a task that the task list leaves out.
    SCH.Disabled = static_cast<std::uint8_t>(disabled);
    ASSERT_EQ(ACCESS_SCHEDULE->Insert(), 0);
    ACCESS_SCHEDULE->Close();
  }
  std::vector<std::string> Categories() {
    std::vector<std::string> out;
    // EXPECT_EQ rather than ASSERT_EQ because ASSERT_EQ cannot return from a function that returns
    // a value.
    EXPECT_EQ(ACCESS_CATEGORIES->Open(), 0);
    ACCESS_CATEGORIES->Set(CAT_KEYCATEGORY);
    while (ACCESS_CATEGORIES->TryNext() == 0) out.push_back(CAT.Category.str());
    ACCESS_CATEGORIES->Close();
    return out;
  }
  DriverWindow StartBrowse() {
    // Runs the browse on the driver's UI thread and blocks until the window titled Task Categories
    // appears, so the test can reach its controls at once.
    ui_.Start([] { BrowseScheduleCategories(); });
    return ui_.WaitWindow("Task Categories");
  }
};

using Texts = std::vector<std::string>;

TEST_F(CategoryWindowsTest, AHeaderClickSortsTheTasksAndTheSortHoldsForTheNextCategory) {
  // This second Home task is dated before Water plants, so its date order and description order
  // agree and only the descending click changes the rows.
  AddTask("Home", DATE(6, 1, 2026), "Buy seeds", 0);
  DriverWindow w = StartBrowse();
  DriverControl categories = w.ControlNumber(kCategoryList);
  DriverControl tasks = w.ControlNumber(kTaskList);
  EXPECT_EQ(ColumnTexts(tasks, 3), (Texts{"Buy seeds", "Water plants"}));
  // The first click sorts ascending by description, which leaves Buy seeds first; only the second
  // click reverses it.
  tasks.ClickHeader(3);
  tasks.ClickHeader(3);  // description, descending
  EXPECT_EQ(ColumnTexts(tasks, 3), (Texts{"Water plants", "Buy seeds"}));
  EXPECT_TRUE(tasks.HeaderUnderlined(3));
  // The descending description sort carries over to Work, where Standup comes before Report.
  categories.ChooseRow(2);
  EXPECT_EQ(ColumnTexts(tasks, 3), (Texts{"Standup", "Report"}));
  tasks.ClickHeader(1);  // date, ascending
  EXPECT_EQ(ColumnTexts(tasks, 3), (Texts{"Standup", "Report"}));
  // A second click on the date header turns it descending and puts the later Report first; the
  // underline has moved off the description header.
  tasks.ClickHeader(1);
  EXPECT_EQ(ColumnTexts(tasks, 3), (Texts{"Report", "Standup"}));
  EXPECT_FALSE(tasks.HeaderUnderlined(3));
  w.Close();
  ui_.Finish();
}

TEST_F(CategoryWindowsTest, TheTaskListShowsTheEnabledTasksOfTheHighlightedCategory) {
  DriverWindow w = StartBrowse();
  DriverControl categories = w.ControlNumber(kCategoryList);
  DriverControl tasks = w.ControlNumber(kTaskList);
  // Categories appear alphabetically, so Home is row 1, and its task shows before any row is
  // chosen.
  EXPECT_EQ(ColumnTexts(categories, 1), (Texts{"Home", "Work"}));
  EXPECT_EQ(ColumnTexts(tasks, 3), (Texts{"Water plants"}));

  categories.ChooseRow(2);
  EXPECT_EQ(ColumnTexts(tasks, 3),
            (Texts{"Standup", "Report"}));  // by date, the disabled one left out
  // Row 1 is Standup, and the fixed 9:00 time from AddTask appears with a leading space and an AM
  // suffix.
  EXPECT_EQ(tasks.Cell(1, 1), Shown(DATE(6, 15, 2026)));
  EXPECT_EQ(tasks.Cell(1, 2), " 9:00AM");
  EXPECT_EQ(tasks.Cell(1, 4), "Display Message");

  // A new category has no tasks yet.
  w.ControlNumber(kCategoryNew).Press();
  DriverWindow form = ui_.WaitWindow("New Category");
  form.Control("Category").Type("Garden");
  form.Control("OK").Press();
  ui_.WaitClosed(form);
  // Garden sorts first and becomes the highlighted row, so the task list follows it and shows
  // nothing.
  EXPECT_EQ(ColumnTexts(categories, 1), (Texts{"Garden", "Home", "Work"}));
  EXPECT_EQ(categories.Choice(), 1);
  EXPECT_EQ(tasks.Rows(), 0u);
  w.Close();
  ui_.Finish();
}

TEST_F(CategoryWindowsTest, ACategoryInUseByTasksCanBeNeitherRenamedNorDeleted) {
  DriverWindow w = StartBrowse();
  DriverControl categories = w.ControlNumber(kCategoryList);
  categories.ChooseRow(2);  // Work
  w.ControlNumber(kCategoryEdit).Press();
  DriverWindow form = ui_.WaitWindow("Edit Category");
  form.Control("Category").Type("Office");
  // Work is used by tasks, so OK is refused with the referential-integrity error and the form
  // stays open until Cancel.
  form.Control("OK").Press();
  EXPECT_TRUE(form.Open());
  ASSERT_EQ(Captions(), (Texts{"Referential Integrity Update Error"}));
  form.Control("Cancel").Press();
  ui_.WaitClosed(form);

  w.ControlNumber(kCategoryDelete).Press();
  form = ui_.WaitWindow("Delete Category");
  // The delete form shows the category greyed, so it can only be confirmed or closed; its close
  // button reads Cl&ose rather than Cancel.
  EXPECT_TRUE(form.Control("Category").Disabled());
  form.Control("OK").Press();
  EXPECT_TRUE(form.Open());
  // back() because the earlier update error is still first in the list of captions.
  EXPECT_EQ(Captions().back(), "Referential Integrity Delete Error");
  form.Control("Cl&ose").Press();
  ui_.WaitClosed(form);

  // A category no task uses goes.
  w.ControlNumber(kCategoryNew).Press();
  form = ui_.WaitWindow("New Category");
  form.Control("OK").Press();  // blank: refused
  EXPECT_EQ(ui_.WaitMessage(BUTTON_OK).text, "\"Category\" must be entered.");
  form.Control("Category").Type("Spare");
  form.Control("OK").Press();
  ui_.WaitClosed(form);
  // Spare is highlighted after its insert, so Delete acts on it; no task uses it, so OK closes the
  // form.
  w.ControlNumber(kCategoryDelete).Press();
  form = ui_.WaitWindow("Delete Category");
  form.Control("OK").Press();
  ui_.WaitClosed(form);
  w.Close();
  ui_.Finish();
  // Read after Finish, once the window thread is done: Spare is gone and the two seeded categories
  // remain.
  EXPECT_EQ(Categories(), (Texts{"Home", "Work"}));
}

// The task buttons run the program's task form on the window's thread: Edit on the highlighted
// task, Copy from it (its fields and its script), New from a cleared record.
TEST_F(CategoryWindowsTest, TaskButtonsRunTheTaskFormAndCopyStartsFromTheHighlightedTask) {
  ASSERT_EQ(ACCESS_SCRIPTING->Open(), 0);
  // The buffer is reset first so that no field of an earlier record rides along into the new step.
  SCR = SCRIPTING_RECORD{};
  SCR.ID = 1;  // Report
  SCR.Sequence = 1;
  SCR.Action = "Beep";
  ASSERT_EQ(ACCESS_SCRIPTING->file().Add(), 0);
  ACCESS_SCRIPTING->Close();
  DriverWindow w = StartBrowse();
  DriverControl categories = w.ControlNumber(kCategoryList);
  DriverControl tasks = w.ControlNumber(kTaskList);
  // Home is highlighted when the window opens and has an enabled task, so Copy starts enabled.
  EXPECT_FALSE(w.ControlNumber(kTaskCopy).Disabled());

  categories.ChooseRow(2);
  // In Work's date order, row 2 is Report.
  tasks.ChooseRow(2);
  w.ControlNumber(kTaskEdit).Press();
  DriverWindow form = ui_.WaitWindow("Edit Task");
  // The task form runs on the browse window's thread rather than on a thread of its own.
  EXPECT_EQ(form.Thread(), w.Thread());
  EXPECT_EQ(form.Control("Description").Value(), "Report");
  form.Control("Cancel").Press();
  ui_.WaitClosed(form);
  w.ControlNumber(kTaskCopy).Press();
  form = ui_.WaitWindow("New Task");
  EXPECT_EQ(form.Control("Description").Value(), "Report");
  EXPECT_EQ(form.Control("Category").Value(), "Work");
  EXPECT_EQ(form.Control("Script steps").Rows(), 1u) << "the copy names the task it copies";
  form.Control("Cancel").Press();
  ui_.WaitClosed(form);
  w.ControlNumber(kTaskNew).Press();
  form = ui_.WaitWindow("New Task");
  EXPECT_EQ(form.Control("Description").Value(), "");
  EXPECT_EQ(form.Control("Script steps").Rows(), 0u);
  form.Control("Cancel").Press();
  ui_.WaitClosed(form);
  // Every form was cancelled, so the table still holds the four seeded tasks, the disabled one
  // included.
  EXPECT_EQ(StoredTasks().size(), 4u);

  // A category without enabled tasks greys Copy, Edit and Delete of the task list.
  w.ControlNumber(kCategoryNew).Press();
  form = ui_.WaitWindow("New Category");
  form.Control("Category").Type("Empty");
  form.Control("OK").Press();
  ui_.WaitClosed(form);
  // Empty becomes the highlighted category and its task list has no rows.
  EXPECT_TRUE(w.ControlNumber(kTaskCopy).Disabled());
  EXPECT_TRUE(w.ControlNumber(kTaskEdit).Disabled());
  // New does not depend on a highlighted task, so it stays enabled.
  EXPECT_FALSE(w.ControlNumber(kTaskNew).Disabled());
  w.Close();
  ui_.Finish();
}

// The task form's buttons are there whatever is registered by name.
TEST_F(CategoryWindowsTest, TheTaskButtonsAreOfferedWithoutARegisteredName) {
  // An empty procedure is registered under UpdateSchedule before the window opens; the buttons'
  // enabled state must not depend on it.
  RegisterMainProcedure("UpdateSchedule", {});
  DriverWindow w = StartBrowse();
  for (int button : {kTaskNew, kTaskCopy, kTaskEdit, kTaskDelete})
    EXPECT_FALSE(w.ControlNumber(button).Disabled()) << button;
  EXPECT_FALSE(w.ControlNumber(kCategoryNew).Disabled());
  w.Close();
  ui_.Finish();
}

TEST_F(CategoryWindowsTest, ThePickerLeavesTheChosenCategoryInTheBuffer) {
  std::atomic<long> response{0};
  std::string chosen;
  ui_.Start([&] {
    // With SelectRecord as the current request, Select leaves the chosen row in CAT, and the
    // response records how the picker ended.
    SetCurrentRequest(SelectRecord);
    SelectCategories();
    // response is atomic because it is written on the UI thread and read on the test's thread.
    response = CurrentResponse();
    chosen = CAT.Category.str();
    // With request 0 the second run is closed by Cancel; chosen is overwritten with "?" unless
    // that run reports RequestCancelled, so the final check on chosen also proves the cancel.
    SetCurrentRequest(0);
    SelectCategories();
    if (CurrentResponse() != RequestCancelled) chosen = "?";
  });
  DriverWindow picker = ui_.WaitWindow("Select a Category");
  DriverControl list = picker.ControlNumber(1);
  EXPECT_EQ(list.Cell(1, 1), "Home");
  // Typing w moves the highlight to Work.
  list.PressKey('w');
  picker.Control("Select").Press();
  ui_.WaitClosed(picker);
  picker = ui_.WaitWindow("Select a Category");
  picker.Control("Cancel").Press();
  ui_.Finish();
  EXPECT_EQ(response, RequestCompleted);
  EXPECT_EQ(chosen, "Work");
}

TEST_F(CategoryWindowsTest, ADoubleClickInThePickerChoosesTheRow) {
  std::string chosen;
  ui_.Start([&] {
    SetCurrentRequest(SelectRecord);
    SelectCategories();
    // chosen is set only when the picker completes, so an empty string at the end would mean the
    // double click did not select.
    if (CurrentResponse() == RequestCompleted) chosen = CAT.Category.str();
  });
  DriverWindow picker = ui_.WaitWindow("Select a Category");
  // ActivateRow double-clicks row 2, Work; no Select press follows, so the activation alone must
  // close the picker.
  picker.ControlNumber(1).ActivateRow(2);
  ui_.Finish();
  EXPECT_EQ(chosen, "Work");
}

}  // namespace
}  // namespace vx
