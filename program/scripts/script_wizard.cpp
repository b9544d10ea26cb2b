#include "program/scripts/script_wizard.h"

#include <cstdint>
#include <string_view>

#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/global_queues.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/table_managers.h"
#include "program/common/calendar.h"
#include "program/common/password_validation.h"
#include "program/common/refresh_task_lists.h"
#include "program/schedule/exceptions_window.h"
#include "program/schedule/task_defaults.h"
#include "program/scripts/edit_script_as_text.h"
#include "program/scripts/script_procedures.h"
#include "program/scripts/script_wizard_form.h"
#include "runtime/window/dialogs.h"

namespace vx {
namespace script_wizard {

namespace {

constexpr std::string_view kOffsetTips =
    "\"Days to Offset\" allows you to shift the semi-monthly dates.  For example, if you have "
    "selected \"Twice - "
    "1st, 15th\", an offset of \"3\" will make Varnodex run your task on the 4th and 18th of every "
    "month. If you "
    "have selected \"Twice - 15th, Last\", an offset of \"-1\" will make Varnodex run your task on "
    "the 14th and 2nd "
    "last day of every month.";

}  // namespace

void ScriptWizard::TakeRequest() {
  // Main starts the wizard without a request; the hot-key editor hands it one.
  long request = CurrentRequest();
  hot_key_ = request != 0;
  if (request == 0) request = InsertRecord;
  if (request == ViewRecord) {
    view_ = true;
    request = ChangeRecord;
  }
  delete_ = request == DeleteRecord;
  SetCurrentRequest(request);
}

Level ScriptWizard::Init() {
  WindowManager::Init();
  if (fPasswordValidation() == 0) return Level_Notify;
  ++WIZARDTHREADCOUNT;
  counted_ = true;
  SetCurrentRequest(0);
  SetCurrentResponse(0);
  RELATE_CATEGORIES->Open();
  RELATE_SCRIPTTEMPLATES->Open();
  relations_open_ = true;
  ACCESS_SCHEDULE->UseFile();
  ACCESS_SCRIPTING->UseFile();
  if (Request == InsertRecord) PrimeNewTask();
  Window& w = window();
  FillCategories();
  w[template_list_].Alert(MouseRight);
  w[step_list_].Alert(MouseRight);
  Open();
  tabs_.Colour(w);
  required_.INIT(w, "Missing Information", "@PROMPT must be entered.");
  // Each required field is named by its prompt, as the user sees it.
  TOKENQUEUE.Free();  // every template question is asked afresh

  if (Request == InsertRecord) {
    // The task is stored at once (disabled, so that it never runs half made): its steps need its
    // number while the wizard is open.
    ReserveNewTask();
  }
  if (hot_key_) {
    // A hot key's task has no schedule and no run options: its steps and its category are all
    // there is to it, so the wizard pages between the steps and the category only.
    ClearHotKeyFields();
    w[when_tab_].Hide();
    w[advanced_tab_].Hide();
    w[back_].Disable();
    w[OkControl].Enable();
    w[OkControl].Default();
    w.Title("Hot Key Script Wizard");
  } else {
    w.Title(Request == InsertRecord ? "New Script Task Wizard" : "Edit Script Task Wizard");
    w[back_].Disable();
    w[OkControl].Disable();
  }
  if (view_) {
    const std::string title = w.Title();
    const std::size_t blank = title.find(' ');
    w.Title("View" + (blank == std::string::npos ? std::string() : title.substr(blank)));
  }
  if (view_ || delete_) {
    LockControls();
    if (view_) {
      w[OkControl].Hide();
      w[OkControl].Disable();
      w[CancelControl].SetText("Cl&ose").Icon("~close.ico");
    }
    w.Select(CancelControl);
  }
  shown_warning_.Take();
  LayOutSchedule();
  ShowPage(page_);
  Reset(true);
  return Level_Benign;
}

Level ScriptWizard::Kill() {
  if (counted_ && Response != RequestCompleted && Request == InsertRecord) {
    // A cancelled new task leaves nothing behind: its steps and the stored placeholder go.
    DeleteScript();
    ACCESS_SCHEDULE->CancelAutoInc();
  }
  if (Response == RequestCompleted && !hot_key_) RefreshTaskLists();
  tabs_.Release();
  required_.KILL();
  WindowManager::Kill();
  if (relations_open_) {
    RELATE_SCRIPTTEMPLATES->Close();
    RELATE_CATEGORIES->Close();
  }
  if (counted_) --WIZARDTHREADCOUNT;
  return Level_Benign;
}

void ScriptWizard::Reset(bool force) {
  LoadTemplates();
  LoadSteps();
  WindowManager::Reset(force);
  const bool rows = !steps_.rows.empty();
  Window& w = window();
  w[copy_].Enable(rows);
  w[edit_].Enable(rows);
  w[delete_step_].Enable(rows);
  w[add_template_].Enable(!templates_.rows.empty());
  if (Opened && (view_ || delete_)) LockControls();
}

void ScriptWizard::Wire() {
  // Each command first stores the screen into the record (the wizard manager does so), then does
  // its one job.
  Window& w = window();
  OnCommand({next_}, [this] { Next(); });
  OnCommand({back_}, [this] { Back(); });
  // The When and Advanced pages.
  OnCommand({type_}, [this] { LayOutSchedule(); });
  OnCommand({month_end_}, [this] { MonthEndRule(); });
  OnCommand({repeat_}, [this] { RepeatRule(); });
  OnCommand({every_, every_type_}, [&w] {
    if (SCH.Every > 0 && SCH.EveryType.clipped() == "hour(s)") SCH.NoHistory = 1;
    w.Display();
  });
  OnCommand({date_}, [this] { DateAccepted(); });
  OnCommand({date_pick_}, [this, &w] {
    if (const std::int32_t chosen = Calendar(SCH.Date, "", "Select Date"); chosen != 0) {
      SCH.Date = chosen;
      w.Display();
      DateAccepted();
    }
  });
  OnCommand({warn_date_, warn_time_}, [this] { WarningAccepted(); });
  OnCommand({warn_pick_}, [this, &w] {
    SCH.AdvanceWarnDate = Calendar(SCH.AdvanceWarnDate, "None", "Select Date");
    w.Display();
    WarningAccepted();
  });
  OnCommand({tips_}, [] { MESSAGE(kOffsetTips, "Offset Tips", MessageIcon::Information); });
  OnCommand({except_}, [] { UpdateSchedule_ExceptionsWindow(); });
  // The Category page's alarm.
  OnCommand({alarm_}, [this] { AlarmControls(); });
  OnCommand({alarm_file_}, [this, &w] {
    if (RecallAlarmFile()) w[alarm_file_].Display();
  });
  OnCommand({browse_wav_}, [&w] {
    if (BrowseAlarmFile()) w.Display();
  });
  OnCommand({play_}, [this, &w] {
    if (SCH.AlarmFile.blank()) {
      w.Post(EVENT_Accepted, browse_wav_);
    } else if (!PlayAlarmFile()) {
      w.Select(browse_wav_);
    }
  });
  // The Command page's steps and templates.
  OnCommand({add_template_}, [this] { AddTemplate(); });
  OnCommand({add_}, [this] { RunStepEditor(InsertRecord); });
  OnCommand({copy_}, [this] {
    GLO_COPYMODE = 1;
    copying_ = true;
    RunStepEditor(InsertRecord);
    GLO_COPYMODE = 0;
  });
  OnCommand({edit_}, [this] { RunStepEditor(ChangeRecord); });
  OnCommand({delete_step_}, [this] { RunStepEditor(DeleteRecord); });
  OnCommand({import_}, [this] {
    ImportScript();
    Reset(true);
  });
  OnCommand({export_}, [] { ExportScript(); });
  OnCommand({clear_}, [this] {
    ClearAllScriptItems([] {});
    Reset(true);
  });
  OnCommand({as_text_}, [this] {
    WindowManager::RunUpdate([] { Script_EditAsText(); }, ChangeRecord);
    Reset(true);
  });
  OnCommand({up_}, [this] { Move(StepMove::UpOne); });
  OnCommand({top_}, [this] { Move(StepMove::ToTop); });
  OnCommand({down_}, [this] { Move(StepMove::DownOne); });
  OnCommand({bottom_}, [this] { Move(StepMove::ToBottom); });
}

Level ScriptWizard::TakeNewSelection() {
  const int control = FIELD();
  if (control == sheet_) {
    Reset(false);
    tabs_.Recolour();
    if (view_ || delete_) window().Select(CancelControl);
  } else if (control == template_list_ && KEYCODE() == MouseLeft2) {
    AddTemplate();
  }
  return WindowManager::TakeNewSelection();
}

// The popup of both lists: the commands of the Command page that do not need the editor.
void ScriptWizard::ListPopup() {
  Window& w = window();
  const auto item = [&](int control, std::string_view text) {
    return std::string(w[control].Enabled() ? "" : "~") + std::string(text);
  };
  const std::string menu = item(add_template_, "&Add template to script") + "|-|" +
                           item(as_text_, "Edit as &Text") + "|-|" + item(import_, "Import") + "|" +
                           item(export_, "E&xport") + "|" + item(copy_, "Cop&y");
  const int commands[] = {add_template_, as_text_, import_, export_, copy_};
  const int chosen = POPUP(menu);
  if (chosen >= 1 && chosen <= 5) w.Post(EVENT_Accepted, commands[chosen - 1]);
}

Level ScriptWizard::TakeFieldEvent() {
  if (EVENT() == EVENT_AlertKey && KEYCODE() == MouseRight &&
      (FIELD() == step_list_ || FIELD() == template_list_)) {
    SETKEYCODE(0);
    ListPopup();
    return Level_Notify;
  }
  return WindowManager::TakeFieldEvent();
}

Level ScriptWizard::TakeCompleted() {
  Update();
  if (view_) return Level_Notify;
  if (delete_) {
    if (RELATE_SCHEDULE->Open() == 0) {
      const int code = RELATE_SCHEDULE->Delete(true);
      RELATE_SCHEDULE->Close();
      if (code != 0) return Level_Notify;
    }
    Response = RequestCompleted;
    PostClose();
    return Level_Notify;
  }
  if (required_.INCOMPLETE() != 0) {
    FollowShownPage();
    return Level_Notify;
  }
  // A hot key's task has no schedule; any other is new and must not run at once for a moment
  // that has passed.
  if (!hot_key_ && !SettlePastStart(false)) {
    window().Display();
    return Level_Notify;
  }
  FillTaskDefaults();
  if (hot_key_) ClearHotKeyFields();
  int code = 0;
  if (Request == InsertRecord) {
    code = ACCESS_SCHEDULE->Insert();
  } else {
    // The task's stored record becomes the current one, then the screen's fields are put over it.
    const SCHEDULE_RECORD edited = SCH;
    code = ACCESS_SCHEDULE->TryFetch(SCH_KEYID);
    SCH = edited;
    if (code == 0) code = ACCESS_SCHEDULE->Update();
  }
  if (code != 0) return Level_Notify;
  Response = RequestCompleted;
  PostClose();
  return Level_Notify;
}

}  // namespace script_wizard

void Wizard_Script() {
  Window window("New Script Task Wizard");
  script_wizard::ScriptWizard wizard(window);
  wizard.TakeRequest();
  wizard.Build();
  wizard.Run();
}

}  // namespace vx
