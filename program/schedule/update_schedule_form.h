// The task form ("Update Task"), shared by the files that make it up: update_schedule.cpp (its
// life and the saving of a task), update_schedule_pages.cpp (its tabs built) and
// update_schedule_fields.cpp (what its fields and buttons do, and the controls they show).
// Only those files include it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datadll/dictionary/schedule_table.h"
#include "datadll/dictionary/table_managers.h"
#include "datadll/utility/form_wizard_class.h"
#include "program/schedule/task_form_rules.h"
#include "program/windows/record_form.h"
#include "program/windows/tab_colours.h"
#include "runtime/window/text_rows.h"

namespace vx {
namespace update_schedule {

// How the form was started.
struct TaskFormMode {
  bool special = false;  // a special event made from the task in the buffer
  bool wizard = false;   // a new task of a given type, paged
  bool copy = false;     // a new task primed as a copy of another
  bool insert = false;
  SCHEDULE_RECORD source;  // the task a special event was made from
  SCHEDULE_RECORD opened;  // the task as its form opened, once the form has laid it out
};

class TaskForm final : public RecordForm {
 public:
  TaskForm(Window& window, TaskFormMode& mode)
      : RecordForm(window, "UpdateSchedule", *RELATE_SCHEDULE, "Task"), mode_(mode) {}

  void Build();
  Level Init() override;
  Level Kill() override;
  Level TakeAccepted() override;
  Level TakeNewSelection() override;
  Level TakeCompleted() override;
  Level TakeCloseEvent() override;
  bool StoreTask();

 private:
  void BuildSpecialEvent(Control& sheet);
  void BuildBasics(Control& sheet);
  void BuildProgram(Control& sheet);
  void BuildMessage(Control& sheet);
  void BuildScheduling(Control& sheet);
  void BuildUsers(Control& sheet);
  void BuildOptions(Control& sheet);

  // What each control does when it is accepted, registered for its control.
  void Wire();

  void ShowTabs();
  void ShowScheduleControls();
  void ShowMonthEnd();
  void ShowAlarm();
  void ShowTitle();
  void ReloadSteps();
  void ReloadUsers();
  void PickDate(std::int32_t& date, std::string_view mode, std::string_view title, int field);
  void StartDateAccepted();
  void EndAccepted();
  void WarningAccepted();
  void AlarmAccepted();
  void PlayWav();
  void RunScripting();
  void EditTaskUser();
  bool KeepsTypedTask();
  bool Editing() const { return Request == InsertRecord || Request == ChangeRecord; }
  std::string SelectedRow(const Control& list, const TextRows& rows) const;

  TaskFormMode& mode_;
  FORMWIZARDCLASS wizard_;
  TabColours tabs_;
  TextRows steps_, users_, task_users_;
  ShownWarning shown_warning_;
  bool paged_ = false;  // the pager knows the sheet
  // The new task as its untouched form reads back (the time entry drops the seconds), to tell
  // a form typed in from one only opened.
  SCHEDULE_RECORD untouched_;

  int sheet_ = 0, back_ = 0, next_ = 0;
  int special_tab_ = 0, basics_tab_ = 0, program_tab_ = 0, message_tab_ = 0, scheduling_tab_ = 0;
  int users_tab_ = 0, options_tab_ = 0;
  // Special Event tab.
  int special_date_ = 0, special_time_ = 0, special_calendar_ = 0, special_warn_date_ = 0,
      special_warn_time_ = 0, special_warn_calendar_ = 0;
  // Task Basics and the two work tabs.
  int type_ = 0, description_ = 0, basics_message_prompt_ = 0, basics_message_ = 0;
  int command_ = 0, command_button_ = 0, folder_button_ = 0, message_ = 0;
  // Scheduling tab.
  int perform_ = 0, weeks_prompt_ = 0, weeks_ = 0, month_end_ = 0, days_prompt_ = 0, days_ = 0;
  std::vector<int> week_checks_, day_checks_;
  int every_prompt_ = 0, every_row_ = 0, every_ = 0, unit_ = 0;
  int repeat_prompt_ = 0, repeat_row_ = 0, repeat_ = 0, offset_prompt_ = 0, offset_ = 0, tips_ = 0;
  int except_ = 0, start_date_ = 0, start_time_prompt_ = 0, start_time_ = 0, start_calendar_ = 0;
  int end_date_ = 0, end_time_ = 0, end_calendar_ = 0;
  int last_prompt_ = 0, last_row_ = 0;
  int warn_date_ = 0, warn_time_ = 0, warn_calendar_ = 0;
  // The script list and the Users tab.
  int steps_list_ = 0, scripting_ = 0;
  int users_list_ = 0, task_users_list_ = 0, add_all_ = 0, add_one_ = 0, remove_one_ = 0,
      remove_all_ = 0, user_details_ = 0;
  // Options tab.
  int alarm_ = 0, wav_ = 0, wav_browse_ = 0, wav_play_ = 0;
};

}  // namespace update_schedule
}  // namespace vx
