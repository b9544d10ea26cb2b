/*
 * Shows a due task's message on a thread of its own. The thread uses the external program, a
 * message box or a message window, as the settings choose. StartTaskMessageThread hands a copy of
 * the message to TaskMessageThread, which counts itself in THREADCOUNT while it lives.
 * ShowMessageWindow builds the window and repeats the alarm on a timer while REPEATALARMINTERVAL
 * is set. It passes Snooze, To Do and Email the title and text as the window holds them.
 */
#include "program/due_tasks/show_task_message.h"

#include "datadll/dictionary/globals.h"
#include "framework/request_globals.h"
#include "framework/window_manager.h"
#include "program/common/external_message.h"
#include "program/common/play_alarm.h"
#include "program/common/task_log.h"
#include "program/organiser/generate_email.h"
#include "program/organiser/message_buttons.h"
#include "program/recurrence/moments.h"
#include "program/windows/window_procedure_scope.h"
#include "runtime/dates.h"
#include "runtime/threads.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

constexpr long kMessageThreadStack = 25000;
constexpr int kMinimumSize = 50;

// A moment; date 0 is none.
struct Moment {
  std::int64_t date = 0;
  std::int64_t time = 0;
};

// Adds a span to the current clock and lets NormalizeDateTime carry any overflow past midnight
// into the next date. A reminder set a few minutes before the day ends therefore lands on
// tomorrow's date.
Moment FromNow(std::int64_t hundredths) {
  Moment m{TODAY(), CLOCK() + hundredths};
  NormalizeDateTime(m.date, m.time);
  return m;
}

// True only once now is strictly after m; a moment equal to now is not yet past.
bool NowPast(const Moment& m) {
  return CompareDateTime(TODAY(), CLOCK(), static_cast<std::int32_t>(m.date),
                         static_cast<std::int32_t>(m.time)) > 0;
}

void LogMessage(const TaskMessage& message) {
  TaskLog(message.title + " " + message.alarm_file, "Message");
}

// Counts a message thread for as long as it lives.
class CountedMessageThread {
 public:
  CountedMessageThread() { ++THREADCOUNT; }
  ~CountedMessageThread() { --THREADCOUNT; }
  CountedMessageThread(const CountedMessageThread&) = delete;
  CountedMessageThread& operator=(const CountedMessageThread&) = delete;
};

}  // namespace

long StartTaskMessageThread(const TaskMessage& message) {
  // The lambda captures the message by value, so the thread keeps its own copy whatever later
  // happens to the caller's message.
  return START([message] { TaskMessageThread(message); }, kMessageThreadStack);
}

void TaskMessageThread(const TaskMessage& message) {
  // Held for the whole procedure, so THREADCOUNT goes back down on every return, including the
  // early one after the external program.
  const CountedMessageThread counted;
  if (USEEXTERNALMESSAGE != 0) {
    LogMessage(message);
    // When the external program cannot start, control falls through to the configured display, and
    // that display logs the message a second time.
    if (StartMessageProgram(message.title, message.text, message.alarm_file)) return;
  }
  if (USEWINMESSAGE != 0) {
    LogMessage(message);
    MESSAGE(message.text, message.title);
  } else if (USEMODALMESSAGE != 0) {
    ShowModalMessage(message);
  } else {
    ShowMessageNormal(message);
  }
}

