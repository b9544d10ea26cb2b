/*
 * Edits one user's schedule row: the next date and time, the last run shown read-only, the advance
 * warning, and the Disabled and Skip Next Time flags, all bound to US fields. RecordForm does the
 * record work; Init sets the title and colours the tabs. The two calendar buttons write a chosen
 * date straight into their field. UpdateVXUSD builds and runs the form.
 */
#include <string>

#include "datadll/dictionary/table_managers.h"
#include "datadll/dictionary/user_tables.h"
#include "framework/request_globals.h"
#include "program/admin/admin_windows.h"
#include "program/common/calendar.h"
#include "program/windows/format_date.h"
#include "program/windows/record_form.h"

namespace vx {
namespace {

class UserTaskForm final : public RecordForm {
 public:
  explicit UserTaskForm(Window& window)
      : RecordForm(window, "UpdateVXUSD", *RELATE_VXUSD, "User Schedule Details") {}

  void Build();
  Level Init() override;
  Level Kill() override;
  Level TakeNewSelection() override;

 private:
  void Wire();
  int sheet_ = 0, date_ = 0, time_ = 0, date_calendar_ = 0, warn_date_ = 0, warn_calendar_ = 0;
};

void UserTaskForm::Build() {
  Window& w = window();
  Control& sheet = w.Sheet();
  sheet_ = sheet;
  Control& when = sheet.Tab("When");
  when.Prompt("&Start:");
  Control& start_row = when.Row();
  // Date entries use the program's date picture with "b" appended, like every date entry on this
  // form.
  date_ = start_row.Entry(US.DATE, DatePicture() + "b").Required().Tip("Next Date to Perform Task");
  date_calendar_ = start_row.Button("...").Icon("~calendar.ico").Tip("Select Starting Date");
  when.Prompt("&Time:");
  time_ = when.Entry(US.TIME, "@t7b").Required().Tip("Next Time to Perform Task");
  when.Prompt("Last performed:");
  Control& last_row = when.Row();
  // The last run's date and time are shown read-only.
  last_row.Entry(US.LASTRUNDATE, DatePicture() + "b").ReadOnly();
  last_row.Entry(US.LASTRUNTIME, "@t7b").ReadOnly();
  when.Prompt("&Advance warning:");
  Control& warn_row = when.Row();
  warn_date_ = warn_row.Entry(US.ADVANCEWARNDATE, DatePicture() + "b");
  warn_calendar_ = warn_row.Button("...").Icon("~calendar.ico").Tip("Select Advanced Warning Date");
  warn_row.Prompt("Time:");
  warn_row.Entry(US.ADVANCEWARNTIME, "@t7b");
  // These two flags are fields of this user's row, so setting them leaves other users' rows as
  // they are.
  Control& own = when.Group("Changes made here only affect this user:");
  own.Check("&Disabled", US.DISABLED).Tip("Do not perform this task");
  own.Check("Skip &Next Time", US.SKIPNEXTTIME).Tip("Skip next occurrence of this task");
  OkControl = w.Button("&OK").Default();
  CancelControl = w.Button("Cancel");
  w.SetCancelButton(CancelControl);
  Wire();
}

// Only insert and change set a title here; other requests keep whatever RecordForm sets.
Level UserTaskForm::Init() {
  RecordForm::Init();
  switch (Request) {
    case InsertRecord:
      window().Title("NewSchedule Details");
      break;
    case ChangeRecord:
      window().Title("Edit User Schedule Details");
      break;
    default:
      break;  // "View User Schedule Details", "Delete User Schedule Details"
  }
  ColourTabs();
  return Level_Benign;
}

Level UserTaskForm::Kill() { return RecordForm::Kill(); }

// The calendar buttons fill their date fields.
void UserTaskForm::Wire() {
  // The calendar opens on the field's current date; the entry is then redisplayed because the
  // field was changed outside its control.
  OnAccepted(date_calendar_, [this] {
    US.DATE = Calendar(US.DATE, "None", "Select Starting Date");
    window()[date_].Display();
    return Level_Notify;
  });
  // The same handling is applied to the advance-warning date.
  OnAccepted(warn_calendar_, [this] {
    US.ADVANCEWARNDATE = Calendar(US.ADVANCEWARNDATE, "None", "Select Advanced Warning Date");
    window()[warn_date_].Display();
    return Level_Notify;
  });
}

Level UserTaskForm::TakeNewSelection() {
  RecolourTabs(sheet_);
  return RecordForm::TakeNewSelection();
}

}  // namespace

void UpdateVXUSD() {
  Window window("Update VXUSD");
  UserTaskForm form(window);
  form.Build();
  form.Run();
}

}  // namespace vx
