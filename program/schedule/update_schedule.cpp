#include "program/schedule/update_schedule.h"

#include <initializer_list>
#include <string>

#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/table_managers.h"
#include "framework/file_error_sink.h"
#include "framework/request_globals.h"
#include "program/common/main_procedures.h"
#include "program/common/password_validation.h"
#include "program/common/refresh_task_lists.h"
#include "program/schedule/task_defaults.h"
#include "program/schedule/update_schedule_form.h"
#include "runtime/events.h"
#include "runtime/storage/transaction.h"
#include "runtime/window/dialogs.h"

namespace vx {
namespace update_schedule {

namespace {

// Sees whether a table reported a failure while it was watched, and passes every report on.
class FailureWatch final : public FileErrorSink {
 public:
  explicit FailureWatch(FileManager& table) : table_(table), sink_(table.errors()) {
    table_.SetErrors(this);
  }
  ~FailureWatch() override { table_.SetErrors(sink_); }
  FailureWatch(const FailureWatch&) = delete;
  FailureWatch& operator=(const FailureWatch&) = delete;
  int TakeFileProblem(const FileProblem& problem) override {
    failed_ = true;
    return sink_ ? sink_->TakeFileProblem(problem) : 0;
  }
  bool failed() const { return failed_; }

 private:
  FileManager& table_;
  FileErrorSink* sink_;
  bool failed_ = false;
};

// Primes a new task before its window is built and reserves its record.
void PrimeInsert(TaskFormMode& mode) {
  const std::string prime(GLO_PRIMETASKTYPE.clipped());
  GLO_PRIMETASKTYPE.clear();
  mode.special = prime == "Reschedule";
  if (mode.special) {
    mode.source = SCH;
  } else if (!SCH.ScheduleType.blank()) {
    mode.copy = true;
  } else {
    mode.wizard = !prime.empty();
    const SCHEDULE_RECORD primed = SCH;
    SCH = SCHEDULE_RECORD{};
    PrimeNewTask(prime);
    // A caller that asks for a wizard may have filled in the task already (a to-do item made a
    // message task): what it gave stands over the defaults.
    if (mode.wizard) {
      if (!primed.Message.blank()) SCH.Message = primed.Message;
      if (!primed.Description.blank()) SCH.Description = primed.Description;
      if (!primed.Category.blank()) SCH.Category = primed.Category;
      if (primed.Date != 0) {
        SCH.Date = primed.Date;
        SCH.Time = primed.Time;
      }
    }
    SCH.User = GLO_USER.clipped();
  }
  SCH.Completed = 0;
  SCH.AdvanceWarned = 0;
  if (mode.special) {
    SCH.LastRunDate = 0;
    SCH.LastRunTime = 0;
  }
  // The new task is reserved at once, disabled, so that its script steps and per-user rows can
  // refer to it; Cancel removes it again with them.
  if (!ACCESS_SCHEDULE->HasPlaceholder()) {
    SCH.ID = 0;
    SCH.Disabled = 1;
    if (ACCESS_SCHEDULE->PrimeAutoInc() != 0) SCH.ID = 0;
  }
  SCH.Disabled = 0;
}

// What the form tells before it opens: a copy that cannot get its script, a record without an
// id. A copy gets its script at once, so that its step list shows it.
void OpenedMessages(const TaskFormMode& mode) {
  if (mode.copy) {
    const std::string problem = CopyIdsMessage(GLO_SCH_ID, SCH.ID);
    if (!problem.empty()) {
      MESSAGE(problem, "Internal Error", MessageIcon::Hand);
    } else {
      CopyTaskScript(GLO_SCH_ID, SCH.ID);
    }
  }
  if (SCH.ID == 0) {
    MESSAGE("Auto-increment error.  Could not set unique schedule ID.", "Internal Error",
            MessageIcon::Hand);
  }
}

}  // namespace

Level TaskForm::Init() {
  RecordForm::Init();
  Window& w = window();
  if (Request == ViewRecord || Request == DeleteRecord) {
    // The list buttons stay usable: they change nothing.
    w[steps_list_].Enable();
    w[users_list_].Enable();
    w[task_users_list_].Enable();
  }
  // The required fields were listed as the window opened, each named by its prompt as the user
  // sees it ("Start", "Time").
  // The pager starts on the first tab shown.
  ShowTabs();
  tabs_.Colour(w);
  // Special events and new tasks of a given type page through their tabs.
  wizard_.INIT(w, sheet_, back_, next_, mode_.wizard || mode_.special ? 1 : 0, 0, false, true,
               false, OkControl);
  paged_ = true;
  if (Request == ViewRecord) w[OkControl].Hide();

  // The step list is a window of the scripts, reached by name: its button is greyed until it is
  // registered.
  if (!MainProcedure("BrowseScripting")) w[scripting_].Disable();
  const bool users = !UserNames().empty();
  for (int control : {add_all_, add_one_, remove_one_, remove_all_})
    w[control].Enable(users && Editing());

  shown_warning_.Take();
  ShowTabs();
  ShowScheduleControls();
  ShowAlarm();
  ReloadSteps();
  ReloadUsers();
  wizard_.TAKENEWSELECTION();
  tabs_.Recolour();
  mode_.opened = SCH;
  Update();
  untouched_ = SCH;
  SCH = mode_.opened;
  // The task is named first, in the wizards too: the message follows below it.
  w.Select(description_);
  return Level_Benign;
}

Level TaskForm::Kill() {
  // A new task left unsaved goes with everything made for it: its script and per-user rows.
  if (mode_.insert && Response != RequestCompleted && ACCESS_SCHEDULE->HasPlaceholder()) {
    ACCESS_SCHEDULE->CancelAutoInc(RELATE_SCHEDULE);
  }
  wizard_.KILL();
  tabs_.Release();
  return RecordForm::Kill();
}

Level TaskForm::TakeNewSelection() {
  if (FIELD() == sheet_) {
    wizard_.TAKEACCEPTED();
    tabs_.Recolour();
  }
  return RecordForm::TakeNewSelection();
}

// Esc, or closing the window, on a new task whose fields were typed in asks first: Yes saves the
// task as OK would, No throws it away, Cancel goes back to the form. The Cancel button throws the
// typing away without asking: that is what it says it does.
bool TaskForm::KeepsTypedTask() {
  if (!mode_.insert || Request != InsertRecord) return false;
  Update();
  if (SameTask(SCH, untouched_)) return false;
  const unsigned answer =
      MESSAGE("Save the new task before closing?", "Update Task", MessageIcon::Question,
              BUTTON_YES | BUTTON_NO | BUTTON_CANCEL, BUTTON_YES);
  if (answer == BUTTON_YES) {
    TakeCompleted();
    return true;
  }
  return answer == BUTTON_CANCEL;
}

Level TaskForm::TakeCloseEvent() {
  if (Response == 0 && KeepsTypedTask()) {
    window().Cycle();  // the form stays open (or closes by the close its save posted)
    return Level_Notify;
  }
  return RecordForm::TakeCloseEvent();
}

// Some fields show on two tabs: after every accepted field (its reaction, registered in Wire,
// has run by now) the form shows the buffer as it is.
Level TaskForm::TakeAccepted() {
  if (ACCEPTED() != 0 && ACCEPTED() == CancelControl && KEYCODE() == EscKey && KeepsTypedTask())
    return Level_Notify;
  const Level handled = RecordForm::TakeAccepted();
  if (handled != Level_Benign) return handled;
  ShowTitle();
  window().Display();
  return Level_Benign;
}

Level TaskForm::TakeCompleted() {
  Update();
  if (SCH.TaskType == kReminder) SCH.Time = kReminderTime;  // the time entry shows minutes only
  if (Editing()) {
    if (SCH.Command.blank()) SCH.Command = "N/A";
    if (Required.INCOMPLETE() != 0) return Level_Notify;
  }
  // A new task, or a task whose schedule was changed, must not run at once for a moment that
  // has passed; a mere edit keeps the stored next run.
  const SCHEDULE_RECORD typed = SCH;
  if (Editing() && (mode_.insert || !SameSchedule(SCH, mode_.opened)) &&
      !SettlePastStart(mode_.special)) {
    return Level_Notify;
  }
  if (!StoreTask()) {
    SCH = typed;
    window().Display();
    return Level_Notify;
  }
  if (Editing()) RememberCategory();
  Response = RequestCompleted;
  RefreshTaskLists();
  PostClose();
  return Level_Notify;
}

// Stores the task with everything its save writes (the task's defaults and exception copies, a
// special event's script and the skip on its task) in one transaction: a failure anywhere keeps
// none of it, and the form keeps the task as it was typed. The boxes of the failures show once
// the transaction has ended, so that none keeps the write lock while it waits for the user.
bool TaskForm::StoreTask() {
  // A delete asks first, and its relation removes the task with its rows in one transaction.
  if (!Editing()) return Primary->Save(Request) == Level_Benign;
  const SCHEDULE_RECORD typed = SCH;
  const std::int64_t placeholder = ACCESS_SCHEDULE->PlaceholderPosition();
  const storage::FileState position = ACCESS_SCHEDULE->SaveFile();
  HeldMessages held;
  bool stored = true;
  {
    FailureWatch watch(*ACCESS_SCHEDULE);
    storage::LOGOUT(ACCESS_SCHEDULE->LockRecover);
    FillTaskDefaults();
    if (mode_.special) SCH.ScheduleType = "Once";
    const bool skip_source = mode_.special && SCH.SkipNextTime != 0;
    if (skip_source) SCH.SkipNextTime = 0;  // the skip belongs to the regular task
    stored = !watch.failed() && Primary->Save(Request) == Level_Benign;
    if (stored && mode_.special) {
      stored = CopyTaskScript(mode_.source.ID, SCH.ID) &&
               (!skip_source || SkipSourceTask(mode_.source.ID));
    }
    stored = stored && !watch.failed();
    if (!stored) {
      storage::ROLLBACK();
    } else if (storage::COMMIT() != 0) {
      stored = false;  // the commit has rolled the whole of it back
      MESSAGE("The task could not be stored; nothing of it was saved.", "Error",
              MessageIcon::Exclamation);
    }
  }
  if (!stored) {
    SCH = typed;
    ACCESS_SCHEDULE->RestorePlaceholder(placeholder);
    ACCESS_SCHEDULE->RestoreFile(position);
  }
  held.ShowHeld();
  return stored;
}

}  // namespace update_schedule

void UpdateSchedule() {
  if (fPasswordValidation() == 0) {
    GLO_PRIMETASKTYPE.clear();  // the mode asked for is spent with the refusal
    SetCurrentResponse(RequestCancelled);
    return;
  }
  // Main's menu starts the form without a request: a new task.
  if (CurrentRequest() == 0) SetCurrentRequest(InsertRecord);
  ++WIZARDTHREADCOUNT;
  RELATE_SCHEDULE->Open();
  update_schedule::TaskFormMode mode;
  mode.insert = CurrentRequest() == InsertRecord;
  if (mode.insert) {
    update_schedule::PrimeInsert(mode);
  } else {
    GLO_PRIMETASKTYPE.clear();
  }
  update_schedule::OpenedMessages(mode);
  {
    Window window("Update Task");
    update_schedule::TaskForm form(window, mode);
    form.Build();
    form.Run();
  }
  RELATE_SCHEDULE->Close();
  --WIZARDTHREADCOUNT;
}

}  // namespace vx
