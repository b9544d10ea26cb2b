/*
 * Lays out the script step form: the action drop list, then a sheet with one tab per kind of step,
 * then the read-only help text and the OK and Cancel buttons. Build fills the sheet from a table
 * of pages and calls each page's builder on its tab. Each builder binds its fields either to row
 * fields of SCR or to the form's window variables, and keeps in members the numbers of the
 * controls that the commands work on. Several pages edit the same row field under different
 * prompts, so what a row field means depends on the step's action. Build ends by calling Wire,
 * which registers the commands for the kept controls.
 */
#include "program/scripts/update_scripting_form.h"

#include <string>

#include "program/scripts/script_text_reference.h"

namespace vx {
namespace update_scripting {

void ScriptStepForm::Build() {
  Window& w = window();
  w.Prompt("&Action:");
  action_ = w.DropList(choice_, kActions);

  Control& sheet = w.Sheet();
  sheet.Set(Prop::Wizard, true);
  sheet_ = sheet;

  // One tab per kind of step, in the order of the pages.
  using PageBuilder = void (ScriptStepForm::*)(Control&);
  struct PageOfSheet {
    Page page;
    const char* tab;
    PageBuilder build;
  };
  // Inside Build this table's name hides the enum's kPages. Its entries run in the enum's order,
  // and each tab is stored at tabs_[page]. So kKeysPage (1) goes to tabs_[1], and so on through
  // kOtherPage (16) at tabs_[16]. tabs_ has kPages + 1 = 17 slots, and slot 0 stays 0. End If and
  // Other share the builder that only says no information is required.
  static const PageOfSheet kPages[] = {
      {kKeysPage, "Keys", &ScriptStepForm::BuildKeysPage},
      {kFocusPage, "Focus", &ScriptStepForm::BuildFocusPage},
      {kWaitPage, "Wait", &ScriptStepForm::BuildWaitPage},
      {kDisplayPage, "Display Message", &ScriptStepForm::BuildDisplayPage},
      {kIfWindowPage, "If Window", &ScriptStepForm::BuildIfWindowPage},
      {kIfTimePage, "If Time", &ScriptStepForm::BuildIfTimePage},
      {kIfValuePage, "If Var", &ScriptStepForm::BuildIfValuePage},
      {kEndIfPage, "End If", &ScriptStepForm::BuildNothingPage},
      {kStartPage, "Start", &ScriptStepForm::BuildStartPage},
      {kClosePage, "Close Program", &ScriptStepForm::BuildClosePage},
      {kStartScriptPage, "Start Script", &ScriptStepForm::BuildStartScriptPage},
      {kDdePage, "DDE", &ScriptStepForm::BuildDdePage},
      {kFilePage, "File Actions", &ScriptStepForm::BuildFilePage},
      {kEmailPage, "Send Email", &ScriptStepForm::BuildEmailPage},
      {kSetValuePage, "Set Var", &ScriptStepForm::BuildSetValuePage},
      {kOtherPage, "Other", &ScriptStepForm::BuildNothingPage},
  };
  for (const PageOfSheet& page : kPages) {
    Control& tab = sheet.Tab(page.tab);
    // The tab's control number is kept by page before the builder fills that tab.
    tabs_[page.page] = tab;
    (this->*page.build)(tab);
  }

  help_text_ = w.Text(help_).ReadOnly();
  Control& buttons = w.Row();
  OkControl = buttons.Button("&OK").Default();
  CancelControl = buttons.Button("Cancel");
  w.SetCancelButton(CancelControl);
  // Wire runs last, because by then every builder above has stored the control numbers it reads.
  Wire();
}

void ScriptStepForm::BuildKeysPage(Control& page) {
  page.Prompt("&Key(s) to press:");
  // Required, because a Send Keys step must carry keys. The modifier, key and value lists below
  // feed window variables only, and their Append buttons work on this text.
  page.Entry(SCR.Keystrokes, "@s255").Required();
  page.Prompt("Key code:");
  Control& key_row = page.Row();
  key_row.DropList(modifier_, kReferenceModifiers).Tip("Modifier");
  key_row.DropList(key_, kReferenceKeys).Tip("Key");
  append_key_ = key_row.Button("Append").Tip("Add the key code to the keys");
  page.Prompt("Value:");
  Control& value_row = page.Row();
  value_row.DropList(value_name_, kReferenceValues);
  append_value_ = value_row.Button("A&ppend").Tip("Add the value in square brackets to the keys");
  key_list_ = page.Button("View Abbreviation List");
}

void ScriptStepForm::BuildFocusPage(Control& page) {
  page.Prompt("&Focus on window:");
  Control& focus_row = page.Row();
  // The window title is required. The text the window must contain goes to focus_contents_, a
  // window variable, not a row field.
  focus_title_ = focus_row.Combo(SCR.FocusOnWindow, "@s255").Required();
  focus_advanced_ = focus_row.Button("Advanced").Tip("The text the window must contain");
  page.String(focus_contents_, "@s60");
}

void ScriptStepForm::BuildWaitPage(Control& page) {
  page.Prompt("Wait &seconds:");
  // Neither the seconds nor the window is required, so a step can wait for time, for a window, or
  // for both as the Either/Both choice says.
  wait_seconds_ = page.Entry(SCR.SecondsToWait, "@n_6");
  page.Prompt("&Wait for window:");
  Control& wait_row = page.Row();
  wait_title_ = wait_row.Combo(SCR.WaitForWindow, "@s255");
  wait_advanced_ = wait_row.Button("Ad&vanced").Tip("The text the window must contain");
  page.String(wait_contents_, "@s60");
  // The radio texts are the values stored in wait_mode_. "Either" fills all six places of the
  // String<6>.
  Control& mode = page.Option("Wait for", wait_mode_);
  mode.Radio("Either");
  mode.Radio("Both");
  wait_mode_option_ = mode;
}

void ScriptStepForm::BuildDisplayPage(Control& page) {
  page.Prompt("Title:");
  page.Entry(title_, "@s80");
  page.Prompt("Message:");
  page.Entry(message_, "@s80");
  page.Check("Use a message box", use_dialog_);
  page.Prompt("Buttons:");
  // The message's buttons are edited in the row's FocusOnWindow field, the same field the Focus
  // page uses for its window title. The title, message and message-box switch go to window
  // variables.
  page.Entry(SCR.FocusOnWindow, "@s255");
}

void ScriptStepForm::BuildIfWindowPage(Control& page) {
  Control& exists = page.Option("Condition", SCR.WindowExistance);
  exists.Radio("Exists");
  exists.Radio("Does not exist");
  page.Prompt("Window:");
  Control& if_row = page.Row();
  if_title_ = if_row.Combo(SCR.WindowTitleToCheckFor, "@s255").Required();
  if_advanced_ = if_row.Button("Advanced").Tip("The text the window must contain");
  page.String(if_contents_, "@s60");
}

void ScriptStepForm::BuildIfTimePage(Control& page) {
  Control& elapsed = page.Option("Time elapsed", SCR.IfTimeElapsed);
  elapsed.Radio("Greater than");
  elapsed.Radio("Less than");
  page.Prompt("Seconds:");
  page.Entry(SCR.TimeElapsed, "@n_9");
}

void ScriptStepForm::BuildIfValuePage(Control& page) {
  page.Prompt("Value name:");
  Control& name_row = page.Row();
  // The value name is kept in the row's Command and the value to compare to in WaitForWindow. The
  // comparison is a window variable chosen from kComparisons.
  name_row.Entry(SCR.Command, "@s255").Required();
  value_names_ = name_row.Button("...").Tip("Choose a value name");
  page.Prompt("Comparison:");
  page.DropList(comparison_, kComparisons);
  page.Prompt("Compare to:");
  page.Entry(SCR.WaitForWindow, "@s255");
}

void ScriptStepForm::BuildNothingPage(Control& page) { page.String(kNothingRequired); }

void ScriptStepForm::BuildStartPage(Control& page) {
  page.Prompt("Comma&nd:");
  Control& command_row = page.Row();
  // Start, Close Program, Start Script, File Actions, If Value and Set Value all bind SCR.Command,
  // so its meaning follows the step's action. Only Close Program and Set Value leave it optional.
  command_row.Entry(SCR.Command, "@s255").Required();
  start_browse_ = command_row.Button("&Browse").Tip("Choose the program");
  page.Prompt("Start &in:");
  page.Entry(SCR.Path, "@s255");
  start_advanced_ =
      page.Button("Advanced").Tip("Wait for the program's end, window, priority, start type");
}

void ScriptStepForm::BuildClosePage(Control& page) {
  page.Prompt("Execu&table:");
  Control& close_row = page.Row();
  close_row.Entry(SCR.Command, "@s255");
  close_browse_ = close_row.Button("&Browse").Tip("Choose the program");
}

void ScriptStepForm::BuildStartScriptPage(Control& page) {
  page.Prompt("Script:");
  Control& script_row = page.Row();
  script_row.Entry(SCR.Command, "@s255").Required();
  script_file_ = script_row.Button("...").Tip("Select a script file");
  page.Prompt("Type:");
  page.DropList(script_mode_, kScriptModes);
}

void ScriptStepForm::BuildDdePage(Control& page) {
  page.Prompt("&Application name:");
  page.Entry(SCR.DDEApplicationName, "@s255");
  page.Prompt("A&pplication topic:");
  page.Entry(SCR.DDEApplicationTopic, "@s255");
  page.Prompt("&Command:");
  page.Entry(SCR.DDECommand, "@s255");
}

void ScriptStepForm::BuildFilePage(Control& page) {
  page.Prompt("File Action:");
  file_verb_ = page.DropList(file_action_, kFileVerbs);
  // Unlike on other pages, every prompt, field and button here is kept by number. Parameter 1 is
  // the row's Command and Parameter 2 its Path.
  file1_prompt_ = page.Prompt("Parameter &1:");
  Control& file1_row = page.Row();
  file1_ = file1_row.Entry(SCR.Command, "@s255").Required();
  file1_button_ = file1_row.Button("...").Tip("Select a file");
  file2_prompt_ = page.Prompt("Parameter &2:");
  Control& file2_row = page.Row();
  file2_ = file2_row.Entry(SCR.Path, "@s255");
  file2_button_ = file2_row.Button("...").Tip("Select a file");
  host_prompt_ = page.Prompt("FTP &Host:");
  // The FTP host, user and password are window variables, not row fields. The password entry is
  // masked.
  host_field_ = page.Entry(host_, "@s255");
  user_prompt_ = page.Prompt("&User Name:");
  user_field_ = page.Entry(user_, "@s128");
  password_prompt_ = page.Prompt("&Password:");
  password_field_ = page.Entry(password_, "@s128").Password();
}

void ScriptStepForm::BuildEmailPage(Control& page) {
  Control& email_buttons = page.Row();
  // The email page binds no row field: its two buttons and the recipient and subject window
  // variables are all it has.
  select_message_ = email_buttons.Button("Select &Message");
  new_message_ = email_buttons.Button("&New Message");
  page.Prompt("Send to:");
  page.String(send_to_, "@s60");
  page.Prompt("Subject:");
  page.String(subject_, "@s60");
}

void ScriptStepForm::BuildSetValuePage(Control& page) {
  page.Prompt("Value name:");
  // Set Value stores the value's name in the row's Path (the field Start uses for its folder) and
  // the value itself in Command.
  page.Entry(SCR.Path, "@s255").Required();
  page.Prompt("Value:");
  page.Entry(SCR.Command, "@s255");
}

}  // namespace update_scripting
}  // namespace vx
