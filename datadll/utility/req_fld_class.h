// Required fields of a form: before a form saves, names the first required entry left empty (or
// a date or time its picture cannot read) in a message, shows its page and gives it the focus.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx {

class Window;

class REQFLDCLASS {
 public:
  // Remembers caption and message template ("@PROMPT must be entered.") and lists every
  // required entry, spin, text, option, combo and drop list of the current window with the text
  // of the prompt before it as the user reads it (without "&", ":" and a leading "*"), its
  // status-bar message, its tip and the dictionary name of the field it shows ("HOL:Holiday").
  void INIT(std::string_view caption, std::string_view message_template, int switch_value = 0);
  void INIT(Window& window, std::string_view caption, std::string_view message_template,
            int switch_value = 0);
  // Lists a control (or, with `replace`, overwrites the texts of a listed one).
  void ADDFIELD(int control, std::string_view field_name, std::string_view tip,
                std::string_view message, std::string_view prompt, bool replace = false);
  void REMOVEFIELD(int control);
  // The first listed control that is visible, enabled (when `skip_disabled`) and either still
  // required and empty or showing a text its picture cannot read (a date or time entry, listed
  // by INIT whether required or not): the page of its sheet is shown, it gets the focus, the
  // message is shown (for an unreadable text, the way to type it), and its number is answered;
  // 0 when every required field is filled and every text read.
  int INCOMPLETE(bool skip_disabled = true);
  // Remembers a value for the form (the wizard page the form registered).
  void REGISTERWIZARD(long value) { wizard_ = value; }
  void KILL() { fields_.clear(); }

  int Switch() const { return switch_; }
  long Wizard() const { return wizard_; }

  // Shows the page of every sheet the control stands on and gives it the focus, as INCOMPLETE
  // does for the field it names; a form's other field checks take the user there the same way.
  void ShowField(int control);

  // The message for one control, as INCOMPLETE shows it.
  std::string MessageFor(int control) const;

 private:
  struct Field {
    int control = 0;
    std::string prompt, message, tip, field_name;
    bool required = true;    // listed by INIT only to refuse a date or time it cannot read
    int prompt_control = 0;  // the prompt INIT found before it, read again when the field is
                             // named (a form may relabel it); 0: `prompt` as ADDFIELD gave it
  };
  const Field* Find(int control) const;
  std::string PromptOf(const Field& field) const;  // the field's name as the user reads it now

  Window* window_ = nullptr;
  std::string caption_;
  std::string template_;
  int switch_ = 0;             // INIT's switch, kept for the form
  long wizard_ = 0;            // REGISTERWIZARD's value, kept for the form
  std::vector<Field> fields_;  // in control order
};

}  // namespace vx
