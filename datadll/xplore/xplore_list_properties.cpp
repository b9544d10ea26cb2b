// The "List Properties" window of the list extension: the shown and all columns, the current
// column's attributes and the list's own, each change applied to the list at once.
#include <algorithm>
#include <array>

#include "datadll/xplore/xplore_class.h"
#include "framework/window_manager.h"
#include "runtime/events.h"
#include "runtime/text_functions.h"
#include "runtime/window/text_rows.h"
#include "runtime/window/window.h"

namespace vx {

namespace {

// A justification as the list properties' drop lists name it, from its letter.
std::string JustName(char letter) {
  // Maps a justification letter to the name its drop list shows; every letter other than C, R or D
  // gives "Left". Store keeps only the first letter of the name, so the two round-trip: 'D'
  // becomes "Decimal" and comes back as 'D'.
  return std::string(letter == 'C'   ? "Center"
                     : letter == 'R' ? "Right"
                     : letter == 'D' ? "Decimal"
                                     : "Left");
}

}  // namespace

// The "List Properties" window, built and wired in named steps: the two column lists (shown and
// all), the current column's attributes, the list's own attributes, the buttons; then what each
// control does. The controls are made in the order the window shows them.
class XPLORECLASS::ListProperties {
 public:
  // Keeps a reference to the list object, not a copy, so every change goes straight to that
  // object, which must outlive this window.
  explicit ListProperties(XPLORECLASS& xplore) : x_(xplore) {}
  // Builds the controls, wires their events, chooses the starting rows and runs the window until
  // Close.
  void Run();

 private:
  // Alt+Down and Alt+Up move the current column left and right, Alt+Right shows the field
  // chosen among all, Alt+Left hides the current column; Alt+1 and Alt+2 go to the lists.
  static constexpr int kAltLeft = 0x425, kAltUp = 0x426, kAltRight = 0x427, kAltDown = 0x428,
                       kAlt1 = 0x431, kAlt2 = 0x432;

  void BuildColumnLists();
  void BuildColumnAttributes();
  void BuildListAttributes();
  // Reads the control numbers the three build steps above saved, so it must run after them and
  // before the controls are wired.
  void GateByMask();
  void BuildButtons();

  // The two lists from the columns shown (SQ) and known (FQ).
  void Fill();
  // The current column's attributes into the controls, and back to the list at once.
  void Load();
  // Writes every attribute control back to the shown column chosen, whichever control changed.
  Level Store();
  // The lists again after a column was shown, hidden or moved; `shown_choice` the row to choose.
  void Refresh(long shown_choice);
  Level HideCurrent();
  Level ShowCurrent();
  Level Move(int step);
  // Dispatches an alert key or right click on one of the two lists; `on_shown` tells which list
  // sent it.
  Level Key(bool on_shown);

  // Each Wire step takes the control numbers saved while building, so the Build steps come first.
  void WireColumnAttributes(WindowManager& manager);
  void WireColumnLists(WindowManager& manager);
  void WireListAttributes(WindowManager& manager);
  void WireButtons(WindowManager& manager);

