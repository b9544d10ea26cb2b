/*
 * Shows scheduled tasks in one coloured list under four tabs: a single day, all tasks by date, the
 * tasks of one category, and a Selected view. Build lays out the controls and Wire registers the
 * commands. Init then sets up one sort order per tab, and TabNow and OrderNow turn the shown tab
 * into the sort order the list reads. ApplyFilters hands the chosen day, the category and any
 * query to the shared task view on each reset. The selected day is also the day given to new
 * tasks, and ShowDay copies it into the Day tab's caption and GLO_DATETOUSE whenever it changes.
 */
#include <string>

#include "datadll/dictionary/categories_table.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/schedule_table.h"
#include "program/common/calendar.h"
#include "program/schedule/category_windows.h"
#include "program/schedule/task_list_window.h"
#include "program/schedule/task_windows.h"
#include "program/windows/format_date.h"
#include "runtime/dates.h"

namespace vx {
namespace {

// Status and kind icons, the date (grey when disabled, blue when to be skipped next time), time,
// category, description, schedule, last run.
constexpr std::string_view kListFormat =
    "12L(2)*I@s1@12L(2)*I@s1@47L(2)*M|~Date~@d3@32R(1)*M|~Time~L@t3@57L(2)M|~Category~@s20@"
    "135L(2)M|~Description~@s40@101L(2)M|~Schedule Type~L(1)@s80@47L(1)M|~Last Run~@d17b@"
    "32R(1)M|~Last Time~@t7b@";

// The tabs, in the order shown, and the sort order each reads.
enum Tab { kDayTab = 1, kAllTab = 2, kCategoryTab = 3, kSelectedTab = 4 };
// Each Order value is a sort-order number: Init passes each one to SetLocator right after adding
// the order it names, and ApplyFilters loops over them from kAllByDate to kDay.
enum Order { kAllByDate = 1, kByCategory = 2, kSelectedByDate = 3, kDay = 4 };

class ScheduleWindow final : public TaskListWindow {
 public:
  explicit ScheduleWindow(Window& window) : TaskListWindow(window, "BrowseSchedule") {}

  void Build();
  Level Init() override;
  Level TakeNewSelection() override;

  int OrderNow() const override;
  void ApplyFilters() override;

 protected:
  std::int32_t DayForNewTasks() const override { return selected_day_; }
  void DayChanged(std::int32_t previous) override;

 private:
  void Wire();  // the commands, each registered for its control
  int TabNow() const;
  void ShowDay();
  void PositionAtToday();

