#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/message_tables.h"
#include "datadll/dictionary/schedule_table.h"
#include "program/organiser/message_windows.h"
#include "program/schedule/program_pickers.h"
#include "program/script_engine/script_step_wording.h"
#include "program/script_engine/window_search.h"
#include "program/scripts/script_action_help.h"
#include "program/scripts/script_text_reference.h"
#include "program/scripts/script_windows.h"
#include "program/scripts/update_scripting_form.h"
#include "program/scripts/view_script_keys.h"
#include "runtime/dates.h"
#include "runtime/window/dialogs.h"

namespace vx {
namespace update_scripting {

constexpr std::size_t kUserWidth = 128;
constexpr std::size_t kPasswordWidth = 127;

namespace {

bool ListHolds(std::string_view list, std::string_view item) {
  for (std::size_t start = 0;;) {
    const std::size_t bar = list.find('|', start);
    if (list.substr(start, bar == std::string_view::npos ? bar : bar - start) == item) return true;
    if (bar == std::string_view::npos) return false;
    start = bar + 1;
  }
}

}  // namespace

Page PageOf(std::string_view action) {
  if (action == "Send Keys" || action == "Send Keystrokes") return kKeysPage;
  if (action == "Set Focus") return kFocusPage;
  if (action.starts_with("Wait")) return kWaitPage;
  if (action == "Display Message") return kDisplayPage;
  if (action == "If Window...") return kIfWindowPage;
  if (action == "If Time Elapsed...") return kIfTimePage;
  if (action == "If Value...") return kIfValuePage;
  if (action == "...End If") return kEndIfPage;
  if (action == "Start Program") return kStartPage;
  if (action == "Close Program") return kClosePage;
  if (action == "Start Script") return kStartScriptPage;
  if (action == "DDE (Dynamic Data Exchange)" || action == "DDE") return kDdePage;
  if (action == "File Actions") return kFilePage;
  if (action == "Send Email") return kEmailPage;
  if (action == "Set Value") return kSetValuePage;
  return kOtherPage;
}

namespace {

std::string Cut(std::string_view text, std::size_t width) {
  return std::string(CutUtf8(ClipView(text), width));
}

// How the fields of the file page read for one file action.
struct FileLayout {
  std::string_view first, second;  // prompts; an empty second hides the second file
  bool first_button = true, second_button = true, ftp = false;
};

FileLayout FileLayoutOf(std::string_view verb) {
  if (verb == "Delete" || verb == "Get File Date" || verb == "Get File Time" ||
      verb == "Get File Size" || verb == "If File Exists")
    return {"&File:", {}, true, false, false};
  if (verb == "Make Directory" || verb == "Remove Directory")
    return {"&Directory:", {}, true, false, false};
  if (verb == "Log Windows") return {"To &File:", {}, true, false, false};
  if (verb == "FTP Upload") return {"&Local file:", "&Upload to:", true, false, true};
  if (verb == "FTP Download") return {"&Path/Filename:", "&Save As:", false, true, true};
  if (verb == "HTTP Download") return {"&URL:", "&Save As:", false, true, false};
  return {"&From:", "&To:", true, true, false};  // Copy, Move, Rename, Recycle
}

}  // namespace

void ScriptStepForm::LoadVariables() {
  const std::string_view action = SCR.Action.clipped();
  if (action.starts_with("Wait")) wait_mode_ = SCR.DDEApplicationName.view();
  if (action == "File Actions") {
    host_ = SCR.DDEApplicationName.view();
    const std::string_view topic = SCR.DDEApplicationTopic.view();
    user_ = topic.substr(0, std::min(topic.size(), kUserWidth));
    password_ = topic.size() > kUserWidth ? topic.substr(kUserWidth) : std::string_view();
  }
  if (action == "Display Message") {
    message_ = Cut(SCR.DDEApplicationName.view(), 80);
    title_ = Cut(SCR.DDEApplicationTopic.view(), 80);
    use_dialog_ = SCR.SecondsToWait != 0 ? 1 : 0;
  }
  file_action_ = SCR.DDEType.view();
  comparison_ = SCR.WindowTitleToCheckFor.view();
  script_mode_ = SCR.Path.view();
  choice_ = action;
}

Level ScriptStepForm::Init() {
  // The form is made ready before it opens, so that it opens as it is to be seen.
  if (CurrentRequest() == InsertRecord && SCR.Action.clipped().empty()) {
    // A new step (a copy keeps the fields of the step it copies).
    SCR.ID = SCH.ID;
    SCR.Action = "Send Keys";
    SCR.WindowExistance = "Window Exists";
    SCR.IfTimeElapsed = "Greater Than";
    SCR.TimeElapsed = 86400;
  }
  NormaliseScriptStep(SCR);
  LoadVariables();
  ShowAction();
  RefillWindowChoices();
  RecordForm::Init();
  if (SCR.ID == 0) {
    MESSAGE("Unable to attach script to scheduled item.  Schedule ID is " + std::to_string(SCH.ID) +
                ".",
            "Internal Error", MessageIcon::Exclamation);
  }
  return Level_Benign;
}

void ScriptStepForm::ShowPage(Page page) {
  page_ = page;
  Window& w = window();
  for (int p = kKeysPage; p <= kPages; ++p) w[tabs_[static_cast<std::size_t>(p)]].Hide(p != page);
  w[sheet_].Choose(page);
}

// The page, the help text and the defaults of the action chosen.
void ScriptStepForm::ShowAction() {
  if (copying_) return;
  // Held apart from choice_ and other_, which are written below.
  std::string action(choice_.clipped());
  if (action == kOther) {
    // The action kept aside; none kept leaves "Other", which OK refuses.
    if (other_.clipped().empty()) other_ = kOther;
    action = other_.clipped();
  } else if (!action.empty() && !ListHolds(kActions, action) && action != "Send Keystrokes" &&
             action != "DDE (Dynamic Data Exchange)") {
    // An action the list does not offer: kept aside and shown as "Other".
    other_ = action;
    action = other_.clipped();
  }
  SCR.Action = action;
  help_ = ScriptActionHelp(action);
  const Page page = PageOf(action);
  switch (page) {
    case kWaitPage:
      if (wait_mode_.clipped().empty()) wait_mode_ = "Either";
      break;
    case kIfWindowPage:
      if (SCR.WindowExistance.clipped().empty()) SCR.WindowExistance = "Exists";
      break;
    case kIfTimePage:
      if (SCR.IfTimeElapsed.clipped().empty()) SCR.IfTimeElapsed = "Less than";
      break;
    case kIfValuePage:
      if (comparison_.clipped().empty()) comparison_ = "=";
      if (SCR.Command.clipped().empty()) SCR.Command = "FILEEXISTS";
      if (SCR.WaitForWindow.clipped().empty()) SCR.WaitForWindow = "1";
      break;
    case kStartScriptPage: {
      const char first = script_mode_.clipped().empty() ? ' ' : script_mode_.clipped().front();
      script_mode_ = first == 'A'   ? "Append"
                     : first == 'J' ? "Jump to (Execute and skip)"
                                    : "Insert (Execute and continue)";
      break;
    }
    case kFilePage:
      if (!ListHolds(kFileVerbs, file_action_.clipped())) file_action_ = "Copy";
      break;
    case kOtherPage:
      other_ = action;
      break;
    default:
      break;
  }
  // The list shows the action chosen; one it does not offer reads "Other".
  const bool offered = ListHolds(kActions, action) || action == "Send Keystrokes";
  window()[action_].From(offered ? std::string(kActions)
                                 : std::string(kActions) + "|" + std::string(kOther));
  choice_ = action == "Send Keystrokes"               ? std::string_view("Send Keys")
            : action == "DDE (Dynamic Data Exchange)" ? std::string_view("DDE")
            : offered                                 ? std::string_view(action)
                                                      : kOther;
  ShowPage(page);
  FollowWaitMode();
  FollowFileAction();
  ShowContents();
  ShowMessage();
}

// Either or Both matters only for a wait with both seconds and a window.
void ScriptStepForm::FollowWaitMode() {
  const bool both = SCR.SecondsToWait > 0 && !SCR.WaitForWindow.clipped().empty();
  if (both && wait_mode_.clipped().empty()) wait_mode_ = "Both";
  if (!both) wait_mode_ = "";
  window()[wait_mode_option_].Enable(both);
}

void ScriptStepForm::FollowFileAction() {
  Window& w = window();
  const FileLayout layout = FileLayoutOf(file_action_.clipped());
  w[file1_prompt_].SetText(layout.first);
  // The missing-field message names the field as its prompt reads now.
  std::string named(layout.first);
  std::erase(named, '&');
  if (named.ends_with(':')) named.pop_back();
  if (Opened) Required.ADDFIELD(file1_, "SCR:Command", "", "", named, true);  // listed at opening
  w[file1_button_].Hide(!layout.first_button);
  const bool second = !layout.second.empty();
  w[file2_prompt_].SetText(second ? layout.second : std::string_view("Parameter &2:"));
  for (int c : {file2_prompt_, file2_}) w[c].Hide(!second);
  w[file2_button_].Hide(!second || !layout.second_button);
  for (int c :
       {host_prompt_, host_field_, user_prompt_, user_field_, password_prompt_, password_field_})
    w[c].Hide(!layout.ftp);
}

void ScriptStepForm::ShowContents() {
  const auto label = [](std::string_view contents) {
    return ClipView(contents).empty() ? std::string()
                                      : "Containing: " + std::string(ClipView(contents));
  };
  focus_contents_ = label(SCR.WaitForWindow.view());
  wait_contents_ = label(SCR.FocusOnWindow.view());
  if_contents_ = label(SCR.FocusOnWindow.view());
}

// "Send to:" and "Subject:" of the message the step sends.
void ScriptStepForm::ShowMessage() {
  send_to_.clear();
  subject_.clear();
  if (page_ != kEmailPage || SCR.EmailID == 0 || ACCESS_MESSAGES->TryOpen() != 0) return;
  const MESSAGES_RECORD kept = M_;
  M_.EmailID = SCR.EmailID;
  if (ACCESS_MESSAGES->TryFetch(M__KEYEMAILID) == 0) {
    send_to_ = M_.EmailTo.clipped();
    subject_ = M_.Subject.clipped();
  }
  M_ = kept;
  ACCESS_MESSAGES->Close();
}

void ScriptStepForm::RefillWindowChoices() {
  ListTopWindows();
  const std::string titles = WindowTitleChoices(false);
  for (int combo : {focus_title_, wait_title_, if_title_}) window()[combo].From(titles);
}

// Looks the title up among the open windows, lists the texts inside the one found, and opens
// the contents picker.
void ScriptStepForm::PickContents(std::string_view title, void (*picker)()) {
  const std::int32_t found = FindWindowByTitle("", title);
  if (found != 0) {
    ListChildWindows(found);
  } else {
    ChildWindowList.Free();
  }
  picker();
  ShowContents();
}

void ScriptStepForm::PickFile(String<255>& field, std::string_view filter) {
  std::string name(field.clipped());
  if (FILEDIALOG("Select a file", name, filter, FILE_KeepDir | FILE_LongName)) field = name;
}

Level ScriptStepForm::TakeEvent() {
  // A window list about to drop down offers the windows open now.
  if (EVENT() == EVENT_DroppingDown &&
      (FIELD() == focus_title_ || FIELD() == wait_title_ || FIELD() == if_title_)) {
    RefillWindowChoices();
  }
  const Level level = RecordForm::TakeEvent();
  // Several pages show one field of the row: after any change every control shows it again,
  // so that none stores an old text over it.
  if (FIELD() != 0 && !Dead) window().Display();
  return level;
}

Level ScriptStepForm::TakeWindowEvent() {
  if (EVENT() == EVENT_GainFocus) RefillWindowChoices();
  return RecordForm::TakeWindowEvent();
}

void ScriptStepForm::Wire() {
  // Each command does its one job, then every control shows the row again.
  const auto on = [this](std::initializer_list<int> controls, std::function<void()> job) {
    for (const int control : controls) {
      OnAccepted(control, [this, job] {
        job();
        window().Display();
      });
    }
  };
  on({action_}, [this] { ShowAction(); });
  on({wait_seconds_, wait_title_}, [this] { FollowWaitMode(); });
  on({file_verb_}, [this] { FollowFileAction(); });
  on({append_key_}, [this] {
    SCR.Keystrokes = AppendKeyCode(SCR.Keystrokes.clipped(), modifier_.clipped(), key_.clipped());
  });
  on({append_value_}, [this] {
    if (!value_name_.clipped().empty())
      SCR.Keystrokes = AppendValueName(SCR.Keystrokes.clipped(), value_name_.clipped());
  });
  on({key_list_}, [] { ViewAscii_ScriptKeys(); });
  on({focus_advanced_},
     [this] { PickContents(SCR.FocusOnWindow.clipped(), UpdateScriptingGetChildFocus); });
  on({wait_advanced_},
     [this] { PickContents(SCR.WaitForWindow.clipped(), UpdateScriptingGetChild); });
  on({if_advanced_},
     [this] { PickContents(SCR.WindowTitleToCheckFor.clipped(), UpdateScriptingGetChild); });
  on({value_names_}, [] {
    std::string names(kReferenceValues);
    if (const int chosen = POPUP(names); chosen > 0) {
      std::string_view rest = kReferenceValues;
      for (int i = 1; i < chosen; ++i) rest = rest.substr(rest.find('|') + 1);
      SCR.Command = rest.substr(0, rest.find('|'));
    }
  });
  on({start_browse_, close_browse_}, [] { SelectScriptProgram(); });
  on({start_advanced_}, [] { UpdateScripting_StartProgram_Advanced(); });
  on({script_file_}, [this] { PickFile(SCR.Command, "VX Script Files|*.vxs"); });
  on({file1_button_}, [this] { PickFile(SCR.Command, "All Files|*.*"); });
  on({file2_button_}, [this] { PickFile(SCR.Path, "All Files|*.*"); });
  on({select_message_}, [this] {
    if (WindowManager::RunUpdate(BrowseMessages, SelectRecord) == RequestCompleted) {
      SCR.EmailID = M_.EmailID;
      SCR.WindowTitleToCheckFor =
          std::string(M_.Subject.clipped()) + " - " + std::string(M_.EmailTo.clipped());
    }
    ShowMessage();
  });
  on({new_message_}, [this] {
    // The form inserts the buffer as it finds it: a new message starts from the defaults.
    ACCESS_MESSAGES->Open();
    ACCESS_MESSAGES->PrimeRecord();
    if (WindowManager::RunUpdate([] { UpdateMessages(); }, InsertRecord) == RequestCompleted) {
      SCR.EmailID = M_.EmailID;
    }
    ACCESS_MESSAGES->Close();
    ShowMessage();
  });
}

// The window variables into the row by its action; false when the row cannot be saved.
bool ScriptStepForm::CopyVariablesIntoRow() {
  switch (page_) {
    case kWaitPage:
      SCR.DDEApplicationName = wait_mode_.view();
      break;
    case kDisplayPage:
      SCR.DDEApplicationName = message_.view();
      SCR.DDEApplicationTopic = title_.view();
      SCR.SecondsToWait = use_dialog_ != 0 ? 1 : 0;
      break;
    case kFilePage: {
      SCR.DDEType = file_action_.view();
      SCR.DDEApplicationName = host_.view();
      std::string topic(user_.view());
      topic.resize(kUserWidth, ' ');
      topic += CutUtf8(password_.clipped(), kPasswordWidth);
      SCR.DDEApplicationTopic = topic;
      break;
    }
    case kIfValuePage:
      SCR.WindowTitleToCheckFor = comparison_.view();
      break;
    case kStartScriptPage:
      SCR.Path = script_mode_.view();
      break;
    case kOtherPage:
      SCR.Action = other_.view();
      if (other_ == kOther) {
        MESSAGE("\"Other\" script item not recorded correctly.  Re-enter.", "Error",
                MessageIcon::Exclamation);
        return false;
      }
      break;
    default:
      break;
  }
  return true;
}

Level ScriptStepForm::TakeCompleted() {
  if (Request == InsertRecord || Request == ChangeRecord) {
    Update();
    copying_ = true;
    const bool copied = CopyVariablesIntoRow();
    copying_ = false;
    if (!copied) return Level_Notify;
    SCR.NetworkUser = USERID.view();
    SCR.LastChangeDate = TODAY();
    SCR.LastChangeTime = CLOCK();
    if (SCR.OriginalID == 0) SCR.OriginalID = SCR.ID;
    // Every control shows the row as it is to be saved, so that the form's own store of the
    // screen keeps it.
    window().Display();
  }
  return RecordForm::TakeCompleted();
}

}  // namespace update_scripting

void UpdateScripting() {
  Window window("Update the Scripting File");
  update_scripting::ScriptStepForm form(window);
  form.Build();
  form.Run();
}

}  // namespace vx