  XPLORECLASS& x_;
  Window window_{"List Properties"};
  // Rows the two lists read. A shown row holds header and field; an all row holds header, "1" or
  // "0" for shown, and field, which ShowCurrent reads at index 2.
  TextRows shown_rows_, all_rows_;
  Control* shown_list_ = nullptr;
  Control* all_list_ = nullptr;
  Control* attributes_ = nullptr;
  // The current column's attributes; each is offered only when the popup mask has its bit.
  std::string header_text_, header_just_ = "Left", data_just_ = "Left";
  // Values bound to the controls; the check boxes hold 0 or 1 in a long.
  long header_offset_ = 0, data_offset_ = 0, width_ = 0, fixed_ = 0, underline_ = 0, border_ = 0,
       resize_ = 0;
  // Control numbers saved while building, for enabling and wiring; they are 0 until their control
  // is made.
  int header_entry_ = 0, header_offset_spin_ = 0, header_just_list_ = 0, data_offset_spin_ = 0,
      data_just_list_ = 0, width_spin_ = 0, fixed_check_ = 0, underline_check_ = 0,
      border_check_ = 0, resize_check_ = 0;
  // The list's own: its place and size (only for a list that may be moved), line height and
  // scroll bars, each with the code of SPINCOLATTRIBUTE that changes it.
  struct ListSpin {
    const char* code;
    const char* prompt;
    const char* tip;
    // The bit of the popup mask that enables this spin.
    long mask;
    long value = 0;
    // Set in BuildListAttributes from the spin's number.
    int control = 0;
  };
  // Each code is both read through ListAttribute and written through SetListAttribute.
  std::array<ListSpin, 5> list_spins_{{
      {"XPS", "&X Pos:", "Move Listbox Horizontally", 0x200000},
      {"YPS", "&Y Pos:", "Move Listbox Vertically", 0x400000},
      {"BWI", "Wid&th:", "Adjust Width of Listbox", 0x800000},
      {"BHI", "H&eight:", "Adjust Height of LIstbox", 0x1000000},
      {"LHI", "&LineHeight:", "Adjust Line Height", 0x4000000},
  }};
  // Reads the list's current place, size, line height and scroll bars into the bound values; run
  // again after a reset.
  void LoadListAttributes();
  Control* list_ = nullptr;
  long vscroll_ = 0, hscroll_ = 0;
  int vscroll_check_ = 0, hscroll_check_ = 0;
  int add_ = 0, hide_ = 0, left_ = 0, right_ = 0, font_ = 0, colours_ = 0, reset_ = 0, close_ = 0;
};

// Both lists are rebuilt from scratch. Known columns with QNOS 0 are left out, and a known column
// counts as shown when any shown column has the same QNOS.
void XPLORECLASS::ListProperties::Fill() {
  shown_rows_.rows.clear();
  for (const XPGQ& c : x_.SQ) shown_rows_.rows.push_back({x_.PlainHeader(c), c.FIELD});
  all_rows_.rows.clear();
  for (const XPGQ& c : x_.FQ) {
    if (!c.QNOS) continue;
    const bool displayed =
        std::any_of(x_.SQ.begin(), x_.SQ.end(), [&](const XPGQ& s) { return s.QNOS == c.QNOS; });
    all_rows_.rows.push_back({c.HEADER, displayed ? "1" : "0", c.FIELD});
  }
}

// Fill runs before the lists are bound so they open with rows. Both lists raise the same alert
// keys, and Key tells them apart by which list sent the event.
void XPLORECLASS::ListProperties::BuildColumnLists() {
  window_.Arrange(Arrangement::Stacked);
  Control& panes = window_.Beside();
  Fill();
  shown_list_ =
      &panes.List("70L(2)|~Field~@s35@70L(2)~Data~@s35@").Tip("Right Click to erase field");
  shown_list_->From(&shown_rows_);
  all_list_ =
      &panes.List("70L(2)|I~Column~@s35@70L(2)~Data~@s35@").Tip("Right Click to display field");
  all_list_->IconList({"~XpCheck.ICO"});
  all_list_->From(&all_rows_);
  for (Control* list : {shown_list_, all_list_}) {
    list->Alert(MouseRight)
        .Alert(kAltLeft)
        .Alert(kAltUp)
        .Alert(kAltRight)
        .Alert(kAltDown)
        .Alert(kAlt1)
        .Alert(kAlt2);
  }
}

// Offsets are limited to 0 through 99 and the width to 1 through 2000. The flags' row goes on the
// window itself, not in the attributes pane.
void XPLORECLASS::ListProperties::BuildColumnAttributes() {
  const char* justs = "Left|Center|Right|Decimal";
  attributes_ = &window_.Beside();
  Control& header_box = attributes_->Group("Header");
  header_box.Prompt("Te&xt:");
  header_entry_ = header_box.Entry(header_text_, "@s25").Tip("Change Column Header Text");
  header_box.Prompt("Off&set:");
  header_offset_spin_ = header_box.Spin(header_offset_, "@n2", 0, 99).Tip("Change Header Offset");
  header_box.Prompt("&Header:");
  header_just_list_ = header_box.DropList(header_just_, justs);
  Control& data_box = attributes_->Group("Data");
  data_box.Prompt("Offse&t:");
  data_offset_spin_ = data_box.Spin(data_offset_, "@n2", 0, 99).Tip("Change Data Field Offset");
  data_box.Prompt("&Field:");
  data_just_list_ = data_box.DropList(data_just_, justs);
  data_box.Prompt("&Width:");
  width_spin_ = data_box.Spin(width_, "@n4", 1, 2000).Tip("Change Column Width");
  Control& flags = window_.Row();
  fixed_check_ =
      flags.Check("F&ixed", fixed_).Tip("Fix all columns to the left when horizontal Scrolling");
  underline_check_ = flags.Check("&Underline", underline_).Tip("Underline the current column");
  border_check_ = flags.Check("&Border", border_).Tip("Right hand border line");
  resize_check_ = flags.Check("&Resize", resize_).Tip("Allow Column Resize with Mouse");
}

// In the attributes pane, below the column's groups (the flags' row stands under the panes).
void XPLORECLASS::ListProperties::LoadListAttributes() {
  for (ListSpin& spin : list_spins_) spin.value = x_.ListAttribute(spin.code);
  vscroll_ = x_.ListScrollBar(false);
  hscroll_ = x_.ListScrollBar(true);
}

// The line height spin goes up to 99, the others up to 2000.
void XPLORECLASS::ListProperties::BuildListAttributes() {
  list_ = x_.ListBox();
  LoadListAttributes();
  Control& list_box = attributes_->Group("List");
  for (ListSpin& spin : list_spins_) {
    const bool line_height = std::string_view(spin.code) == "LHI";
    Control& prompt = list_box.Prompt(spin.prompt);
    Control& field =
        list_box.Spin(spin.value, line_height ? "@n3" : "@n4", 0, line_height ? 99 : 2000);
    field.Tip(spin.tip);
    // The number is saved so GateByMask and WireListAttributes can find the field later.
    spin.control = field.Number();
    // A list that keeps to its window's layout has no place or size of its own.
    if (!line_height && !x_.DEF.ALLOWBBRESIZE) {
      prompt.Hide();
      field.Hide();
    }
  }
  vscroll_check_ = list_box.Check("&Vertical Scroll", vscroll_).Tip("Display Vertical Scroll bar");
  hscroll_check_ =
      list_box.Check("Hori&zontal Scroll", hscroll_).Tip("Display Horizontal Scroll bar");
}

// A control is enabled when MASK shares any bit with its gate. The header justification's gate
// 0x1E0 spans four bits, so a MASK of 0x20 alone enables it, while a MASK of 0x400 alone enables
// only the header text.
void XPLORECLASS::ListProperties::GateByMask() {
  for (const ListSpin& spin : list_spins_) window_[spin.control].Enable((x_.MASK & spin.mask) != 0);
  const std::pair<int, long> gates[] = {
      {vscroll_check_, 0x8000000},  {hscroll_check_, 0x10000000}, {header_entry_, 0x400},
      {header_offset_spin_, 0x200}, {header_just_list_, 0x1E0},   {data_offset_spin_, 0x10},
      {data_just_list_, 0xF},       {width_spin_, 0x800},         {fixed_check_, 0x10000},
      {underline_check_, 0x20000},  {border_check_, 0x40000},     {resize_check_, 0x80000}};
  for (const auto& [control, bits] : gates) window_[control].Enable((x_.MASK & bits) != 0);
}

void XPLORECLASS::ListProperties::BuildButtons() {
  Control& buttons = window_.Row();
  add_ = buttons.Button("Add Column to display list");
  hide_ = buttons.Button("Hide column from display list");
  left_ = buttons.Button("Move Column Left");
  right_ = buttons.Button("Move Column Right");
  Control& more = window_.Row();
  font_ = more.Button("F&ont").Tip("Assign New Font to Listbox");
  colours_ = more.Button("C&olors").Tip("Assign New Colors to Column");
  reset_ = more.Button("&Default").Tip("Reset listbox back to default");
  close_ = more.Button("&Close");
  // The Close button also serves as the window's cancel button.
  window_.SetCancelButton(close_);
}

// The shown list's row number is used as the column number, which holds because Fill builds that
// list in SQ order. With no column chosen the controls keep their last values.
void XPLORECLASS::ListProperties::Load() {
  x_.GETCOLUMNINFO();
  const XPGQ* c = x_.SQEntry(static_cast<int>(shown_list_->Choice()));
  if (!c) return;
  header_text_ = x_.PlainHeader(*c);
  header_offset_ = c->HOFFSET;
  data_offset_ = c->FOFFSET;
  width_ = c->WIDTHDLU;
  header_just_ = JustName(c->HJUST);
  data_just_ = JustName(c->FJUST);
  fixed_ = c->FIXED;
  underline_ = c->ULINE;
  border_ = c->BORDER;
  resize_ = c->RESIZE;
  window_.Display();
}

// ERASEVISUAL before the change and SETVISUAL after it bracket the reformat. RESTOREHEADER is set
// even when the chosen row has no column.
Level XPLORECLASS::ListProperties::Store() {
  const int column = static_cast<int>(shown_list_->Choice());
  x_.ERASEVISUAL();
  if (XPGQ* c = x_.SQEntry(column)) {
    c->HEADER = CLIP(header_text_);
    c->HOFFSET = static_cast<int>(header_offset_);
    c->FOFFSET = static_cast<int>(data_offset_);
    c->WIDTHDLU = static_cast<int>(width_);
    // An empty drop list choice stores 'L'.
    c->HJUST = header_just_.empty() ? 'L' : header_just_[0];
    c->FJUST = data_just_.empty() ? 'L' : data_just_[0];
    c->FIXED = fixed_ != 0;
    c->ULINE = underline_ != 0;
    c->BORDER = border_ != 0;
    c->RESIZE = resize_ != 0;
    x_.REFORMATLISTBOX();
  }
  x_.RESTOREHEADER = true;
  x_.SETVISUAL();
  return Level_Benign;
}

// The choice is capped at the number of shown columns. For example, after the last of four columns
// is hidden, HIDECOLUMN leaves CURRENTCOL at 3 and row 3 is chosen. A choice of 0 keeps the list's
// own choice, and Load runs either way.
void XPLORECLASS::ListProperties::Refresh(long shown_choice) {
  Fill();
  shown_list_->From(&shown_rows_);
  all_list_->From(&all_rows_);
  if (shown_choice > 0)
    shown_list_->Choose(std::min<long>(shown_choice, static_cast<long>(x_.SQ.size())));
  Load();
}

Level XPLORECLASS::ListProperties::HideCurrent() {
  // HIDECOLUMN acts on CURRENTCOL, so the list's choice is copied there first; Refresh then
  // chooses the CURRENTCOL that HIDECOLUMN capped.
  x_.CURRENTCOL = static_cast<int>(shown_list_->Choice());
  if (x_.HIDECOLUMN()) Refresh(x_.CURRENTCOL);
  return Level_Benign;
}

Level XPLORECLASS::ListProperties::ShowCurrent() {
  const long row = all_list_->Choice();
  // Row 0, or a row past the end, means nothing is chosen in the all list.
  if (row < 1 || row > static_cast<long>(all_rows_.rows.size())) return Level_Benign;
  const XPGQ* known = x_.FQByLabel(all_rows_.rows[static_cast<std::size_t>(row - 1)][2]);
  // SHOWCOLUMN appends, so the new column is the last row of the shown list.
  if (known && x_.SHOWCOLUMN(known->QNOS)) Refresh(static_cast<long>(x_.SQ.size()));
  return Level_Benign;
}

Level XPLORECLASS::ListProperties::Move(int step) {
  // The moves refuse the first column going left and the last going right, and then nothing is
  // refreshed.
  x_.CURRENTCOL = static_cast<int>(shown_list_->Choice());
  if (step < 0 ? x_.MOVECOLLEFT() : x_.MOVECOLRIGHT()) Refresh(x_.CURRENTCOL);
  return Level_Benign;
}

// Right click hides from the shown list and shows from the all list. Alt+Down moves left and
// Alt+Up moves right, as the keys' comment gives.
Level XPLORECLASS::ListProperties::Key(bool on_shown) {
  switch (KEYCODE()) {
    case MouseRight:
      return on_shown ? HideCurrent() : ShowCurrent();
    case kAltDown:
      return Move(-1);
    case kAltUp:
      return Move(1);
    case kAltRight:
      return ShowCurrent();
    case kAltLeft:
      return HideCurrent();
    case kAlt1:
      window_.Select(*all_list_);
      return Level_Benign;
    case kAlt2:
      window_.Select(*shown_list_);
      return Level_Benign;
    default:
      return Level_Benign;
  }
}

void XPLORECLASS::ListProperties::WireColumnAttributes(WindowManager& manager) {
  for (int control :
       {header_entry_, header_offset_spin_, header_just_list_, data_offset_spin_, data_just_list_,
        width_spin_, fixed_check_, underline_check_, border_check_, resize_check_}) {
    // Every column attribute control stores the whole column on accept.
    manager.On(EVENT_Accepted, control, [this] { return Store(); });
  }
}

void XPLORECLASS::ListProperties::WireColumnLists(WindowManager& manager) {
  // Choosing another shown column loads its attributes into the controls.
  manager.On(EVENT_NewSelection, *shown_list_, [this] {
    Load();
    return Level_Benign;
  });
  manager.On(EVENT_Accepted, hide_, [this] { return HideCurrent(); });
  manager.On(EVENT_Accepted, add_, [this] { return ShowCurrent(); });
  manager.On(EVENT_AlertKey, *shown_list_, [this] { return Key(true); });
  manager.On(EVENT_AlertKey, *all_list_, [this] { return Key(false); });
  manager.On(EVENT_Accepted, left_, [this] { return Move(-1); });
  manager.On(EVENT_Accepted, right_, [this] { return Move(1); });
}

void XPLORECLASS::ListProperties::WireListAttributes(WindowManager& manager) {
  for (ListSpin& spin : list_spins_) {
    // `spin` refers into the list_spins_ member and stays valid while this object runs the
    // manager; its value is the one bound to the spin control.
    manager.On(EVENT_Accepted, spin.control, [this, &spin] {
      x_.SetListAttribute(spin.code, spin.value);
      return Level_Benign;
    });
  }
  manager.On(EVENT_Accepted, vscroll_check_, [this] {
    x_.SetListScrollBar(false, vscroll_ != 0);
    return Level_Benign;
  });
  manager.On(EVENT_Accepted, hscroll_check_, [this] {
    x_.SetListScrollBar(true, hscroll_ != 0);
    return Level_Benign;
  });
}

void XPLORECLASS::ListProperties::WireButtons(WindowManager& manager) {
  manager.On(EVENT_Accepted, font_, [this] {
    x_.LISTFONT();
    return Level_Benign;
  });
  manager.On(EVENT_Accepted, colours_, [this] {
    x_.CURRENTCOL = static_cast<int>(shown_list_->Choice());
    x_.COLORCOLATTRIBUTE();
    return Level_Benign;
  });
  // After the reset, both the list's attributes and the column lists are reloaded, and the first
  // row of each list is chosen.
  manager.On(EVENT_Accepted, reset_, [this] {
    x_.RESETTODEFAULT();
    LoadListAttributes();
    Refresh(1);
    all_list_->Choose(1);
    return Level_Benign;
  });
  // The manager is taken by reference; it lives in Run for as long as its loop runs.
  manager.On(EVENT_Accepted, close_, [&manager] {
    manager.PostClose();
    return Level_Notify;
  });
}

void XPLORECLASS::ListProperties::Run() {
  BuildColumnLists();
  BuildColumnAttributes();
  BuildListAttributes();
  GateByMask();
  BuildButtons();
  WindowManager manager(window_);
  WireColumnAttributes(manager);
  WireColumnLists(manager);
  WireListAttributes(manager);
  WireButtons(manager);
  // CURRENTCOL is kept within 1 through the shown count; a CURRENTCOL of 0 chooses row 1.
  shown_list_->Choose(std::clamp<long>(x_.CURRENTCOL, 1, static_cast<long>(x_.SQ.size())));
  all_list_->Choose(1);
  Load();
  manager.Run();
}

// Reads the column info before the window opens so CURRENTCOL is current, and restores the list's
// drawing after the window closes.
void XPLORECLASS::PROCREFORMAT() {
  GETCOLUMNINFO();
  ListProperties(*this).Run();
  SETVISUAL();
}

}  // namespace vx
