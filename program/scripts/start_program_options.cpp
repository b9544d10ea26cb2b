/*
 * Runs the Advanced dialog of a Start Program step, which keeps four option characters at the
 * front of the step's DDEApplicationName, the wait limit in TimeElapsed and the start verb in
 * DDEApplicationTopic. The characters are unpacked into local values bound to the controls, and OK
 * packs them back into the same positions. While the template list is open, the template record is
 * copied into SCR before the dialog opens and back after OK, so both cases edit SCR.
 */
#include <string>

#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/scripting_table.h"
#include "program/scripts/script_windows.h"
#include "program/windows/small_dialog.h"
#include "program/windows/window_procedure_scope.h"
#include "runtime/fixed_string.h"

namespace vx {
namespace {

// Names this dialog to the WindowProcedureScope below.
constexpr std::string_view kProcedure = "UpdateScripting:StartProgram:Advanced";
// What the launcher does with each mode, as the user is told it.
constexpr std::string_view kWindowModeTip =
    "How the program's first window is shown. Maximized or minimized: the window manager is asked "
    "to do it as soon as the window appears. Without focus: the focus goes back to the window "
    "that had it. Hidden: the window is taken off the desktop as soon as it appears, with no "
    "task-bar entry, and the program runs on unseen. A program that shows no window within 10 "
    "seconds is left as it is (the event log notes it while logging is on).";
// Drop-list items; each must match a name in ModeName and ModeCode exactly, or the mode reads back
// as the default.
constexpr std::string_view kModes =
    "Start and give focus|Start minimized with focus|Start maximized with focus|Start minimized "
    "without focus|Start without focus|Start hidden";

// Positions past the end read as a space, so a short or empty options string gives every default.
char OptionAt(std::string_view options, std::size_t index) {
  return index < options.size() ? options[index] : ' ';
}

// Any code other than 2, 3, 7, 8 or 0, including 1 and a space, maps to the first mode; ModeCode
// is the inverse and gives 1 for any name it does not know.
std::string ModeName(char code) {
  switch (code) {
    case '2':
      return "Start minimized with focus";
    case '3':
      return "Start maximized with focus";
    case '7':
      return "Start minimized without focus";
    case '8':
      return "Start without focus";
    case '0':
      return "Start hidden";
    default:
      return "Start and give focus";
  }
}

char ModeCode(std::string_view mode) {
  if (mode == "Start minimized with focus") return '2';
  if (mode == "Start maximized with focus") return '3';
  if (mode == "Start minimized without focus") return '7';
  if (mode == "Start without focus") return '8';
  if (mode == "Start hidden") return '0';
  return '1';
}

// The step the dialog edits: the task's step, or a template's while the template list is open
// (the two records have the same layout).
void TemplateIntoStep() { CopyStepContent(VXD, SCR); }

void StepIntoTemplate() { CopyStepContent(SCR, VXD); }

}  // namespace

void UpdateScripting_StartProgram_Advanced() {
  if (GLO_SCRIPTWIZARDMODE == 1) TemplateIntoStep();
  const std::string options(SCR.DDEApplicationName.view());
  // For example, options "1 3" give wait on, Normal priority from the space, the maximized mode
  // and no translation.
  std::int32_t wait = OptionAt(options, 0) == '1' ? 1 : 0;
  std::int32_t seconds = SCR.TimeElapsed;
  String<30> mode = ModeName(OptionAt(options, 2));
  const char priority_code = OptionAt(options, 1);
  String<10> priority = priority_code == '1' ? "Low" : priority_code == '3' ? "High" : "Normal";
  // An empty verb is shown as Open.
  String<20> verb = SCR.DDEApplicationTopic.clipped().empty() ? std::string_view("Open")
                                                              : SCR.DDEApplicationTopic.clipped();
  std::int32_t translate = OptionAt(options, 3) == '1' ? 1 : 0;

  Window window("Advanced...");
  const int waits =
      window.Check("Only after program is finished (\"Wait for program end\").", wait);
  window.Prompt("Stop waiting after");
  Control& wait_row = window.Row();
  const int wait_seconds = wait_row.Entry(seconds, "@n_6");
  wait_row.String("seconds, even if program is running.");
  window.Prompt("&Window:");
  window.DropList(mode, kModes).Tip(kWindowModeTip);
  window.Prompt("&Priority:");
  window.DropList(priority, "Low|Normal|High");
  window.Prompt("Start &type:");
  const int start_type = window.DropList(verb, "Open|View|Print|Edit|Play|Find|Explore");
  window.Check("Translate command", translate);
  Control& buttons = window.Row();
  const int ok = buttons.Button("&OK").Default();
  const int cancel = buttons.Button("Cancel");

  // The seconds entry matters only while waiting and the start type only when not waiting, so the
  // wait check enables one and disables the other.
  const auto follow_wait = [&] {
    window[wait_seconds].Enable(wait != 0);
    window[start_type].Enable(wait == 0);
  };
  SmallDialog manager(window, ok, cancel);
  const WindowProcedureScope scope(kProcedure, manager);
  manager.On(EVENT_OpenWindow, follow_wait);
  manager.OnAccepted(waits, follow_wait);
  manager.OnOk([&] {
    // Low priority, Start hidden, waiting and translating pack as "1101".
    std::string packed(4, ' ');
    packed[0] = wait != 0 ? '1' : ' ';
    // Normal is written as 2, though any character other than 1 or 3 reads back as Normal.
    packed[1] = priority == "Low" ? '1' : priority == "High" ? '3' : '2';
    packed[2] = ModeCode(mode.clipped());
    packed[3] = translate != 0 ? '1' : ' ';
    // Characters past the fourth are not the dialog's: they stay as they were.
    SCR.DDEApplicationName = packed + (options.size() > 4 ? options.substr(4) : std::string());
    SCR.TimeElapsed = seconds;
    SCR.DDEApplicationTopic = verb.view();
    if (GLO_SCRIPTWIZARDMODE == 1) StepIntoTemplate();
    return true;
  });
  manager.Run();
}

}  // namespace vx
