/*
 * Lays out the script wizard's four pages and moves the user between them. Build creates the
 * Command, When, Describing and Advanced tabs in that order, so the Page values 1 to 4 that are
 * passed to Choose name the tabs in that order. Build also stores each control's id in a member,
 * which later enable, hide and lock calls use. ShowPage is the one place page_ changes. Next and
 * Back call it and then set Back, Next and OK to fit the new page, and FollowShownPage does the
 * same for a page that a field check brought forward. A hot-key task pages only between Command
 * and Category.
 */
#include "program/scripts/script_wizard_form.h"

#include <string>

#include "program/recurrence/moments.h"
#include "program/windows/format_date.h"
#include "program/windows/wizard_buttons.h"

namespace vx {
namespace script_wizard {

void ScriptWizard::Build() {
  Window& w = window();
  w.Set(Prop::Icon, "scrwiz16.ico");
  Control& sheet = w.Sheet();
  sheet_ = sheet;
  sheet.Set(Prop::Wizard, true);
  BuildCommandPage(sheet);
  BuildWhenPage(sheet);
  BuildCategoryPage(sheet);
  BuildAdvancedPage(sheet);

  const WizardButtons buttons = AddWizardButtons(w);
  back_ = buttons.back;
  next_ = buttons.next;
  // The OK and Cancel ids go into the manager's members, which Init and the paging code enable,
  // hide and make default.
  OkControl = buttons.ok;
  CancelControl = buttons.cancel;
  // Wire is called last because its commands are registered for the control ids stored above, and
  // before Build sets those ids each one is still 0.
  Wire();
}

// Page 1: the steps, one at a time or en masse from templates.
void ScriptWizard::BuildCommandPage(Control& sheet) {
  Control& command = sheet.Tab("Command");
  command_tab_ = command;
  command.String("Create a script...").Set(Prop::FontStyle, 700L);
  command.String(
      "A script consists of one or several actions, which can be added one at a time or en masse "
      "through "
      "templates.");
  Control& panes = command.Beside();
  template_list_ = panes.List("150L(2)M~Script Templates~@s60@").From(&templates_);
  // Two columns, the action (27 letters) beside its details (60), filled from steps_; the template
  // list beside it reads templates_.
  step_list_ = panes.List("90L(2)M~Action~@s27@200L(2)M~Details~@s60@").From(&steps_);
  Control& step_buttons = command.Row();
  add_template_ = step_buttons.Button("&Add template to script");
  add_ = step_buttons.Button("Add").Icon("insert.ico");
  copy_ = step_buttons.Button("Cop&y");
  edit_ = step_buttons.Button("&Edit").Icon("open.ico");
  delete_step_ = step_buttons.Button("&Delete").Icon("cut.ico");
  Control& file_buttons = command.Row();
  import_ = file_buttons.Button("Import");
  export_ = file_buttons.Button("E&xport");
  clear_ = file_buttons.Button("Delete All");
  as_text_ = file_buttons.Button("Edit as &Text");
  up_ = file_buttons.Button("").Icon("moveup.ico").Tip("Move record up one");
  top_ = file_buttons.Button("Top").Tip("Move record to the top");
  down_ = file_buttons.Button("").Icon("movedown.ico").Tip("Move record down one");
  bottom_ = file_buttons.Button("Bottom").Tip("Move record to the bottom");
}

// Page 2: when and how often.
void ScriptWizard::BuildWhenPage(Control& sheet) {
  Control& when = sheet.Tab("When");
  when_tab_ = when;
  when.String("When to start it...").Set(Prop::FontStyle, 700L);
  when.String("These options determine");
  when.String("when and how often this");
  when.String("task will be performed.");
  Control& type = when.Option("Schedule T&ype", SCH.ScheduleType);
  type.Arrange(Arrangement::Row);
  for (const char* kind : {"Once", "Day of Week", "Day of Month", "Monthly", "Yearly"})
    type.Radio(kind, kind);
  // Every other kind stores its own caption in ScheduleType, but this one stores "Custom".
  type.Radio("Every...", "Custom");
  type_ = type;
  Control& every = when.Group("&Every...");
  every_group_ = every;
  Control& ordinals = every.Row();
  ordinals_ = ordinals;
  // The ids of the five ordinal checks are kept in order from 1st to Last, and the ids of the
  // seven weekday checks below are kept in order from Sunday to Saturday.
  ordinal_checks_ = {ordinals.Check("1st", SCH.Every1st), ordinals.Check("2nd", SCH.Every2nd),
                     ordinals.Check("3rd", SCH.Every3rd), ordinals.Check("4th", SCH.Every4th),
                     ordinals.Check("Last", SCH.EveryLast)};
  month_end_ = ordinals.Check("Month End", SCH.LastDayOfMonth);
  Control& days = every.Row();
  days_ = days;
  day_checks_ = {days.Check("Sunday", SCH.Sunday),     days.Check("Monday", SCH.Monday),
                 days.Check("Tuesday", SCH.Tuesday),   days.Check("Wednesday", SCH.Wednesday),
                 days.Check("Thursday", SCH.Thursday), days.Check("Friday", SCH.Friday),
                 days.Check("Saturday", SCH.Saturday)};
  every_prompt_ = every.Prompt("Every:");
  Control& count = every.Row();
  every_ = count.Entry(SCH.Every, "@n6b").Required();  // 0 shows empty: the count is missing
  every_type_ = count.DropList(SCH.EveryType, "minute(s)|hour(s)|day(s)|week(s)|month(s)|year(s)");
  Control& repeat = every.Option("Repeat", SCH.MonthRepeat);
  repeat.Arrange(Arrangement::Row);
  for (const char* kind : {"Once", "Twice - 1st, 15th", "Twice - 15th, Last"})
    repeat.Radio(kind, kind);
  repeat_ = repeat;
  offset_prompt_ = every.Prompt("Days to Offset:");
  Control& offset = every.Row();
  offset_ = offset.Entry(SCH.Offset, "@n-2b");
  tips_ = offset.Button("&Tips");
  except_ = every.Button("E&xcept");
  // The rows a schedule type does not read are hidden but keep their room, so that the date and
  // time below them stay where they are while the user picks a type.
  for (int control : {ordinals_, days_, every_prompt_, every_, every_type_, repeat_, offset_prompt_,
                      offset_, tips_, except_})
    window()[control].KeepPlace();
  // "&Next" is the button's key on this page, so the date takes its "D".
  when.Prompt("Next &Date to Perform Task:");
  Control& date = when.Row();
  date_ = date.Entry(SCH.Date, DatePicture() + "b").Required();
  date_pick_ = date.Button("...").Icon("~calendar.ico").Tip("Select Date");
  when.Prompt("&Time:");
  time_ = when.Entry(SCH.Time, "@T7b").Required();
  when.Check("&Skip First Time", SCH.SkipNextTime);
  when.Prompt("&Advance Warning Date:");
  Control& warn = when.Row();
  warn_date_ = warn.Entry(SCH.AdvanceWarnDate, DatePicture() + "b");
  warn_pick_ = warn.Button("...").Icon("~calendar.ico").Tip("Select Date");
  when.Prompt("Time:");
  warn_time_ = when.Entry(SCH.AdvanceWarnTime, "@T7b");
}

// Page 3: category and title.
// The page captions are not shown; this one is not named after the "&Category:" field.
void ScriptWizard::BuildCategoryPage(Control& sheet) {
  Control& describe = sheet.Tab("Describing");
  category_tab_ = describe;
  describe.String("Describing it...").Set(Prop::FontStyle, 700L);
  describe.String(
      "Next, select the category and optionally enter a brief description or \"title\".");
  describe.Prompt("&Category:");
  // The list of categories is filled by FillCategories in Init, not here.
  category_ = describe.DropList(SCH.Category);
  describe.Prompt("&Description:");
  describe.Entry(SCH.Description, "@s40");
  // The wizard's picture closes the last two pages (the first two need the room).
  describe.Image("scrwiz16.ico");
}

// Page 4: alarm and run options.
void ScriptWizard::BuildAdvancedPage(Control& sheet) {
  Control& advanced = sheet.Tab("Advanced");
  advanced_tab_ = advanced;
  advanced.String("Alarm and advanced options...").Set(Prop::FontStyle, 700L);
  advanced.String("Finally, here are some advanced features you may wish to use...");
  alarm_ = advanced.Check("Alarm", SCH.Alarm);
  advanced.Prompt("WAV File to Play:");
  Control& wav = advanced.Row();
  alarm_file_ = wav.Entry(SCH.AlarmFile, "@s255").Required();
  browse_wav_ = wav.Button("B&rowse");
  play_ = wav.Button("&Play").Icon("speaker2.ico");
  advanced.Check("&Warn if not run on specified date", SCH.Warn);
  advanced.Check("&Skip if not run at specified time (+/- 10 minutes)", SCH.SkipIfMissed);
  advanced.Check("Before performing tas&k, give option to skip", SCH.UserSkip);
  advanced.Check("Skip if a script is running", SCH.SkipIfScriptActive);
  advanced.Check("No &History", SCH.NoHistory);
  advanced.Check("&Disable", SCH.Disabled);
  advanced.Image("scrwiz16.ico");
}

// Records the page before choosing it, so Next and Back always read the page that is now shown. In
// view or delete mode the selection is put back on Cancel after each change of page.
void ScriptWizard::ShowPage(int page) {
  page_ = page;
  Window& w = window();
  w[sheet_].Choose(page);
  tabs_.Recolour();
  if (view_ || delete_) w.Select(CancelControl);
}

void ScriptWizard::Next() {
  Window& w = window();
  // A hot-key task has only the Command and Category pages. Next goes from the first to the second
  // and disables itself there; on Category it does nothing.
  if (hot_key_) {
    if (page_ == kCommand) {
      ShowPage(kCategory);
      w[back_].Enable();
      w[next_].Disable();
    }
    return;
  }
  switch (page_) {
    case kCommand:
      // The time entry keeps whole minutes: the primed seconds are gone once the page was read.
      if (Request == InsertRecord &&
          CompareDateTimeMinutes(SCH.Date, SCH.Time, primed_.date, primed_.time) == 0) {
        PrimeStartMoment();
        // The values just primed become the ones to compare against, so on a later visit an
        // untouched date and time are primed again.
        primed_ = {SCH.Date, SCH.Time};
        w.Display();
      }
      // The When page's rows are set for the current schedule type before the page shows.
      LayOutSchedule();
      ShowPage(kWhen);
      w[back_].Enable();
      break;
    case kWhen:
      ShowPage(kCategory);
      break;
    case kCategory:
      // Sets the alarm controls from the Alarm check before the Advanced page shows.
      AlarmControls();
      ShowPage(kAdvanced);
      // Advanced is the last page, so Next turns off and OK becomes the default. In view mode OK
      // stays hidden and disabled, as Init left it.
      w[next_].Disable();
      if (!view_) {
        w[OkControl].Enable();
        w[OkControl].Default();
      }
      break;
    default:
      break;
  }
}

// The page a field check showed (its field named and in sight) becomes the wizard's page, with
// Back, Next and OK as paging there would have left them.
void ScriptWizard::FollowShownPage() {
  Window& w = window();
  const int page = static_cast<int>(w[sheet_].Choice());
  // Nothing changes when the page is the same, in hot-key mode (its two-page flow sets its own
  // buttons), or for a choice outside 1 to 4.
  if (page == page_ || hot_key_ || page < kCommand || page > kAdvanced) return;
  ShowPage(page);
  // For example, a check that shows When (2) leaves Back and Next enabled, OK disabled and Next as
  // the default. One that shows Advanced (4) enables Back, enables OK unless viewing, disables
  // Next and makes OK the default.
  w[back_].Enable(page > kCommand);
  w[next_].Enable(page < kAdvanced);
  w[OkControl].Enable(page == kAdvanced && !view_);
  w[page == kAdvanced ? OkControl : next_].Default();
}

void ScriptWizard::Back() {
  Window& w = window();
  // Mirrors Next in hot-key mode: only Category goes back, to Command, where Back turns off and
  // Next comes back on.
  if (hot_key_) {
    if (page_ == kCategory) {
      ShowPage(kCommand);
      w[back_].Disable();
      w[next_].Enable();
    }
    return;
  }
  switch (page_) {
    case kWhen:
      ShowPage(kCommand);
      w[back_].Disable();
      break;
    case kCategory:
      ShowPage(kWhen);
      break;
    // Leaving the last page undoes what Next did there: Next comes back on and becomes the default
    // again, and OK turns off.
    case kAdvanced:
      ShowPage(kCategory);
      w[next_].Enable();
      w[OkControl].Disable();
      w[next_].Default();
      break;
    default:
      break;
  }
}

}  // namespace script_wizard
}  // namespace vx
