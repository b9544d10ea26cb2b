/*
 * Pages a form's sheet one tab at a time, with Back, Next and Finish buttons. INIT records the
 * sheet and button numbers, works out the page range, starts on the lowest page and sets up the
 * buttons. TAKEACCEPTED sends Back and Next to TAKEBACK and TAKENEXT, which move current_ within
 * the range, and then TAKENEWSELECTION sets the buttons and chooses the page. The range is worked
 * out again before each move, since tabs can be hidden or shown between calls. SHRINKSHEET and
 * INITMULTIUSEFORM resize the window around the sheet, in wizard mode only.
 */
#include "datadll/utility/form_wizard_class.h"

#include <algorithm>

#include "runtime/events.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

// Controls that stay where they are when the pages shrink: menus, the menu bar, the sheet and its
// tabs (the sheet shrinks itself) and the toolbar.
bool StaysOnShrink(ControlType type) {
  switch (type) {
    case ControlType::Menu:
    case ControlType::Item:
    case ControlType::Menubar:
    case ControlType::Sheet:
    case ControlType::Tab:
    case ControlType::Toolbar:
      return true;
    default:
      return false;
  }
}

// Adds `by` to a numeric property; a negative amount moves a control up or shrinks it.
void Shift(Control& control, Prop prop, long by) {
  control.Set(prop, control.GetNumber(prop) + by);
}

}  // namespace

void FORMWIZARDCLASS::INIT(int sheet, int back, int next, long mode, long validate, bool swap,
                           bool skipHidden, bool switchValue, int finish) {
  if (Window* window = CurrentWindow()) {
    INIT(*window, sheet, back, next, mode, validate, swap, skipHidden, switchValue, finish);
  }
}

void FORMWIZARDCLASS::INIT(Window& window, int sheet, int back, int next, long mode, long validate,
                           bool swap, bool skipHidden, bool switchValue, int finish) {
  window_ = &window;
  sheet_ = sheet;
  back_ = back;
  next_ = next;
  finish_ = finish;
  validate_ = validate != 0;
  swap_ = swap;
  skip_hidden_ = skipHidden;
  switch_ = switchValue;
  const auto children = window[sheet].Children();
  // An empty sheet leaves first_tab_ at 0.
  first_tab_ = children.empty() ? 0 : children.front()->Number();
  RESETRANGE();
  current_ = lowest_;
  wizard_ = mode == 1;
  if (wizard_) {
    window[sheet].Set(Prop::Wizard, true);
    // Puts Finish at Next's X position, so that TAKENEWSELECTION can swap the two in one spot.
    if (swap_ && finish_ && next_) window[finish_].Set(Prop::X, window[next_].GetNumber(Prop::X));
  } else {
    if (finish_) window[finish_].Unhide();
    if (back_) window[back_].Hide();
    if (next_) window[next_].Hide();
  }
  TAKENEWSELECTION();
}

int FORMWIZARDCLASS::TabCount() const {
  if (!window_) return 0;
  const auto children = (*window_)[sheet_].Children();
  return static_cast<int>(std::count_if(children.begin(), children.end(), [](const Control* c) {
    return c->Type() == ControlType::Tab;
  }));
}

bool FORMWIZARDCLASS::TabHidden(int tab) const {
  if (!window_) return false;
  int seen = 0;
  for (const Control* c : (*window_)[sheet_].Children()) {
    if (c->Type() == ControlType::Tab && ++seen == tab) return c->Is(Prop::Hide);
  }
  return false;
}

void FORMWIZARDCLASS::FINDMINTAB() {
  // Without skipping, the range is 1 to TabCount. With skipping, four tabs with tabs 1 and 4
  // hidden give lowest 2 and highest 3; if every tab is hidden, lowest stays 1.
  lowest_ = 1;
  if (!skip_hidden_) return;
  for (int tab = 1; tab <= TabCount(); ++tab) {
    if (!TabHidden(tab)) {
      lowest_ = tab;
      return;
    }
  }
}

void FORMWIZARDCLASS::FINDMAXTAB() {
  // Never below 1, even when the sheet has no tabs.
  highest_ = std::max(TabCount(), 1);
  if (!skip_hidden_) return;
  for (int tab = TabCount(); tab >= 1; --tab) {
    if (!TabHidden(tab)) {
      highest_ = tab;
      return;
    }
  }
}

void FORMWIZARDCLASS::APPLYRANGE() {
  // Keeps the upper bound at or above the lower one, as std::clamp requires.
  current_ = std::clamp(current_, lowest_, std::max(lowest_, highest_));
}