  // The day the Day tab shows and new tasks are given; Init sets it to today, and the Select Day
  // command sets it to the day the calendar returns.
  std::int32_t selected_day_ = 0;
  String<20> category_;
  // Set once All by Date has been positioned at today, so later visits to that tab keep the user's
  // place.
  bool all_tab_visited_ = false;
  // Control numbers returned while Build lays out the window; they are zero until then.
  int sheet_ = 0, day_tab_ = 0, select_day_ = 0, choose_category_ = 0;
};

void ScheduleWindow::Build() {
  Window& w = window();
  w.Icon("timedate.ico");
  // The tabs choose the view; the list below them shows it. A tab's own button stands first in
  // the button row while its tab is shown.
  Control& sheet = w.Sheet();
  sheet_ = sheet;
  day_tab_ = sheet.Tab("Day Schedule");
  sheet.Tab("All by Date");
  sheet.Tab("All in Category");
  sheet.Tab("Selected");
  const int list = w.List(kListFormat);
  Control& buttons = w.Row();
  select_day_ =
      buttons.Button("&Select Day").Icon("PICK.ICO").Tip("Select a day for which to view tasks");
  choose_category_ = buttons.Button("Cate&gory")
                         .Icon("PICK.ICO")
                         .Tip("Select a category for which to view tasks")
                         .Hide();
  buttons_.insert = buttons.Button("&New").Icon("INSERT.ICO").Tip("Add a new task (tabbed)");
  copy_ = buttons.Button("Cop&y")
              .Tip("Copy the highlighted task to a new task")
              .Set(Prop::Msg, "Copy record");
  buttons_.change = buttons.Button("&Edit").Icon("OPEN.ICO").Tip("Edit the highlighted task");
  buttons_.remove = buttons.Button("&Delete").Icon("CUT.ICO").Tip("Delete the highlighted task");
  special_ = buttons.Button("S&pecial")
                 .Icon("resched.ico")
                 .Tip("Special Event Wizard - ideal for holidays, and temporary changes");
  quick_ = buttons.Button("&Quick")
               .Icon("quickst.ico")
               .Tip("Quick Start - Make a copy (of the current task) that will start shortly.");
  execute_ =
      buttons.Button("E&xecute/Test").Icon("NOW.ICO").Tip("Execute (run) the highlighted task");
  CancelControl = w.Button("Cl&ose").Icon("EXIT.ICO").Tip("Close this window");
  w.SetCancelButton(CancelControl);
  w.Status(1, "Browsing Schedule");
  list_ = list;
  Wire();
}

Level ScheduleWindow::Init() {
  const Level level = TaskListWindow::Init();
  if (level != Level_Benign) return level;
  // The window starts on today, and GLO_DATETOUSE holds the same day as a decimal string.
  selected_day_ = TODAY();
  GLO_DATETOUSE = std::to_string(selected_day_);
  category_ = CAT.Category.view();

  // There is one range per sort order, in Order's numbering, so the Selected tab reads the same
  // range as All by Date and the Day tab reads a single day.
  view_.ranges = {TaskView::Range::AllByDate, TaskView::Range::Category, TaskView::Range::AllByDate,
                  TaskView::Range::Day};
  SetUpBrowse(list_, kListFormat);
  browse_.colour_dates = true;
  browse_.FirstPageRows = kScheduleFirstPageRows;
  // Three of the four orders locate by the formatted date; the category order locates by
  // description.
  auto by_date = [] { return FormatDate(SCH.Date); };
  browse_.AddSortOrder();
  browse_.SetLocator(by_date, kAllByDate);
  browse_.AddSortOrder();
  browse_.SetLocator([] { return SCH.Description.str(); }, kByCategory);
  browse_.AddSortOrder();
  browse_.SetLocator(by_date, kSelectedByDate);
  browse_.AddSortOrder();
  browse_.SetLocator(by_date, kDay);

  if (MULTIUSER != 0 && !USERID.blank()) window().Title("View Schedule - " + USERID.str());
  // With the full schedule on, the window opens on All by Date, where the day picker has no use.
  if (FULLSCHEDULE != 0) {
    window()[sheet_].Set(Prop::Selected, static_cast<long>(kAllTab));
    window()[select_day_].Hide();
  }
  ShowDay();
  AttachListExtension();
  OpenColouredList(list_);
  AddPopupEntries(true);
  // Positioning waits until the list is open, because it reads the loaded rows.
  if (FULLSCHEDULE != 0) {
    all_tab_visited_ = true;
    PositionAtToday();
  }
  return Level_Benign;
}

int ScheduleWindow::TabNow() const {
  // window() is not const, so it is reached through a cast. A choice outside the four tabs, such
  // as 0, reads as the Day tab.
  const long choice = const_cast<ScheduleWindow*>(this)->window()[sheet_].Choice();
  return choice >= kDayTab && choice <= kSelectedTab ? static_cast<int>(choice) : kDayTab;
}

int ScheduleWindow::OrderNow() const {
  switch (TabNow()) {
    case kAllTab:
      return kAllByDate;
    case kCategoryTab:
      return kByCategory;
    case kSelectedTab:
      return kSelectedByDate;
    default:
      return kDay;
  }
}

void ScheduleWindow::ApplyFilters() {
  // The view reads the day and category at each reset, so a change to either one shows only after
  // Reset.
  view_.day = selected_day_;
  view_.category = category_.view();
  // A query narrows every tab until it is reset.
  for (int order = kAllByDate; order <= kDay; ++order) {
    if (query_.empty()) {
      browse_.ClearFilter("6 Query", order);
    } else {
      browse_.SetFilterExpression(query_, "6 Query", order);
    }
  }
}

void ScheduleWindow::ShowDay() {
  window()[day_tab_].SetText(FormatDate(selected_day_));
  GLO_DATETOUSE = std::to_string(selected_day_);
}

void ScheduleWindow::PositionAtToday() {
  browse_.FinishReading();  // today may lie past the first page
  const std::int32_t today = TODAY();
  // Selects the first row whose field 12, read as a day number, is today or later. Select counts
  // rows from 1, so index 3 selects row 4. If every row is earlier, the last row is selected; an
  // empty list selects nothing.
  for (std::size_t row = 0; row < browse_.Records(); ++row) {
    if (std::stol(browse_.Fields(row)[12]) >= today) {
      browse_.Select(static_cast<long>(row) + 1);
      return;
    }
  }
  if (browse_.Records() > 0) browse_.Select(static_cast<long>(browse_.Records()));
}

void ScheduleWindow::DayChanged(std::int32_t previous) {
  // The list follows the calendar only when it showed the day that has ended; a day the user
  // chose stays.
  if (selected_day_ != previous) return;
  // Example: the list showed day 100 and the calendar moves on to 101. previous is then 100, so
  // the Day tab moves to 101 and the list is reread.
  selected_day_ = TODAY();
  ShowDay();
  Reset(true);
}

void ScheduleWindow::Wire() {
  WireTaskCommands();
  OnAccepted(select_day_, [this] {
    // Update first pulls the controls' values into their fields. The calendar then opens on the
    // current day, and the day it returns is shown and read.
    Update();
    selected_day_ = Calendar(selected_day_, "None", "");
    ShowDay();
    Reset(true);
    SelectList();
    return Level_Notify;
  });
  OnAccepted(choose_category_, [this] {
    Update();
    // The category changes only when the pick is confirmed, but the list is reread either way.
    if (ListWindow::Pick(SelectCategories)) category_ = CAT.Category.view();
    Reset(true);
    SelectList();
    return Level_Notify;
  });
}

Level ScheduleWindow::TakeNewSelection() {
  // This runs only when the shown tab has changed. Select Day is shown only on the Day tab, and
  // Category only on the category tab.
  if (RecolourTabs(sheet_)) {
    window()[select_day_].Hide(TabNow() != kDayTab);
    window()[choose_category_].Hide(TabNow() != kCategoryTab);
    xplore_.KeySequence();  // a header sort ends with the tab it was made on
    Reset(true);
    // The first visit to All by Date jumps to today; Init sets this flag itself when the window
    // opens on that tab.
    if (TabNow() == kAllTab && !all_tab_visited_) {
      all_tab_visited_ = true;
      PositionAtToday();
    }
    SelectList();
  }
  return TaskListWindow::TakeNewSelection();
}

}  // namespace

void BrowseSchedule() {
  Window window("Scheduled Tasks");
  ScheduleWindow manager(window);
  manager.Build();
  manager.Run();
}

}  // namespace vx