void ShowMessageWindow(const TaskMessage& message, bool on_top) {
  GLOBALREQUEST = 0;
  GLOBALRESPONSE = 0;
  // The entry and text controls are given these locals rather than the message's fields. The
  // buttons read them back through window.Update().
  std::string title = message.title;
  std::string text = message.text;

  Window window(message.title.empty() ? "Message" : message.title);
  window.Set(Prop::MinWidth, static_cast<long>(kMinimumSize));
  window.Set(Prop::MinHeight, static_cast<long>(kMinimumSize));
  window.Entry(title, "@s60").Set(Prop::ReadOnly, true);
  window.Text(text).Set(Prop::ReadOnly, true);
  auto& snooze = window.Button("&Snooze")
                     .Tip("Have this message reappear in a few minutes")
                     .Icon("snooze.ico");
  auto& todo = window.Button("&To Do").Tip("Add this to your to do list").Icon("TODO.ICO");
  auto& email = window.Button("&Email").Tip("Send this as an email message").Icon("MAIL.ICO");
  auto& close = window.Button("Cl&ose").Tip("Close this message window").Icon("close.ico");

  WindowManager manager(window);
  const WindowProcedureScope scope(on_top ? "ShowModalMessage" : "ShowMessageNormal", manager);
  manager.CancelControl = close.Number();
  LogMessage(message);

  // The first alarm was sounded by the caller; the window only repeats it.
  Moment next_alarm, alarm_end;
  // With no repeat interval, both moments keep date 0, and the timer handler returns at once. With
  // MAXALARMTIME at 0, alarm_end stays empty, so repeats go on until the window closes.
  if (REPEATALARMINTERVAL > 0) {
    next_alarm = FromNow(REPEATALARMINTERVAL * std::int64_t{TIME_SECOND});
    if (MAXALARMTIME > 0) alarm_end = FromNow(MAXALARMTIME * std::int64_t{TIME_MINUTE});
  }
  if (on_top) window.Set(Prop::Topmost, true);
  // A reminder comes while the user may be typing elsewhere: it shows above the other windows
  // but leaves the keyboard where it is until the user clicks it.
  window.Set(Prop::ShowInactive, true);

  manager.On(EVENT_OpenWindow, [&] {
    // The timer starts only when repeats are wanted; each tick merely compares the clock with
    // next_alarm.
    if (REPEATALARMINTERVAL > 0) window.Timer(100);
  });
  manager.On(EVENT_Timer, [&] {
    if (next_alarm.date == 0 || !NowPast(next_alarm)) return;
    // Past alarm_end, clearing next_alarm and stopping the timer ends the repeats for good. For
    // example, an interval of 60 and MAXALARMTIME of 5 sound about once a minute for five minutes
    // after the window opened.
    if (alarm_end.date != 0 && NowPast(alarm_end)) {
      next_alarm = {};
      window.Timer(0);
      return;
    }
    if (!message.alarm_file.empty()) PlayAlarm(message.alarm_file);
    // The next repeat is measured from this tick, not from the due moment, so a late tick pushes
    // every later repeat back.
    next_alarm = FromNow(REPEATALARMINTERVAL * std::int64_t{TIME_SECOND});
  });
  // The buttons take the message as the window holds it.
  const auto shown = [&] {
    window.Update();
    return TaskMessage{title, text, message.alarm_file};
  };
  manager.OnAccepted(snooze.Number(), [&] {
    SnoozeMessage(shown());
    // Only Snooze closes the window; To Do and Email leave it open and show it again.
    manager.PostClose();
  });
  manager.OnAccepted(todo.Number(), [&] {
    AddMessageToToDo(shown());
    MESSAGE("Added to To Do List", "Status");
    window.Display();
  });
  manager.OnAccepted(email.Number(), [&] {
    const TaskMessage mailed = shown();
    // The e-mail window would open beneath a message kept above all windows.
    if (on_top) window.Set(Prop::Topmost, false);
    GenerateEmail(mailed);
    if (on_top) window.Set(Prop::Topmost, true);
    window.Display();
  });
  manager.OnAccepted(close.Number(), [&] { manager.PostClose(); });
  // Returns when the window closes. The handlers capture locals by reference, so they are valid
  // only while Run is running.
  manager.Run();
}

void ShowModalMessage(const TaskMessage& message) { ShowMessageWindow(message, true); }

void ShowMessageNormal(const TaskMessage& message) { ShowMessageWindow(message, false); }

}  // namespace vx