void FORMWIZARDCLASS::TAKENEXT() {
  // A nonzero VALIDATE leaves the page where it is.
  if (validate_ && VALIDATE() != 0) return;
  RESETRANGE();
  if (!skip_hidden_) {
    // Moving past the end is undone by APPLYRANGE: current 5 with highest 5 becomes 6, then is
    // clamped back to 5.
    ++current_;
  } else {
    // If no shown tab follows current_, the page stays where it is.
    for (int tab = current_ + 1; tab <= highest_; ++tab) {
      if (!TabHidden(tab)) {
        current_ = tab;
        break;
      }
    }
  }
  APPLYRANGE();
}

void FORMWIZARDCLASS::TAKEBACK() {
  RESETRANGE();
  if (!skip_hidden_) {
    --current_;
  } else {
    for (int tab = current_ - 1; tab >= lowest_; --tab) {
      if (!TabHidden(tab)) {
        current_ = tab;
        break;
      }
    }
  }
  APPLYRANGE();
}

void FORMWIZARDCLASS::TAKENEWSELECTION() {
  if (!wizard_ || !window_) return;
  Window& w = *window_;
  Control* back = back_ ? w.Find(back_) : nullptr;
  Control* next = next_ ? w.Find(next_) : nullptr;
  Control* finish = finish_ ? w.Find(finish_) : nullptr;
  // Sets the buttons as on a middle page first; the checks below then override that for the first
  // and last pages.
  if (next) next->Default();
  if (swap_) {
    if (finish) finish->Hide();
    if (next) next->Unhide();
  }
  if (back) back->Enable();
  if (next) next->Enable();
  // On a one-page sheet both checks hold: Back is disabled and Finish becomes the default button.
  if (current_ == lowest_ && back) back->Disable();
  if (current_ == highest_) {
    if (swap_) {
      if (finish) finish->Unhide();
      if (next) next->Hide();
    }
    if (finish) finish->Default();
    if (next) next->Disable();
  }
  w[sheet_].Choose(current_);
}

void FORMWIZARDCLASS::FollowShownTab() {
  if (!window_) return;
  // The page the sheet shows is then clamped into the freshly worked-out range.
  current_ = static_cast<int>((*window_)[sheet_].Choice());
  RESETRANGE();
  APPLYRANGE();
  TAKENEWSELECTION();
}

void FORMWIZARDCLASS::TAKEACCEPTED() {
  const int accepted = ACCEPTED();
  if (accepted == 0 || !window_) return;
  if (accepted == back_) {
    TAKEBACK();
    TAKEBACKEMBED();
    TAKENEWSELECTION();
  } else if (accepted == next_) {
    TAKENEXT();
    TAKENEXTEMBED();
    TAKENEWSELECTION();
    // VALIDATE is asked again on the new page; a nonzero result disables the button NEXTCONTROL
    // names, which is Finish on the last page.
    if (validate_ && VALIDATE() != 0) {
      if (Control* c = window_->Find(NEXTCONTROL())) c->Disable();
    }
  } else if (accepted == sheet_ ||
             (window_->Find(accepted) && (*window_)[accepted].Parent() == sheet_)) {
    TAKENEWSELECTION();
  }
}

int FORMWIZARDCLASS::NEXTCONTROL() const {
  return wizard_ && current_ != highest_ ? next_ : finish_;
}

void FORMWIZARDCLASS::SHRINKSHEET(long amount) {
  if (!wizard_ || !window_) return;
  Window& w = *window_;
  Shift(w[sheet_], Prop::Height, -amount);
  for (const auto& control : w.Controls()) {
    // The sheet is not moved, only shortened; the window loses the same height.
    if (!StaysOnShrink(control->Type())) Shift(*control, Prop::Y, -amount);
  }
  w.Set(Prop::Height, w.GetNumber(Prop::Height) - amount);
  w.Post(EVENT_Sized);
}

void FORMWIZARDCLASS::INITMULTIUSEFORM(int side, int second) {
  if (!wizard_ || !window_) return;
  Window& w = *window_;
  side_ = side;
  second_ = second;
  if (side_) {
    Control& picture = w[side_];
    picture.Unhide();
    // Adds an 8-unit gap: a picture 100 wide widens the window by 108.
    const long room = picture.GetNumber(Prop::Width) + 8;
    w.Set(Prop::Width, w.GetNumber(Prop::Width) + room);
    for (const auto& control : w.Controls()) {
      const int number = control->Number();
      // The picture, `second` and every tab are left as they are; the sheet widens by `room` and
      // every other control shifts right.
      if (number == side_ || number == second_ || control->Type() == ControlType::Tab) continue;
      if (control->Type() == ControlType::Sheet) {
        Shift(*control, Prop::Width, room);
      } else {
        Shift(*control, Prop::X, room);
      }
    }
    w.Post(EVENT_Sized);
  }
  // Shown even when `side` is 0.
  if (second_) w[second_].Unhide();
}

}  // namespace vx
