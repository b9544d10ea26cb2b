// The script step form ("Update the Scripting File"), shared by its two files:
// update_scripting.cpp (its life, its commands and the saving of a row) and
// update_scripting_pages.cpp (the sheet's pages, one per kind of step). Only those include it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "datadll/dictionary/scripting_table.h"
#include "datadll/dictionary/table_managers.h"
#include "program/windows/record_form.h"
#include "runtime/fixed_string.h"

namespace vx {
namespace update_scripting {

// The pages of the form, one per kind of action, in the order of the sheet's tabs.
enum Page {
  kKeysPage = 1,
  kFocusPage,
  kWaitPage,
  kDisplayPage,
  kIfWindowPage,
  kIfTimePage,
  kIfValuePage,
  kEndIfPage,
  kStartPage,
  kClosePage,
  kStartScriptPage,
  kDdePage,
  kFilePage,
  kEmailPage,
  kSetValuePage,
  kOtherPage,
  kPages = kOtherPage,
};

inline constexpr std::string_view kActions =
    "Send Keys|Set Focus|Wait|Display Message|If Window...|If Time Elapsed...|If Value...|...End "
    "If|Start "
    "Program|Close Program|Start Script|DDE|File Actions|Send Email|Set Value|Exit Script";
inline constexpr std::string_view kOther = "Other";
inline constexpr std::string_view kFileVerbs =
    "Copy|Move|Rename|Delete|Recycle|FTP Upload|FTP Download|HTTP Download|Get File Date|Get File "
    "Time|Get File "
    "Size|If File Exists|Log Windows|Make Directory|Remove Directory";
inline constexpr std::string_view kScriptModes =
    "Insert (Execute and continue)|Jump to (Execute and skip)|Append";
inline constexpr std::string_view kComparisons = "=|<|<=|=>|>|<>";
inline constexpr std::string_view kNothingRequired = "No information is required for this action.";

// The page that shows a step of `action`.
Page PageOf(std::string_view action);

class ScriptStepForm final : public RecordForm {
 public:
  explicit ScriptStepForm(Window& window)
      : RecordForm(window, "UpdateScripting", *RELATE_SCRIPTING, "Script Action") {}

  void Build();
  Level Init() override;
  Level TakeEvent() override;
  Level TakeWindowEvent() override;
  Level TakeCompleted() override;

 private:
  // The tabs of the sheet, one kind of step each.
  void BuildKeysPage(Control& page);
  void BuildFocusPage(Control& page);
  void BuildWaitPage(Control& page);
  void BuildDisplayPage(Control& page);
  void BuildIfWindowPage(Control& page);
  void BuildIfTimePage(Control& page);
  void BuildIfValuePage(Control& page);
  void BuildNothingPage(Control& page);
  void BuildStartPage(Control& page);
  void BuildClosePage(Control& page);
  void BuildStartScriptPage(Control& page);
  void BuildDdePage(Control& page);
  void BuildFilePage(Control& page);
  void BuildEmailPage(Control& page);
  void BuildSetValuePage(Control& page);
  // The commands of the pages, each registered for its control.
  void Wire();
  void LoadVariables();
  void ShowAction();
  void ShowPage(Page page);
  void FollowWaitMode();
  void FollowFileAction();
  void ShowContents();
  void ShowMessage();
  void RefillWindowChoices();
  void PickContents(std::string_view title, void (*picker)());
  void PickFile(String<255>& field, std::string_view filter);
  bool CopyVariablesIntoRow();

  // The window variables: what the row holds packed or under another field's name.
  String<27> choice_;
  String<6> wait_mode_;
  String<80> message_, title_;
  std::int32_t use_dialog_ = 0;
  String<255> host_;
  String<128> user_, password_;
  String<20> other_;
  std::string help_;
  String<10> modifier_, key_, value_name_;
  String<20> file_action_;
  String<30> script_mode_;
  String<2> comparison_;
  std::string wait_contents_, focus_contents_, if_contents_;
  std::string send_to_, subject_;

  Page page_ = kKeysPage;
  bool copying_ = false;  // the variables are being copied into the row: the page stays
  int action_ = 0, sheet_ = 0, help_text_ = 0;
  std::array<int, kPages + 1> tabs_{};
  int append_key_ = 0, append_value_ = 0, key_list_ = 0;
  int focus_title_ = 0, focus_advanced_ = 0;
  int wait_seconds_ = 0, wait_title_ = 0, wait_advanced_ = 0, wait_mode_option_ = 0;
  int if_title_ = 0, if_advanced_ = 0;
  int value_names_ = 0;
  int start_browse_ = 0, start_advanced_ = 0, close_browse_ = 0, script_file_ = 0;
  int file_verb_ = 0, file1_prompt_ = 0, file1_ = 0, file1_button_ = 0, file2_prompt_ = 0,
      file2_ = 0, file2_button_ = 0, host_prompt_ = 0, host_field_ = 0, user_prompt_ = 0,
      user_field_ = 0, password_prompt_ = 0, password_field_ = 0;
  int select_message_ = 0, new_message_ = 0;
};

}  // namespace update_scripting
}  // namespace vx
