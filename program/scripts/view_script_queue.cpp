/*
 * Shows the script queue in a window that lists each entry's task number, step number and action,
 * and refreshes it with the current time on every timer tick. The list's rows come from
 * ScriptQueue through a QueueList. The handlers work on a copy, shown, which is taken each time
 * the list is redrawn, so a chosen row number indexes the entries as displayed. Choosing a row or
 * pressing Details fills the text box with that entry's details. Delete removes the matching entry
 * from the live queue, and the picture button makes a debug report.
 */
#include "program/scripts/view_script_queue.h"

#include <vector>

#include "datadll/dictionary/globals.h"
#include "framework/window_manager.h"
#include "program/organiser/bug_report.h"
#include "program/script_engine/describe_script_step.h"
#include "program/windows/window_procedure_scope.h"
#include "runtime/dates.h"
#include "runtime/fixed_string.h"
#include "runtime/pictures.h"
#include "runtime/window/queue_list.h"

namespace vx {
namespace {

constexpr std::string_view kProcedure = "ViewQueue:Script";
// The width is counted over the whole details text, line breaks included. After the due date,
// time, action and description, the raw text at the end keeps only what is left of the 80.
constexpr std::size_t kDetailsWidth = 80;

// The entry as it is held, field after field: its task and step numbers, then every text of the
// step as stored (blank-padded).
std::string RawEntryText(const ScriptQueueEntry& entry) {
  // Only the two numbers are separated by blanks; the texts after them run together, kept apart
  // only by their blank padding. For example, step 7 of task 3 starts "3 7 " and then its Action
  // field at full width.
  const SCRIPTING_RECORD& s = entry.SCR;
  return std::to_string(s.ID) + " " + std::to_string(s.Sequence) + " " +
         std::string(s.Action.view()) + std::string(s.Keystrokes.view()) +
         std::string(s.WaitForWindow.view()) + std::string(s.FocusOnWindow.view()) +
         std::string(s.WindowExistance.view()) + std::string(s.WindowTitleToCheckFor.view()) +
         std::string(s.IfTimeElapsed.view()) + std::string(s.Command.view()) +
         std::string(s.Path.view()) + std::string(s.DDEType.view()) +
         std::string(s.DDEApplicationName.view()) + std::string(s.DDEApplicationTopic.view()) +
         std::string(s.DDELinkItem.view()) + std::string(s.DDECommand.view());
}

}  // namespace

std::string ScriptQueueEntryDetails(const ScriptQueueEntry& entry) {
  const std::string details = FORMAT(entry.DueDate, "@d17") + "\r\n" +
                              FORMAT(entry.DueTime, "@t6") + "\r\n" +
                              std::string(entry.SCR.Action.clipped()) + "\r\n" +
                              DescribeScriptStep(entry.SCR) + "\r\n" + RawEntryText(entry);
  return std::string(CutUtf8(details, kDetailsWidth));
}

void ViewQueue_Script() {
  std::string details;
  std::int32_t now = CLOCK();
  // The entries as the list last showed them: Delete removes the one the user saw in the chosen
  // row, even when the executor has taken steps from the queue since.
  std::vector<ScriptQueueEntry> shown;

  QueueList<ScriptQueueEntry> rows(ScriptQueue, [](const ScriptQueueEntry& e) {
    return ListFields{std::to_string(e.SCR.ID), std::to_string(e.SCR.Sequence), e.SCR.Action.str()};
  });
  Window window("Current Script");
  // A tick each second, since the timer counts hundredths. The timer handler below refreshes the
  // time, the list and the details.
  window.Timer(100);
  Control& list =
      window.List("40R(2)|M~ID~@s10@40R(2)|M~Seq~@s10@120L(2)|M~Action~@s27@").From(&rows);
  list.Tip("Browse current script");
  window.Text(details).ReadOnly();
  const int show = window.Button("&Details");
  const int remove = window.Button("Delete");
  // The debug switch has no caption; its picture keeps it from looking like an unfinished
  // button.
  const int debug = window.Button("").Icon("~winpyr.ico").Tip("Debug report");
  window.Prompt("Current Time:");
  window.String(now, "@t6");
  const int close = window.Button("Close");
  window.SetCancelButton(close);

  const auto show_list = [&] {
    // The copy is taken right before the list redraws, so shown and the displayed rows match.
    shown.assign(ScriptQueue.begin(), ScriptQueue.end());
    list.Display();
  };
  const auto show_details = [&] {
    const long row = list.Choice();
    // Row numbers are 1-based. No choice (0), or a row past the copy, gives empty details: with
    // three entries shown, row 4 shows nothing.
    details = row >= 1 && row <= static_cast<long>(shown.size())
                  ? ScriptQueueEntryDetails(shown[row - 1])
                  : "";
    window.Display();
  };

  WindowManager manager(window);
  const WindowProcedureScope scope(kProcedure, manager);
  scope.KeepPlaceWhenMoved();
  manager.CancelControl = close;
  manager.On(EVENT_OpenWindow, [&] {
    show_list();
    // The first entry is chosen at opening so its details show at once. An empty queue leaves them
    // blank.
    if (!shown.empty()) list.Choose(1);
    show_details();
  });
  manager.On(EVENT_NewSelection, list, show_details);
  manager.OnAccepted(list, show_details);
  manager.OnAccepted(show, show_details);
  manager.OnAccepted(remove, [&] {
    const long row = list.Choice();
    if (row >= 1 && row <= static_cast<long>(shown.size())) {
      const ScriptQueueEntry gone = shown[row - 1];
      // The entry is looked up again in the live queue with SameScriptEntry, and the queue's
      // current entry is deleted only when GetWhere answers 0. If the executor has already taken
      // the entry, nothing is deleted.
      if (ScriptQueue.GetWhere(
              [&](const ScriptQueueEntry& e) { return SameScriptEntry(e, gone); }) == 0) {
        ScriptQueue.Delete();
      }
    }
    // The list is redrawn in either case, so a step the executor has taken disappears as well.
    show_list();
    show_details();
  });
  manager.OnAccepted(debug, [] {
    // DEBUGMODE is set before the report is made and stays set afterwards.
    DEBUGMODE = 1;
    BugReport();
  });
  manager.On(EVENT_Timer, [&] {
    now = CLOCK();
    show_list();
    show_details();
  });
  manager.Run();
}

}  // namespace vx
