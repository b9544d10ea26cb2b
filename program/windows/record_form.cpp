/*
 * Titles a record form by the request and runs its life: the table opened, the window opened and
 * set for the request, required fields checked before a save, then released in reverse. Titles
 * come from the noun or from FormTitles when set.
 */
#include "program/windows/record_form.h"

#include "framework/request_globals.h"

namespace vx {

// Any request not listed, change included, is titled "Edit".
std::string FormTitle(long request, std::string_view noun) {
  switch (request) {
    case InsertRecord:
      return "New " + std::string(noun);
    case DeleteRecord:
      return "Delete " + std::string(noun);
    case ViewRecord:
      return "View " + std::string(noun);
    default:
      return "Edit " + std::string(noun);
  }
}

std::string FormTitle(long request, const FormTitles& titles) {
  switch (request) {
    case InsertRecord:
      return std::string(titles.insert);
    case DeleteRecord:
      return std::string(titles.remove);
    case ViewRecord: {
      // "View" plus everything from the first blank of the change title: "Change Holiday" is
      // viewed as "View Holiday", and a title without a blank gives "View".
      const std::size_t blank = titles.change.find(' ');
      return "View" + std::string(blank == std::string_view::npos ? std::string_view{}
                                                                  : titles.change.substr(blank));
    }
    default:
      return std::string(titles.change);
  }
}

void RecordForm::ApplyRequest() {
  Window& w = window();
  w.Title(titles_ ? FormTitle(Request, *titles_) : FormTitle(Request, noun_));
  // Insert and change keep every control usable.
  if (Request != ViewRecord && Request != DeleteRecord) return;
  for (const auto& control : w.Controls()) {
    switch (control->Type()) {
      case ControlType::Entry:
      case ControlType::Text:
      case ControlType::Spin:
      case ControlType::Check:
      case ControlType::Option:
      case ControlType::Radio:
      case ControlType::Combo:
      case ControlType::DropList:
        control->Disable();
        break;
      case ControlType::Button:
        // Pickers beside the fields change them too.
        if (control->Number() != OkControl && control->Number() != CancelControl)
          control->Disable();
        break;
      default:
        break;
    }
  }
  if (Request == ViewRecord) w[OkControl].Hide();
  // Cancel reads "Cl&ose" for both view and delete; OK stays when deleting.
  w[CancelControl].SetText("Cl&ose").Icon("~close.ico");
}

// The table is opened before the window, and ApplyRequest runs once the window's controls exist.
Level RecordForm::Init() {
  WindowManager::Init();
  relation_.Open();
  Open();
  ApplyRequest();
  Required.INIT(window(), "Missing Information", "@PROMPT must be entered.");
  return Level_Benign;
}

void RecordForm::ColourTabs() { tabs_.Colour(window()); }

bool RecordForm::RecolourTabs(int sheet) { return tabs_.RecolourWhenSelected(sheet); }

// Undoes Init in reverse, with the table closed last.
Level RecordForm::Kill() {
  tabs_.Release();
  Required.KILL();
  WindowManager::Kill();
  relation_.Close();
  return Level_Benign;
}

Level RecordForm::TakeCompleted() {
  Update();
  // Stores the screen first so that the check sees the typed values; inserts and changes with
  // missing required fields stop at Level_Notify, while delete and view skip the check.
  if ((Request == InsertRecord || Request == ChangeRecord) && Required.INCOMPLETE() != 0)
    return Level_Notify;
  return WindowManager::TakeCompleted();
}

}  // namespace vx
