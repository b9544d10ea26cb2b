/*
 * Holds the task form's reactions and display rules: what each accepted control does to the
 * SCHEDULE buffer, and which tabs and controls show or are enabled for the task's type, its
 * schedule kind and the form's mode. Wire registers the reactions, and the Show methods recompute
 * visibility from SCH before redisplaying. The steps and users lists are rebuilt into row tables
 * from their tables after any action that can change them. Windows opened from the form can
 * overwrite SCH, so the form updates the task first and puts it back afterwards.
 */
#include "program/schedule/update_schedule_form.h"

#include <functional>
#include <initializer_list>
#include <string>

#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/user_tables.h"
#include "program/admin/admin_windows.h"
#include "program/common/calendar.h"
#include "program/common/main_procedures.h"
#include "program/schedule/exceptions_window.h"
#include "program/schedule/program_pickers.h"
#include "program/schedule/task_defaults.h"
#include "program/script_engine/describe_script_step.h"
#include "program/script_engine/script_tables.h"
#include "runtime/text_functions.h"
#include "runtime/window/dialogs.h"

namespace vx {
namespace update_schedule {

namespace {

constexpr const char* kOffsetTips =
    "The offset moves the days of a task that runs twice a month.\r\r"
    "An offset of 3 on \"Twice - 1st, 15th\" runs the task on the 4th and the 18th of every "
    "month.\r\r"
    "An offset of -1 on \"Twice - 15th, Last\" runs it on the 14th and on the second-last day of "
    "every month.";

}  // namespace

// Choice counts from 1, and 0 means no selection. Any row outside 1..size gives an empty string,
// which callers take as nothing chosen. Otherwise the row's first column is returned.
std::string TaskForm::SelectedRow(const Control& list, const TextRows& rows) const {
  const long row = list.Choice();
  if (row < 1 || row > static_cast<long>(rows.rows.size())) return {};
  return rows.rows[static_cast<std::size_t>(row - 1)].front();
}

// The rows are rebuilt from scratch from the steps of task SCH.ID, each as sequence, action and
// description. The callback returns true so that the walk goes on to the end.
void TaskForm::ReloadSteps() {
  steps_.rows.clear();
  {
    ScriptingTableSteps table;
    table.ForEachStep(SCH.ID, [&](const SCRIPTING_RECORD& step) {
      steps_.rows.push_back(
          {std::to_string(step.Sequence), step.Action.str(), DescribeScriptStep(step)});
      return true;
    });
  }
  window()[steps_list_].Display();
}

void TaskForm::ReloadUsers() {
  users_.rows.clear();
  task_users_.rows.clear();
  for (const std::string& name : UserNames()) users_.rows.push_back({name});
  for (const std::string& name : TaskUserNames(SCH.ID)) task_users_.rows.push_back({name});
  window()[users_list_].Display();
  window()[task_users_list_].Display();
}

// The schedule's description is appended in parentheses only when DescribeSchedule gives text.
void TaskForm::ShowTitle() {
  std::string title = FormTitle(Request, "Task");
  const std::string description = DescribeSchedule();
  if (!description.empty()) title += "  (" + description + ")";
  window().Title(title);
}

// The tabs that apply to the task's type and the form's mode.
void TaskForm::ShowTabs() {
  Window& w = window();
  const bool program = SCH.TaskType == kRunProgram || SCH.TaskType == kBoth;
  const bool message =
      SCH.TaskType == kDisplayMessage || SCH.TaskType == kBoth || SCH.TaskType == kReminder;
  // A message wizard asks for the message on its first page.
  const bool message_on_basics = mode_.wizard && SCH.TaskType == kDisplayMessage;
  // kBoth shows the program tab and the message tab, and a reminder counts as a message task.
  w[special_tab_].Hide(!mode_.special);
  w[scheduling_tab_].Hide(mode_.special);
  w[program_tab_].Hide(!program);
  w[message_tab_].Hide(!message || message_on_basics);
  w[basics_message_prompt_].Hide(!message_on_basics);
  w[basics_message_].Hide(!message_on_basics);
  // A reminder falls due at the end of its day: it has no time of its own.
  const bool reminder = SCH.TaskType == kReminder;
  // The reminder time is forced into the buffer, not only hidden, so the stored task carries it.
  if (reminder) SCH.Time = kReminderTime;
  w[start_time_prompt_].Hide(reminder);
  w[start_time_].Hide(reminder);
  w[last_prompt_].Hide(mode_.insert);
  w[last_row_].Hide(mode_.insert);
  // Init calls ShowTabs before the wizard is set up, and paged_ is still false then. The wizard's
  // range is therefore reset only once it exists.
  if (!paged_) return;
  wizard_.RESETRANGE();
  tabs_.Recolour();
}

void TaskForm::ShowScheduleControls() {
  Window& w = window();
  const std::string kind(SCH.ScheduleType.clipped());
  const bool monthly = kind == "Monthly";
  const bool day_of_month = kind == "Day of Month";
  const bool weekdays = kind == "Day of Week" || day_of_month;
  const bool custom = kind == "Custom";
  // "Day of Month" shows both the weeks and the days, while "Day of Week" shows only the days.
  for (int control : {weeks_prompt_, weeks_}) w[control].Hide(!day_of_month);
  for (int control : {days_prompt_, days_}) w[control].Hide(!weekdays);
  for (int control : {every_prompt_, every_row_}) w[control].Hide(!custom);
  for (int control : {repeat_prompt_, repeat_row_}) w[control].Hide(!monthly);
  w[except_].Hide(!(monthly || day_of_month || custom || kind == "Yearly"));
  if (monthly) {
    // Any repeat value not starting with "T" is reset to "Once". Only a twice-a-month repeat
    // enables the offset and its tips, and the offset entry is editable only while editing.
    if (SCH.MonthRepeat.view().substr(0, 1) != "T") SCH.MonthRepeat = "Once";
    const bool twice = SCH.MonthRepeat.view().substr(0, 1) == "T";
    w[offset_prompt_].Enable(twice);
    w[offset_].Enable(twice && Editing());
    w[tips_].Enable(twice);
  }
  ShowMonthEnd();
  ShowTitle();
  w.Display();
}

// "Month End" stands alone: while it is set the week and day checks are greyed.
void TaskForm::ShowMonthEnd() {
  if (!Editing()) return;
  for (int control : week_checks_) window()[control].Enable(WeekChecksFree(SCH));
  for (int control : day_checks_) window()[control].Enable(DayChecksFree(SCH));
}

void TaskForm::ShowAlarm() {
  const bool on = SCH.Alarm != 0 && Editing();
  for (int control : {wav_, wav_browse_}) window()[control].Enable(on);
  // Play stays usable in view mode whenever an alarm is set. Choosing the sound file needs
  // editing.
  window()[wav_play_].Enable(SCH.Alarm != 0);
}

void TaskForm::PickDate(std::int32_t& date, std::string_view mode, std::string_view title,
                        int field) {
  date = Calendar(date, mode, title);
  window()[field].Display();
  // Posting Accepted for the field runs that field's own reaction, for example the start date
  // check, as if the date had been typed.
  window().Post(EVENT_Accepted, field);
}

void TaskForm::StartDateAccepted() {
  // A special event is a one-off: its date fits no schedule.
  if (!mode_.special) WarnIfDateMisfits();
  if (ApplyDefaultWarning()) shown_warning_.Take();
}

void TaskForm::EndAccepted() {
  // An end before the start clears both the expiry date and the expiry time before the warning
  // shows.
  if (!EndBeforeStart(SCH)) return;
  SCH.ExpiryDate = 0;
  SCH.ExpiryTime = 0;
  window().Display();
  MESSAGE("End date and time must be after the start date and time.", "Warning",
          MessageIcon::Exclamation);
}

void TaskForm::WarningAccepted() { AcceptWarning(shown_warning_, !mode_.special); }

void TaskForm::AlarmAccepted() {
  AlarmFileFromIni();
  ShowAlarm();
}

void TaskForm::PlayWav() {
  // With no sound file chosen, Play acts as the browse button. A failed play moves the focus
  // there.
  if (SCH.AlarmFile.blank()) {
    window().Post(EVENT_Accepted, wav_browse_);
    return;
  }
  if (!PlayAlarmFile()) window().Select(wav_browse_);
}

// The step list of the task is its own window; the task being edited stays in the buffer.
void TaskForm::RunScripting() {
  const auto browse = MainProcedure("BrowseScripting");
  // Nothing happens when BrowseScripting is not registered; Init greys the button in that case.
  if (!browse) return;
  // Update pulls the typed fields into SCH before the copy, and the copy is put back because the
  // script browse uses the same buffer.
  Update();
  const SCHEDULE_RECORD task = SCH;
  browse();
  SCH = task;
  ReloadSteps();
}

void TaskForm::EditTaskUser() {
  const std::string user = SelectedRow(window()[task_users_list_], task_users_);
  if (user.empty()) return;
  Update();
  const SCHEDULE_RECORD task = SCH;
  // The user's row is looked up by task id and user name. The update window opens only when that
  // row is found, read-only unless the form is editing.
  if (ACCESS_VXUSD->Open() == 0) {
    US = VXUSD_RECORD{};
    US.ID = SCH.ID;
    US.USER = user;
    if (ACCESS_VXUSD->TryFetch(US_KEYID) == 0)
      WindowManager::RunUpdate(UpdateVXUSD, Editing() ? ChangeRecord : ViewRecord);
    ACCESS_VXUSD->Close();
  }
  SCH = task;
  ReloadUsers();
}

// What each control of the form does when it is accepted, tab by tab. Every control is built
// whatever the mode, so each number names one control. Back and Next page through the tabs and
// end the event there; every other reaction leaves it to TakeAccepted, which shows the buffer
// again afterwards.
void TaskForm::Wire() {
  for (const int control : {back_, next_}) {
    // Returning Level_Notify ends the event here, so TakeAccepted does not redisplay over the page
    // change.
    OnAccepted(control, [this] {
      wizard_.TAKEACCEPTED();
      tabs_.Recolour();
      return Level_Notify;
    });
  }
  const auto on = [this](std::initializer_list<int> controls,
                         const std::function<void()>& reaction) {
    for (const int control : controls) OnAccepted(control, reaction);
  };
  // Task Basics and the two work tabs.
  on({type_}, [this] { ShowTabs(); });
  on({basics_message_, message_}, [] {
    // A blank description takes the message, cut on a UTF-8 boundary to the description field's
    // size. A description the user typed is never overwritten.
    if (SCH.Description.blank())
      SCH.Description = std::string(CutUtf8(SCH.Message.clipped(), SCH.Description.size()));
  });
  on({command_}, [] {
    if (SCH.Description.blank()) {
      SCH.Description =
          std::string(CutUtf8("Program: " + SCH.Command.str(), SCH.Description.size()));
    }
  });
  on({command_button_}, [] { SelectTaskProgram(); });
  on({folder_button_}, [] {
    std::string folder(SCH.Path.clipped());
    if (FILEDIALOG("Select Folder", folder, {}, FILE_Directory)) SCH.Path = folder;
  });
  on({scripting_}, [this] { RunScripting(); });

  // Scheduling and Special Event tabs.
  on({perform_}, [this] { ShowScheduleControls(); });
  on({month_end_}, [this] { ShowMonthEnd(); });
  on({every_, unit_}, [] {
    const std::string unit(SCH.EveryType.clipped());
    // A task repeating in seconds, minutes or hours, for example every 5 minute(s), turns history
    // off. Nothing here turns it back on.
    if (SCH.Every > 0 && (unit == "seconds(s)" || unit == "minute(s)" || unit == "hour(s)"))
      SCH.NoHistory = 1;
  });
  on({repeat_}, [this] {
    // A blank repeat becomes "Once" before the controls are shown again.
    if (SCH.MonthRepeat.blank()) SCH.MonthRepeat = "Once";
    ShowScheduleControls();
  });
  on({tips_}, [] { MESSAGE(kOffsetTips, "Offset Tips", MessageIcon::Information); });
  on({except_}, [this] {
    Update();
    UpdateSchedule_ExceptionsWindow();
    ShowTitle();
  });
  on({start_date_, special_date_}, [this] { StartDateAccepted(); });
  on({end_date_, end_time_}, [this] { EndAccepted(); });
  on({warn_date_, warn_time_, special_warn_date_, special_warn_time_},
     [this] { WarningAccepted(); });
  // The start and special calendars pass an empty mode, while the warning calendars pass "None".
  on({start_calendar_}, [this] { PickDate(SCH.Date, "", "Select Starting Date", start_date_); });
  on({special_calendar_}, [this] { PickDate(SCH.Date, "", "Reschedule for...", special_date_); });
  on({end_calendar_}, [this] { PickDate(SCH.ExpiryDate, "", "Select Expiry Date", end_date_); });
  on({warn_calendar_},
     [this] { PickDate(SCH.AdvanceWarnDate, "None", "Select Advanced Warning Date", warn_date_); });
  on({special_warn_calendar_},
     [this] { PickDate(SCH.AdvanceWarnDate, "None", "Reschedule for...", special_warn_date_); });

  // Options tab.
  on({alarm_}, [this] { AlarmAccepted(); });
  on({wav_}, [] { RememberAlarmFile(); });
  on({wav_browse_}, [] { BrowseAlarmFile(); });
  on({wav_play_}, [this] { PlayWav(); });

  // Users tab.
  on({add_all_}, [this] {
    // Every known user is added before the lists are reloaded once.
    for (const std::string& user : UserNames()) AddTaskUser(user);
    ReloadUsers();
  });
  on({add_one_}, [this] {
    if (const std::string user = SelectedRow(window()[users_list_], users_); !user.empty())
      AddTaskUser(user);
    ReloadUsers();
  });
  on({remove_one_}, [this] {
    if (const std::string user = SelectedRow(window()[task_users_list_], task_users_);
        !user.empty()) {
      // Removal is keyed by the task's id and the selected name. With no selection, only the
      // reload runs.
      RemoveTaskUser(SCH.ID, user);
    }
    ReloadUsers();
  });
  on({remove_all_}, [this] {
    RemoveTaskUsers(SCH.ID);
    ReloadUsers();
  });
  on({user_details_}, [this] { EditTaskUser(); });
}

}  // namespace update_schedule
}  // namespace vx
