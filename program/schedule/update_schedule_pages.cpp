/*
 * Builds the tabs of the task form and the button row beneath them. Build makes the sheet, calls
 * one builder per tab in a fixed order, then adds Back, Next, OK and Cancel. Each builder binds
 * its controls to fields of SCH and stores the control numbers it gets back in members, so that
 * later methods can reach a control through window()[number]. The Special Event and Scheduling
 * tabs bind the same date, time, skip and warning fields, and the Task Basics and Display Message
 * tabs both bind SCH.Message. Wire runs last, after every number it registers a handler for has
 * been set.
 */
#include "program/schedule/update_schedule_form.h"

#include <string>

#include "program/windows/format_date.h"

namespace vx {
namespace update_schedule {

namespace {

// Items of the drop list bound to SCH.EveryType, separated by bars and shown in this order.
constexpr const char* kUnits = "minute(s)|hour(s)|day(s)|week(s)|month(s)|year(s)";
// Items of the drop list bound to SCH.MonthRepeat.
constexpr const char* kRepeats = "Once|Twice - 1st, 15th|Twice - 15th, Last";

// A date with its time and a calendar button beside it, after a prompt.
struct DateRow {
  // Control numbers returned by the row's Entry, Prompt and Button calls.
  int date, time_prompt, time, calendar;
};

// The prompt goes on its own line and the four controls share one row beneath it. Every number is
// returned, but the callers keep only what they use: only the Scheduling start row keeps its time
// prompt.
DateRow MakeDateRow(Control& tab, std::string_view prompt, std::int32_t& date, std::int32_t& time,
                    std::string_view time_prompt, std::string_view tip) {
  tab.Prompt(prompt);
  Control& row = tab.Row();
  DateRow out{};
  out.date = row.Entry(date, DatePicture() + "b");
  out.time_prompt = row.Prompt(time_prompt);
  out.time = row.Entry(time, "@t7b");
  out.calendar = row.Button("...").Icon("~calendar.ico").Tip(tip);
  return out;
}

}  // namespace

void TaskForm::BuildSpecialEvent(Control& sheet) {
  Control& tab = sheet.Tab("Special Event");
  special_tab_ = tab;
  // Sets font style 700, the bold weight, on the heading.
  tab.String("Rescheduling").Set(Prop::FontStyle, 700L);
  const DateRow next =
      MakeDateRow(tab, "N&ext occurrence:", SCH.Date, SCH.Time, "&Time:", "Reschedule for...");
  special_date_ = next.date;
  special_time_ = next.time;
  special_calendar_ = next.calendar;
  tab.Check("&Skip next regular occurrence of this task", SCH.SkipNextTime);
  const DateRow warn = MakeDateRow(tab, "&Advance warning:", SCH.AdvanceWarnDate,
                                   SCH.AdvanceWarnTime, "Time:", "Reschedule for...");
  special_warn_date_ = warn.date;
  special_warn_time_ = warn.time;
  special_warn_calendar_ = warn.calendar;
  // Only the next occurrence is required here; the advance warning may stay empty.
  window()[special_date_].Required();
  window()[special_time_].Required();
}

// Hot letters are unique on each page, the Back, Next and OK buttons included, so that Alt with
// a letter always acts at once.
void TaskForm::BuildBasics(Control& sheet) {
  Control& tab = sheet.Tab("Task Basics");
  basics_tab_ = tab;
  // Each radio puts its own constant into SCH.TaskType.
  Control& type = tab.Option("Task Type", SCH.TaskType);
  type.Arrange(Arrangement::Row);
  type.Radio("&Start Program", kRunProgram).Tip("Run a program or open a document");
  type.Radio("Displa&y Message", kDisplayMessage).Tip("Show a message");
  type.Radio("Bot&h", kBoth).Tip("Run a program and show a message");
  type.Radio("Non&e", kReminder).Tip("A reminder for the day, without a time");
  type_ = type;
  tab.Prompt("&Category:");
  std::string categories;
  for (const std::string& name : CategoryNames())
    categories += (categories.empty() ? "" : "|") + name;
  // Without any category a task goes to "General", as saving would put it.
  if (categories.empty() && SCH.Category.blank()) SCH.Category = "General";
  // A task stored in a category that no longer exists still shows it.
  if (!SCH.Category.blank() &&
      ("|" + categories + "|").find("|" + SCH.Category.str() + "|") == std::string::npos) {
    // Reached only when no whole item matches. Bars on both ends make a name match a whole item
    // only: "Work" is found in "|Home|Work|" but not in "|Homework|".
    categories += (categories.empty() ? "" : "|") + SCH.Category.str();
  }
  tab.DropList(SCH.Category, categories).Tip("The category the task is listed under");
  tab.Prompt("&Description:");
  description_ = tab.Entry(SCH.Description, "@s40").Tip("How the task is named in the lists");
  // The prompt's number is kept along with its text control, so both can be reached later.
  basics_message_prompt_ = tab.Prompt("&Message:");
  basics_message_ =
      tab.Text(SCH.Message).Required().Tip("The message to show when the task falls due");
}

void TaskForm::BuildProgram(Control& sheet) {
  Control& tab = sheet.Tab("Start Program");
  program_tab_ = tab;
  // Each long prompt stands over its field, as one block of the tab's rows.
  Control& command_block = tab.Stacked();
  command_block.Prompt(
      "&Program or document to start (include command-line parameters if necessary):");
  Control& command_row = command_block.Row();
  command_ = command_row.Entry(SCH.Command, "@s255");
  command_button_ = command_row.Button("...").Icon("~open.ico").Tip("Choose a Program to Start");
  Control& folder_block = tab.Stacked();
  folder_block.Prompt("Folder to start program or document &in:");
  Control& folder_row = folder_block.Row();
  folder_row.Entry(SCH.Path, "@s255");
  folder_button_ = folder_row.Button("...").Icon("~open.ico").Tip("Select Folder");
  // The tip names "N/A" as the command for a task that only runs its script.
  tab.String("TIP:  If you just want to use scripting, enter \"N/A\" as the command above.");
  // The task's script: what it does after its program has started.
  tab.Prompt("Script steps:");
  // The columns are step, action and description, and the rows are read from steps_.
  steps_list_ =
      tab.List("30R(2)|M~Step~@n6@100L(2)|M~Action~@s27@160L(2)~Description~@s128@").From(&steps_);
  window()[steps_list_].Tip("The script steps of this task");
  scripting_ = tab.Button("&Scripting").Tip("Add, change and reorder the script steps");
}

void TaskForm::BuildMessage(Control& sheet) {
  Control& tab = sheet.Tab("Display Message");
  message_tab_ = tab;
  tab.Prompt("&Message:");
  message_ = tab.Text(SCH.Message).Required().Tip("The message to show when the task falls due");
}

void TaskForm::BuildScheduling(Control& sheet) {
  Control& tab = sheet.Tab("Scheduling");
  scheduling_tab_ = tab;
  Control& perform = tab.Option("&Perform", SCH.ScheduleType);
  perform.Arrange(Arrangement::Row);
  for (const char* kind : {"Once", "Day of Week", "Day of Month", "Monthly", "Yearly"})
    perform.Radio(kind);
  // This radio passes "Custom" as its value, while the five before it pass only their text.
  perform.Radio("Every...", "Custom");
  perform_ = perform;

  weeks_prompt_ = tab.Prompt("Weeks:");
  Control& weeks = tab.Row();
  weeks_ = weeks;
  // Kept in this order, 1st to Last. Month End sits in the same row but is not in this vector.
  week_checks_ = {weeks.Check("1st", SCH.Every1st), weeks.Check("2nd", SCH.Every2nd),
                  weeks.Check("3rd", SCH.Every3rd), weeks.Check("4th", SCH.Every4th),
                  weeks.Check("Last", SCH.EveryLast)};
  month_end_ = weeks.Check("Month End", SCH.LastDayOfMonth).Tip("The last day of every month");
  days_prompt_ = tab.Prompt("Days:");
  Control& days = tab.Row();
  days_ = days;
  // Kept in this order, Sunday to Saturday.
  day_checks_ = {days.Check("Sunday", SCH.Sunday),     days.Check("Monday", SCH.Monday),
                 days.Check("Tuesday", SCH.Tuesday),   days.Check("Wednesday", SCH.Wednesday),
                 days.Check("Thursday", SCH.Thursday), days.Check("Friday", SCH.Friday),
                 days.Check("Saturday", SCH.Saturday)};
  every_prompt_ = tab.Prompt("Ever&y...");
  Control& every = tab.Row();
  every_row_ = every;
  every_ = every.Entry(SCH.Every, "@n6").Required().Tip("How many units between two runs");
  unit_ = every.DropList(SCH.EveryType, kUnits);
  repeat_prompt_ = tab.Prompt("&Repeat (Per Month)");
  Control& repeat = tab.Row();
  repeat_row_ = repeat;
  repeat_ = repeat.DropList(SCH.MonthRepeat, kRepeats);
  offset_prompt_ = repeat.Prompt("Days to Offset:");
  // The picture "@n-4" lets the offset be negative.
  offset_ = repeat.Entry(SCH.Offset, "@n-4");
  tips_ = repeat.Button("T&ips").Tip("Offset Tips");
  except_ = tab.Button("E&xcept").Tip("Days and times on which the task must not run");
  // The rows a schedule type does not read are hidden but keep their room, so that the fields
  // below them stay where they are while the user picks a type.
  for (int control : {weeks_prompt_, weeks_, days_prompt_, days_, every_prompt_, every_row_,
                      repeat_prompt_, repeat_row_, except_})
    window()[control].KeepPlace();

  // Binds SCH.Date and SCH.Time, the same fields as the Special Event tab's next occurrence, so
  // both tabs edit one start.
  const DateRow start =
      MakeDateRow(tab, "&Start:", SCH.Date, SCH.Time, "&Time:", "Select Starting Date");
  start_date_ = start.date;
  // Only this row keeps its time prompt's number.
  start_time_prompt_ = start.time_prompt;
  start_time_ = start.time;
  start_calendar_ = start.calendar;
  window()[start_date_].Required();
  window()[start_time_].Required();
  const DateRow end = MakeDateRow(tab, "&End (blank=never):", SCH.ExpiryDate, SCH.ExpiryTime,
                                  "Time:", "Select Expiry Date");
  end_date_ = end.date;
  end_time_ = end.time;
  end_calendar_ = end.calendar;
  // Read-only: the last run date and time are shown as strings, not entries.
  last_prompt_ = tab.Prompt("Last performed:");
  Control& last = tab.Row();
  last_row_ = last;
  last.String(SCH.LastRunDate, DatePicture() + "b");
  last.String(SCH.LastRunTime, "@t7b");
  // The same SCH.SkipNextTime field as the Special Event tab's check, given a different hot
  // letter.
  tab.Check("S&kip next regular occurrence", SCH.SkipNextTime);
  const DateRow warn = MakeDateRow(tab, "&Advance warning:", SCH.AdvanceWarnDate,
                                   SCH.AdvanceWarnTime, "Time:", "Select Advanced Warning Date");
  warn_date_ = warn.date;
  warn_time_ = warn.time;
  warn_calendar_ = warn.calendar;
}

void TaskForm::BuildUsers(Control& sheet) {
  Control& tab = sheet.Tab("Users");
  users_tab_ = tab;
  // Three stacked columns side by side: all users, the move buttons, and this task's users.
  tab.Arrange(Arrangement::Beside);
  Control& left = tab.Stacked();
  left.String("All Users");
  // Rows come from users_, while the right-hand list reads task_users_, so the buttons between
  // them move users from one collection to the other.
  users_list_ = left.List("160L(2)~User~@s40@").From(&users_);
  Control& middle = tab.Stacked();
  add_all_ = middle.Button("Add All >>").Tip("Give every user this task");
  add_one_ = middle.Button("Add >").Tip("Give the highlighted user this task");
  remove_one_ = middle.Button("< Remove").Tip("Take this task from the highlighted user");
  remove_all_ = middle.Button("<< Remove All").Tip("Take this task from every user");
  Control& right = tab.Stacked();
  right.String("Users for this Task");
  task_users_list_ = right.List("160L(2)~User~@s40@").From(&task_users_);
  // Acts on the user highlighted in the right-hand list.
  user_details_ = right.Button("&Details...").Tip("The highlighted user's own next run and flags");
}

void TaskForm::BuildOptions(Control& sheet) {
  Control& tab = sheet.Tab("Options");
  options_tab_ = tab;
  Control& alarm = tab.Group("Alarm");
  alarm_ = alarm.Check("Play a WAV file as an a&larm", SCH.Alarm);
  alarm.Prompt("WAV File to Play:");
  Control& wav_row = alarm.Row();
  // The file entry is required even though the alarm is set by a separate check.
  wav_ = wav_row.Entry(SCH.AlarmFile, "@s255").Required();
  wav_browse_ = wav_row.Button("Browse").Tip("Select WAV File for Alarm");
  wav_play_ = wav_row.Button("&Play").Tip("Play the WAV file now");
  tab.Check("&Warn if not run on specified date", SCH.Warn);
  tab.Check("S&kip if not run at specified time (+/- 10 minutes)", SCH.SkipIfMissed);
  tab.Check("Be&fore performing task, give option to skip", SCH.UserSkip);
  tab.Check("Skip if a script is &running", SCH.SkipIfScriptActive);
  tab.Check("No &History", SCH.NoHistory).Tip("Keep no history of the task's runs");
  tab.Check("&Disable", SCH.Disabled).Tip("Do not perform this task");
}

// The tabs are added in this order, Special Event first, which sets their order on the sheet.
void TaskForm::Build() {
  Window& w = window();
  Control& sheet = w.Sheet();
  sheet_ = sheet;
  BuildSpecialEvent(sheet);
  BuildBasics(sheet);
  BuildProgram(sheet);
  BuildMessage(sheet);
  BuildScheduling(sheet);
  BuildUsers(sheet);
  BuildOptions(sheet);
  Control& buttons = w.Row();
  back_ = buttons.Button("&Back");
  next_ = buttons.Button("&Next");
  // OK is the default button. Cancel is also made the window's cancel button, so closing the
  // window acts as Cancel.
  OkControl = buttons.Button("&OK").Default();
  CancelControl = buttons.Button("Cancel");
  w.SetCancelButton(CancelControl);
  // Must follow every builder, because it registers handlers for the control numbers assigned
  // above.
  Wire();
}

}  // namespace update_schedule
}  // namespace vx
