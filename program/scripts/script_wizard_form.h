// The script wizard's form, shared by the files that make it up: script_wizard.cpp (its life
// and its commands), script_wizard_pages.cpp (the four pages and the way between them),
// script_wizard_schedule.cpp (the When and Advanced pages' rules) and script_wizard_steps.cpp
// (the Command page's steps and templates). Only those files include it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "datadll/utility/req_fld_class.h"
#include "framework/window_manager.h"
#include "program/schedule/task_form_rules.h"
#include "program/script_engine/move_script_step.h"
#include "program/windows/tab_colours.h"
#include "program/windows/window_procedure_scope.h"
#include "program/windows/wizard_manager.h"
#include "runtime/window/text_rows.h"

namespace vx {
namespace script_wizard {

enum Page { kCommand = 1, kWhen = 2, kCategory = 3, kAdvanced = 4 };

// Rows of a list that the wizard fills itself.
struct Rows final : TextRows {
  std::vector<std::int32_t> keys;  // per row: the template's id or the step's sequence
};

class ScriptWizard final : public WizardManager {
 public:
  explicit ScriptWizard(Window& window) : WizardManager(window), scope_("Wizard:Script", *this) {
    scope_.KeepPlaceWhenMoved();
  }

  void TakeRequest();
  void Build();
  Level Init() override;
  Level Kill() override;
  Level TakeNewSelection() override;
  Level TakeFieldEvent() override;
  Level TakeCompleted() override;
  void Reset(bool force = false) override;

 private:
  // The four pages of the sheet.
  void BuildCommandPage(Control& sheet);
  void BuildWhenPage(Control& sheet);
  void BuildCategoryPage(Control& sheet);
  void BuildAdvancedPage(Control& sheet);
  void ListPopup();
  void PrimeNewTask();
  void FillCategories();
  void ShowPage(int page);
  void Back();
  void FollowShownPage();
  void Next();
  void LayOutSchedule();
  void MonthEndRule();
  void RepeatRule();
  void AlarmControls();
  void DateAccepted();
  void WarningAccepted();
  void ClearHotKeyFields();
  void LockControls();
  void LoadSteps();
  void LoadTemplates();
  bool HighlightedStep();
  void RunStepEditor(long request);
  void AddTemplate();
  void Move(StepMove move);
  // The commands of the pages, each registered for its control.
  void Wire();

  WindowProcedureScope scope_;
  TabColours tabs_;
  REQFLDCLASS required_;
  Rows steps_, templates_;
  bool hot_key_ = false, view_ = false, delete_ = false, copying_ = false, counted_ = false;
  bool relations_open_ = false;
  int page_ = kCommand;
  std::int32_t anchor_ = 0, deleted_ = 0;
  ShownWarning shown_warning_;
  // A new task's first run as primed; while the user leaves it alone, it is primed again each
  // time the When page opens, so that building the script takes none of its lead.
  struct {
    std::int32_t date = 0, time = 0;
  } primed_;

  // Controls.
  int sheet_ = 0, command_tab_ = 0, when_tab_ = 0, category_tab_ = 0, advanced_tab_ = 0;
  int back_ = 0, next_ = 0;
  int template_list_ = 0, add_template_ = 0, step_list_ = 0, add_ = 0, copy_ = 0, edit_ = 0,
      delete_step_ = 0;
  int import_ = 0, export_ = 0, clear_ = 0, up_ = 0, top_ = 0, down_ = 0, bottom_ = 0, as_text_ = 0;
  int type_ = 0, every_group_ = 0, ordinals_ = 0, month_end_ = 0, days_ = 0, every_prompt_ = 0,
      every_ = 0;
  int every_type_ = 0, repeat_ = 0, offset_prompt_ = 0, offset_ = 0, tips_ = 0, except_ = 0;
  int date_ = 0, date_pick_ = 0, time_ = 0, warn_date_ = 0, warn_pick_ = 0, warn_time_ = 0;
  int category_ = 0, alarm_ = 0, alarm_file_ = 0, browse_wav_ = 0, play_ = 0;
  std::vector<int> ordinal_checks_, day_checks_;
};

}  // namespace script_wizard
}  // namespace vx
