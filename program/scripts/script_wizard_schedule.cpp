/*
 * Prepares and lays out the schedule side of the script wizard, working on the shared SCH record
 * and the wizard window's controls. PrimeNewTask fills a fresh record, FillCategories builds the
 * category list, and LayOutSchedule hides every optional control before showing the ones the
 * schedule type needs, finishing with MonthEndRule. RepeatRule and AlarmControls work out enabled
 * states from SCH and from the view and delete flags, so they can be run again whenever a field
 * changes.
 */
#include "program/scripts/script_wizard_form.h"

#include <cstdint>
#include <string>

#include "datadll/dictionary/categories_table.h"
#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/hotkeys_table.h"
#include "datadll/dictionary/table_managers.h"

namespace vx {
namespace script_wizard {

// A new task's fields, before the window opens.
void ScriptWizard::PrimeNewTask() {
  ACCESS_SCHEDULE->PrimeRecord();
  SCH.TaskType = "Run Program";
  SCH.Command = "N/A";
  // A hot-key task returns here, so it gets no start moment, no days, no interval and no default
  // category.
  if (hot_key_) {
    SCH.Category = "Hot Key";
    SCH.Description = "Hot Key " + HOT.HotKey.str();
    return;
  }
  PrimeStartMoment();
  // Keeps the date and time that PrimeStartMoment chose for the new task.
  primed_ = {SCH.Date, SCH.Time};
  SCH.ScheduleType = "Day of Week";
  SCH.Sunday = SCH.Monday = SCH.Tuesday = SCH.Wednesday = SCH.Thursday = SCH.Friday = SCH.Saturday =
      1;
  SCH.EveryLast = 1;
  SCH.Warn = 1;
  SCH.Every = 1;
  SCH.EveryType = "hour(s)";
  SCH.Category = "General";
  SCH.Completed = 0;
  EnsureCategory("General");
}

void ScriptWizard::FillCategories() {
  std::vector<std::string> names;
  // Categories are read in key order; a nonzero result from Set leaves the list empty.
  if (ACCESS_CATEGORIES->Set(CAT_KEYCATEGORY) == 0) {
    while (ACCESS_CATEGORIES->TryNext() == 0) names.push_back(CAT.Category.str());
  }
  const std::string current(SCH.Category.clipped());
  // A category the table lacks is added last so the task's own value still shows: a table holding
  // General and Work with a task in Home gives "General|Work|Home".
  if (!current.empty() && std::find(names.begin(), names.end(), current) == names.end())
    names.push_back(current);
  std::string items;
  for (const std::string& name : names) items += (items.empty() ? "" : "|") + name;
  window()[category_].From(items);
}

void ScriptWizard::ClearHotKeyFields() {
  SCH.TaskType = "Hot Key";
  SCH.Sunday = SCH.Monday = SCH.Tuesday = SCH.Wednesday = SCH.Thursday = SCH.Friday = SCH.Saturday =
      0;
  SCH.Date = 0;
  SCH.Time = 0;
  SCH.ExceptWeekends = SCH.ExceptWeekdays = SCH.ExceptHolidays = SCH.ExceptTime = 0;
  SCH.ExceptTimeBegin = SCH.ExceptTimeEnd = 0;
  SCH.ExceptOther = "";
  SCH.ShiftType = "";
}

void ScriptWizard::LockControls() {
  for (const auto& control : window().Controls()) {
    const int number = control->Number();
    // Cancel, back and next stay usable so the user can still leave the wizard or move between its
    // steps.
    if (number == CancelControl || number == back_ || number == next_) continue;
    switch (control->Type()) {
      case ControlType::Entry:
      case ControlType::Text:
      case ControlType::Check:
      case ControlType::Option:
      case ControlType::Radio:
      case ControlType::DropList:
      case ControlType::Combo:
      case ControlType::Button:
        // Every input control is disabled except OK, and OK is disabled too in view mode.
        if (number != OkControl || view_) control->Disable();
        break;
      default:
        break;
    }
  }
}

void ScriptWizard::LayOutSchedule() {
  Window& w = window();
  w[every_group_].SetText("&Every...");
  // Every optional control starts hidden so each type shows only its own; a type not named below,
  // other than Once, gets the every-interval controls.
  for (int control : {ordinals_, days_, every_prompt_, every_, every_type_, repeat_, offset_prompt_,
                      offset_, tips_, except_}) {
    w[control].Hide();
  }
  const std::string type(SCH.ScheduleType.clipped());
  if (type == "Yearly") {
    w[except_].Unhide();
  } else if (type == "Monthly") {
    w[every_group_].SetText("&Repeat (Per Month)");
    for (int control : {except_, repeat_, offset_prompt_, offset_, tips_}) w[control].Unhide();
    RepeatRule();
  } else if (type == "Day of Week") {
    w[days_].Unhide();
  } else if (type == "Day of Month") {
    w[ordinals_].Unhide();
    w[days_].Unhide();
    w[except_].Unhide();
  } else if (type != "Once") {
    for (int control : {every_prompt_, every_, every_type_, except_}) w[control].Unhide();
  }
  // Runs after the layout so the month-end greying has the last word on the ordinal and day
  // checks.
  MonthEndRule();
}

// The checks that "Month End" greys (the task form's rule).
void ScriptWizard::MonthEndRule() {
  if (view_ || delete_) return;
  for (int control : ordinal_checks_) window()[control].Enable(WeekChecksFree(SCH));
  for (int control : day_checks_) window()[control].Enable(DayChecksFree(SCH));
}

// The offset applies to the twice-monthly repeats only.
void ScriptWizard::RepeatRule() {
  // Anything that does not start with T, empty included, becomes Once, so front() on the next line
  // always has a character to read.
  if (SCH.MonthRepeat.clipped().empty() || SCH.MonthRepeat.view().front() != 'T')
    SCH.MonthRepeat = "Once";
  const bool twice = SCH.MonthRepeat.view().front() == 'T';
  Window& w = window();
  for (int control : {offset_, tips_}) w[control].Enable(twice && !view_ && !delete_);
  w[repeat_].Display();
}

// The alarm's file controls follow the check; locked in view and delete modes.
void ScriptWizard::AlarmControls() {
  const bool on = SCH.Alarm != 0 && !view_ && !delete_;
  for (int control : {alarm_file_, browse_wav_, play_}) window()[control].Enable(on);
  AlarmFileFromIni();
  window()[alarm_file_].Display();
}

void ScriptWizard::DateAccepted() {
  WarnIfDateMisfits();
  // The shown warning is taken only when ApplyDefaultWarning reports true.
  if (ApplyDefaultWarning()) shown_warning_.Take();
  window().Display();
}

void ScriptWizard::WarningAccepted() {
  AcceptWarning(shown_warning_, true);
  window().Display();
}

}  // namespace script_wizard
}  // namespace vx
