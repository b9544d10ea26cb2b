/*
 * Loads the task's script steps and the available templates into parallel row and key lists, and
 * runs the step editor, template copy and move commands against them. List row n, counted from 1,
 * maps to keys[n-1], so HighlightedStep, AddTemplate and Move turn a list choice into a record key
 * before fetching. Every command that changes steps ends with Reset(true).
 */
#include "program/scripts/script_wizard_form.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/table_managers.h"
#include "program/script_engine/describe_script_step.h"
#include "program/script_engine/script_tables.h"
#include "program/scripts/script_windows.h"
#include "program/scripts/template_windows.h"
#include "runtime/window/dialogs.h"

namespace vx {
namespace script_wizard {

namespace {

// The steps of task `id` in step order.
std::vector<SCRIPTING_RECORD> TaskSteps(std::int32_t id) {
  std::vector<SCRIPTING_RECORD> steps;
  ScriptingTableSteps table;
  // The callback returns true for every step, so each one is collected in the order the table
  // hands them over.
  table.ForEachStep(id, [&](const SCRIPTING_RECORD& step) {
    steps.push_back(step);
    return true;
  });
  return steps;
}

}  // namespace

void ScriptWizard::LoadTemplates() {
  templates_.rows.clear();
  templates_.keys.clear();
  if (ACCESS_SCRIPTTEMPLATES->Set(VXT_K_DESCRIPTION) == 0) {
    while (ACCESS_SCRIPTTEMPLATES->TryNext() == 0) {
      templates_.rows.push_back({VXT.Description.str()});
      templates_.keys.push_back(VXT.WIZ_ID);
    }
  }
}

void ScriptWizard::LoadSteps() {
  steps_.rows.clear();
  steps_.keys.clear();
  for (const SCRIPTING_RECORD& step : TaskSteps(SCH.ID)) {
    // Descriptions are cut to 60 characters; the keys hold each step's Sequence, not its row
    // number.
    steps_.rows.push_back({step.Action.str(), DescribeScriptStep(step).substr(0, 60)});
    steps_.keys.push_back(step.Sequence);
  }
}

// The highlighted step into SCR; false when the list has none.
bool ScriptWizard::HighlightedStep() {
  const long row = window()[step_list_].Choice();
  // Choice counts from 1; zero or a row past the keys means nothing is highlighted.
  if (row < 1 || row > static_cast<long>(steps_.keys.size())) return false;
  SCR = SCRIPTING_RECORD{};
  SCR.ID = SCH.ID;
  SCR.Sequence = steps_.keys[static_cast<std::size_t>(row) - 1];
  return ACCESS_SCRIPTING->TryFetch(SCR_KEYID) == 0;
}

void ScriptWizard::RunStepEditor(long request) {
  const bool have = HighlightedStep();
  // Insert goes ahead with no highlighted step; change and delete need one.
  if (request != InsertRecord && !have) return;
  anchor_ = 0;
  deleted_ = 0;
  if (request == InsertRecord) {
    // The new step is meant to land after the highlighted one; with none, an anchor of 0 skips the
    // move below.
    anchor_ = have ? SCR.Sequence : 0;
    // A copy keeps the highlighted step's fields and passes the copied record's ID through
    // GLO_SAVEID while the form runs.
    if (!copying_) {
      SCR = SCRIPTING_RECORD{};
    }
    GLO_SAVEID = copying_ ? SCR.ID : 0;
    SCR.ID = SCH.ID;
    copying_ = false;
  } else if (request == DeleteRecord) {
    deleted_ = SCR.Sequence;
  }
  const long response = WindowManager::RunUpdate(UpdateScripting, request);
  GLO_SAVEID = 0;
  if (anchor_ != 0 && response == RequestCompleted && SCR.ID == SCH.ID &&
      SCR.Sequence != anchor_ + 1) {
    ScriptingTableSteps steps;
    WindowMessageReporter messages;
    MoveScriptStep(StepMove::IntoPlace, SCH.ID, SCR.Sequence, anchor_, steps, messages);
  }
  anchor_ = 0;
  // After a completed delete, the steps that followed the deleted sequence are renumbered.
  if (deleted_ > 0 && response == RequestCompleted) {
    ScriptingTableSteps steps;
    WindowMessageReporter messages;
    RenumberScriptSteps(SCH.ID, deleted_, steps, messages);
  }
  deleted_ = 0;
  Reset(true);
}

void ScriptWizard::AddTemplate() {
  const long row = window()[template_list_].Choice();
  if (row < 1 || row > static_cast<long>(templates_.keys.size())) return;
  VXT = SCRIPTTEMPLATES_RECORD{};
  VXT.WIZ_ID = templates_.keys[static_cast<std::size_t>(row) - 1];
  if (ACCESS_SCRIPTTEMPLATES->TryFetch(VXT_K_WIZ_ID) != 0) return;
  CopyScriptTemplateToScript();
  Reset(true);
}

void ScriptWizard::Move(StepMove move) {
  if (!HighlightedStep()) return;
  ScriptingTableSteps steps;
  WindowMessageReporter messages;
  const std::int32_t moved = MoveScriptStep(move, SCH.ID, SCR.Sequence, 0, steps, messages);
  Reset(true);
  // The moved step is found by its sequence in the rebuilt keys, so the highlight follows it.
  const auto at = std::find(steps_.keys.begin(), steps_.keys.end(), moved);
  if (at != steps_.keys.end())
    window()[step_list_].Choose(static_cast<long>(at - steps_.keys.begin()) + 1);
  window().Select(step_list_);
}

}  // namespace script_wizard
}  // namespace vx
