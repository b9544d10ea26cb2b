/*
 * Builds a window's controls and keeps each control's shown state in step with its program
 * variable and the front ends. Every ControlMaker method adds a control to the maker's window
 * under the maker as parent, and announces it at once only when the window is already open.
 * Control::Set is the one path by which properties change: an unchanged value stops there, and a
 * real change is announced, relaid out or re-rendered as the property needs. Display copies the
 * use-variable into the shown properties through its picture or item list, and Update copies them
 * back, while ApplyInput and ApplyMouse turn front-end events into property changes before Update
 * runs. Render turns a list source or an item list into immutable shared rows that front ends
 * read, and LendSnapshot and TakeBack hand a control's properties to a front end and back without
 * a copy.
 */
#include "runtime/window/control.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>

#include "runtime/entry_reading.h"
#include "runtime/event_queue.h"
#include "runtime/events.h"
#include "runtime/pictures.h"
#include "runtime/threads.h"
#include "runtime/window/rich_edit_input.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

// Empty text gives no parts, but bars keep their empty neighbours: "a||b" gives "a", "", "b", and
// "a|" gives "a", "".
std::vector<std::string> SplitBars(std::string_view text) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t bar = text.find('|', pos);
    parts.emplace_back(
        text.substr(pos, bar == std::string_view::npos ? std::string_view::npos : bar - pos));
    if (bar == std::string_view::npos) break;
    pos = bar + 1;
  }
  return parts;
}

// The rows of every control not rendered yet: one empty list, shared (rows are never changed
// once made, only replaced).
const std::shared_ptr<const std::vector<ListRow>>& NoRows() {
  // Allocated once and never deleted, so every control's rows_ can start out sharing it and it
  // stays valid through static destruction.
  static const auto* const none = new std::shared_ptr<const std::vector<ListRow>>(
      std::make_shared<const std::vector<ListRow>>());
  return *none;
}

// The format of a control that has none.
const ListFormat& NoFormat() {
  static const ListFormat none;
  return none;
}

// A '&' followed by any other character is dropped, so "&File" becomes "File"; a '&' followed by
// '&', or one at the end, is kept, so "&&" stays "&&".
std::string WithoutHotLetter(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
    out += text[i];
  }
  return out;
}

}  // namespace

// --- ControlMaker ---------------------------------------------------------------------------

Control& ControlMaker::Make(ControlType type, std::string_view text, Binding use) {
  Window& window = MakerWindow();
  Control& c = window.AddControl(type, MakerParent(), use);
  // Written straight into the bag rather than through Set, so nothing is announced before the
  // control itself, whose announcement carries the text.
  if (!text.empty()) c.props_.Change(Prop::Text, text);
  if (window.IsOpen()) window.AnnounceControl(c);
  return c;
}

Control& ControlMaker::Prompt(std::string_view text) { return Make(ControlType::Prompt, text, {}); }
Control& ControlMaker::String(std::string_view text) { return Make(ControlType::String, text, {}); }
Control& ControlMaker::String(Binding use, std::string_view picture) {
  return Make(ControlType::String, {}, use).Set(Prop::Picture, picture);
}
Control& ControlMaker::Entry(Binding use, std::string_view picture) {
  return Make(ControlType::Entry, {}, use).Set(Prop::Picture, picture);
}
Control& ControlMaker::Text(Binding use) { return Make(ControlType::Text, {}, use); }
Control& ControlMaker::Spin(Binding use, std::string_view picture, long low, long high, long step) {
  return Make(ControlType::Spin, {}, use)
      .Set(Prop::Picture, picture)
      .Set(Prop::RangeLow, low)
      .Set(Prop::RangeHigh, high)
      .Set(Prop::Step, step);
}
Control& ControlMaker::Button(std::string_view text) { return Make(ControlType::Button, text, {}); }
Control& ControlMaker::Check(std::string_view text, Binding use) {
  // A check stores "1" when ticked and "0" when not, until the program sets other values.
  return Make(ControlType::Check, text, use).Set(Prop::TrueValue, "1").Set(Prop::FalseValue, "0");
}
Control& ControlMaker::Option(std::string_view text, Binding use) {
  return Make(ControlType::Option, text, use);
}
Control& ControlMaker::Radio(std::string_view text, std::string_view value) {
  Control& c = Make(ControlType::Radio, text, {});
  // With no value, choosing this radio stores its text without the hot-letter '&' (see
  // ChoiceValue).
  if (!value.empty()) c.props_.Change(Prop::Value, value);
  return c;
}
Control& ControlMaker::DropList(Binding use, std::string_view from) {
  return Make(ControlType::DropList, {}, use).From(from);
}
Control& ControlMaker::Combo(Binding use, std::string_view picture, std::string_view from) {
  return Make(ControlType::Combo, {}, use).Set(Prop::Picture, picture).From(from);
}
Control& ControlMaker::List(std::string_view format) {
  return Make(ControlType::List, {}, {}).Format(format);
}
Control& ControlMaker::Sheet() { return Make(ControlType::Sheet, {}, {}); }
Control& ControlMaker::Tab(std::string_view text) { return Make(ControlType::Tab, text, {}); }
Control& ControlMaker::Group(std::string_view text) { return Make(ControlType::Group, text, {}); }
Control& ControlMaker::Panel() { return Make(ControlType::Panel, {}, {}); }
Control& ControlMaker::Region() { return Make(ControlType::Region, {}, {}); }
Control& ControlMaker::Image(std::string_view file) { return Make(ControlType::Image, file, {}); }
Control& ControlMaker::BarGraph() { return Make(ControlType::BarGraph, {}, {}); }
Control& ControlMaker::SizeGrip() { return Make(ControlType::SizeGrip, {}, {}); }
Control& ControlMaker::PageImage() { return Make(ControlType::PageImage, {}, {}); }
Control& ControlMaker::RichEdit() { return Make(ControlType::RichEdit, {}, {}); }
Control& ControlMaker::Ruler() { return Make(ControlType::Ruler, {}, {}); }

Control& ControlMaker::Progress(long low, long high) {
  return Make(ControlType::Progress, {}, {}).Set(Prop::RangeLow, low).Set(Prop::RangeHigh, high);
}
Control& ControlMaker::Menu(std::string_view text) { return Make(ControlType::Menu, text, {}); }
Control& ControlMaker::Item(std::string_view text) { return Make(ControlType::Item, text, {}); }
// A separator is an ordinary menu item whose text is "-".
Control& ControlMaker::Separator() { return Make(ControlType::Item, "-", {}); }

Control& ControlMaker::Row() { return MakeArranged({Arrangement::Row, 0}); }
Control& ControlMaker::Grid(int columns) {
  // A column count below 1 becomes 1, so Grid(0) lays out one column.
  return MakeArranged({Arrangement::Grid, columns >= 1 ? columns : 1});
}
Control& ControlMaker::Beside() { return MakeArranged({Arrangement::Beside, 0}); }
Control& ControlMaker::Stacked() { return MakeArranged({Arrangement::Stacked, 0}); }
Control& ControlMaker::FormRows() { return MakeArranged({Arrangement::FormRows, 0}); }
Control& ControlMaker::Free() { return MakeArranged({Arrangement::Free, 0}); }

// A region announced with its layout, so that a front end builds the right container before the
// first control inside it arrives.
Control& ControlMaker::MakeArranged(Layout layout) {
  Window& window = MakerWindow();
  Control& c = window.AddControl(ControlType::Region, MakerParent(), {});
  // Written into the bag directly, so the layout travels with the control's first announcement and
  // Set's separate announcement and Relayout are skipped.
  c.props_.Change(Prop::Layout, layout.Text());
  if (window.IsOpen()) window.AnnounceControl(c);
  return c;
}

// --- Control --------------------------------------------------------------------------------

Control::Control(Window& window, int number, ControlType type, int parent, Binding use)
    : window_(window), number_(number), type_(type), parent_(parent), use_(use), rows_(NoRows()) {}

Control& Control::Set(Prop prop, std::string_view value) {
  // Change answers false when the value is already the same; then nothing is announced, parsed or
  // re-rendered.
  if (!props_.Change(prop, value)) return *this;
  if (prop == Prop::Format) {
    format_ = ReadListFormat(value);
    // The design format is captured only while the window is not yet open, so later formats (a
    // user resizing columns) change what is shown but leave what ResetFormat returns to.
    if (!window_.IsOpen()) {
      design_format_ = std::string(value);
      design_ = format_;
    }
  }
  if (window_.IsOpen()) window_.AnnounceProp(number_, prop, props_.View(prop));
  // A layout change relays out the container even before the window opens.
  if (prop == Prop::Layout) window_.Relayout(number_);
  if (prop == Prop::Format && window_.IsOpen()) Render();
  return *this;
}

Control& Control::Place(long x, long y, long width, long height) {
  return Set(Prop::X, x).Set(Prop::Y, y).Set(Prop::Width, width).Set(Prop::Height, height);
}

Control& Control::Default() {
  window_.SetDefaultButton(number_);
  return *this;
}

Control& Control::Alert(int keycode) {
  const std::string keys = Get(Prop::Alert);
  const std::string key = std::to_string(keycode);
  // Bars are wrapped round both sides so that only whole codes match: with keys "13|112", adding 1
  // finds no "|1|" and gives "13|112|1", while adding 13 leaves the keys unchanged.
  if (("|" + keys + "|").find("|" + key + "|") != std::string::npos) return *this;
  return Set(Prop::Alert, keys.empty() ? key : keys + "|" + key);
}

bool Control::Visible() const {
  // Walks from this control up through its parents until a control whose parent is 0; any hidden
  // one on the way hides it.
  for (const Control* c = this; c; c = c->parent_ ? window_.Find(c->parent_) : nullptr) {
    if (c->Is(Prop::Hide)) return false;
  }
  return true;
}

bool Control::Enabled() const {
  for (const Control* c = this; c; c = c->parent_ ? window_.Find(c->parent_) : nullptr) {
    if (c->Is(Prop::Disable)) return false;
  }
  return true;
}

// Scans every control of the window, so the order is the window's control order.
std::vector<Control*> Control::Children() const {
  std::vector<Control*> out;
  for (const auto& c : window_.Controls()) {
    if (c->parent_ == number_) out.push_back(c.get());
  }
  return out;
}

// The value that choosing item `choice` (from 1) stores in the use-variable.
std::string Control::ChoiceValue(long choice) const {
  switch (type_) {
    case ControlType::Option: {
      const auto radios = Children();
      // An out-of-range choice stores "0" into a numeric variable and an empty text into any
      // other.
      if (choice < 1 || choice > static_cast<long>(radios.size())) return use_.numeric() ? "0" : "";
      // A numeric variable stores the radio's position, not its value or text.
      if (use_.numeric()) return std::to_string(choice);
      const Control& radio = *radios[choice - 1];
      const std::string value = radio.Get(Prop::Value);
      return value.empty() ? WithoutHotLetter(radio.Get(Prop::Text)) : value;
    }
    case ControlType::DropList:
    case ControlType::Combo:
      if (choice < 1 || choice > static_cast<long>(item_values_.size())) return "";
      return item_values_[choice - 1];
    default:
      return std::to_string(choice);
  }
}

// Which item (from 1) stands for a use-variable value; 0 none.
long Control::ChoiceOf(std::string_view value) const {
  // Counts up from 1 until the items or radios run out and answers the first match, so duplicate
  // values always pick the earliest item; both sides are compared through ClipView.
  for (long i = 1;; ++i) {
    if (type_ == ControlType::Option && i > static_cast<long>(Children().size())) return 0;
    if (type_ != ControlType::Option && i > static_cast<long>(item_values_.size())) return 0;
    const std::string candidate = ChoiceValue(i);
    if (ClipView(candidate) == ClipView(value)) return i;
  }
}

void Control::Display() {
  switch (type_) {
    case ControlType::Entry:
    case ControlType::Text:
    case ControlType::Spin:
    case ControlType::String:
    case ControlType::Combo:
      if (use_.bound()) {
        const std::string value = use_.Get();
        // While the variable still holds what Update stored for an unreadable text, that text
        // stays shown for the user to mend; once the program stores anything else the value is
        // formatted and shown again.
        if (unreadable_ && value == unread_value_) {
          ShowDateReading();
          break;  // the typed text stays for the user to mend
        }
        unreadable_ = false;
        Set(Prop::Value, FORMAT(value, props_.View(Prop::Picture)));
        ShowDateReading();
      }
      // A combo's selection follows whichever item stands for the variable's value, or 0 when none
      // does.
      if (type_ == ControlType::Combo) Set(Prop::Selected, ChoiceOf(use_.Get()));
      break;
    case ControlType::Check:
      if (use_.bound())
        Set(Prop::Value, ClipView(use_.Get()) == ClipView(Get(Prop::TrueValue)) ? "1" : "0");
      break;
    case ControlType::Option:
    case ControlType::DropList:
      if (use_.bound()) {
        const long choice = ChoiceOf(use_.Get());
        Set(Prop::Selected, choice);
        if (type_ == ControlType::DropList) {
          // A drop list shows the chosen item's text, not the value that choosing it stores.
          Set(Prop::Value, choice > 0 ? items_[choice - 1] : std::string());
        }
      }
      break;
    case ControlType::Sheet:
      // A sheet's variable holds the number of its selected tab.
      if (use_.bound()) Set(Prop::Selected, TextToNumber(use_.Get()));
      break;
    case ControlType::List:
      Render();
      break;
    default:
      break;
  }
}

void Control::Update() {
  if (!use_.bound()) return;
  switch (type_) {
    case ControlType::Entry:
    case ControlType::Text:
    case ControlType::Spin:
    case ControlType::Combo: {
      const std::string text = Get(Prop::Value);
      const std::string picture = Get(Prop::Picture);
      use_.Set(DEFORMAT(text, picture));
      // The deformatted value is stored even when the picture cannot read the text; the flag and
      // the stored value let Display keep the typed text on screen.
      unreadable_ = !PictureReads(text, picture);
      if (unreadable_) unread_value_ = use_.Get();
      ShowDateReading();
      break;
    }
    case ControlType::Check:
      // The variable gets TrueValue or FalseValue, whatever texts those properties hold.
      use_.Set(Is(Prop::Value) ? Get(Prop::TrueValue) : Get(Prop::FalseValue));
      break;
    case ControlType::Option:
    case ControlType::DropList:
      use_.Set(ChoiceValue(Choice()));
      break;
    case ControlType::Sheet:
      use_.Set(std::to_string(Choice()));
      break;
    default:
      break;
  }
}

Control& Control::Tip(std::string_view tip) {
  // Kept apart so that each date reading is added to the form's own tip rather than to the
  // previous reading.
  own_tip_ = tip;
  Set(Prop::Tip, tip);
  ShowDateReading();
  return *this;
}

// A date entry's tip names the order its picture reads numbers in and, once a date is read, that
// date in words: a day and month taken the wrong way round show at once.
void Control::ShowDateReading() {
  if (type_ != ControlType::Entry && type_ != ControlType::Combo) return;
  const std::string& picture = props_.View(Prop::Picture);
  const std::int32_t date =
      use_.bound() && !unreadable_ ? static_cast<std::int32_t>(TextToNumber(use_.Get())) : 0;
  const std::string reading = DateEntryTip(date, picture);
  // An empty reading leaves the tip as it stands.
  if (reading.empty()) return;
  Set(Prop::Tip, own_tip_.empty() ? reading : own_tip_ + "\n" + reading);
}

void Control::Choose(long choice) {
  Set(Prop::Selected, choice);
  if (type_ == ControlType::DropList || type_ == ControlType::Combo) {
    // A drop list or combo shows the text of the chosen item; a choice of 0 or past the items
    // shows an empty text.
    Set(Prop::Value, choice > 0 && choice <= static_cast<long>(items_.size()) ? items_[choice - 1]
                                                                              : std::string());
  }
  // A list only records its selection here; no variable is stored for it.
  if (type_ == ControlType::Option || type_ == ControlType::DropList ||
      type_ == ControlType::Sheet || type_ == ControlType::Combo) {
    Update();
  }
}

Control& Control::From(ListSource* source) {
  // Only the pointer is kept, and Rows, RowFields and Render read through it, so the source must
  // stay alive while it is set.
  source_ = source;
  if (window_.IsOpen()) Render();
  return *this;
}

Control& Control::From(std::string_view items) {
  items_.clear();
  item_values_.clear();
  // "text|#value" gives the item before it a stored value other than its text.
  for (std::string& part : SplitBars(items)) {
    // "#value" gives the previous item a stored value: "Red|#R|Blue" shows Red and Blue and stores
    // R and Blue. A leading "#x" has no item before it and becomes an item itself.
    if (!part.empty() && part.front() == '#' && !items_.empty()) {
      item_values_.back() = part.substr(1);
      continue;
    }
    items_.push_back(part);
    item_values_.push_back(part);
  }
  // The raw text is what the From property holds and what is announced, "#value" parts included.
  Set(Prop::From, items);
  if (window_.IsOpen()) Render();
  return *this;
}

Control& Control::Swatches(std::vector<long> colours) {
  item_swatches_ = std::move(colours);
  if (window_.IsOpen()) Render();
  return *this;
}

Control& Control::Format(std::string_view format) { return Set(Prop::Format, format); }

Control& Control::IconList(std::vector<std::string> icons) {
  std::string joined;
  // The icon files are joined with bars; Render splits them back, numbering them from 1.
  for (std::size_t i = 0; i < icons.size(); ++i) joined += (i ? "|" : "") + icons[i];
  return Set(Prop::IconList, joined);
}

std::size_t Control::Rows() const {
  if (source_) return source_->Records();
  return items_.size();
}

std::vector<std::string> Control::RowFields(long row) const {
  // Rows are numbered from 1 here and from 0 in the source; a row outside 1..Records() gives no
  // fields.
  if (!source_ || row < 1 || static_cast<std::size_t>(row) > source_->Records()) return {};
  return source_->Fields(static_cast<std::size_t>(row - 1));
}

void Control::Render() {
  // Only lists, drop lists and combos have rows; every other type keeps its shared empty rows.
  if (type_ != ControlType::List && type_ != ControlType::DropList && type_ != ControlType::Combo)
    return;
  std::vector<ListRow> rows;
  if (type_ == ControlType::List && source_) {
    // The icon files, read from a copy of the list's text (a long render may yield).
    const std::string icon_list = Get(Prop::IconList);
    std::vector<std::string_view> icons;
    // The views point into the local copy, which lives until the render ends; an empty list gives
    // no icons.
    for (std::size_t pos = 0; !icon_list.empty();) {
      const std::size_t bar = std::min(icon_list.find('|', pos), icon_list.size());
      icons.push_back(std::string_view(icon_list).substr(pos, bar - pos));
      if (bar == icon_list.size()) break;
      pos = bar + 1;
    }
    // Field numbers count from 1; a number outside the row's fields reads as an empty text.
    auto field = [](const std::vector<std::string>& fields, int n) -> std::string_view {
      return n >= 1 && n <= static_cast<int>(fields.size()) ? std::string_view(fields[n - 1])
                                                            : std::string_view();
    };
    const std::size_t count = source_->Records();
    rows.reserve(count);
    // Each column's picture was read with the format, once for all its cells. The format is
    // held here: a long render may yield, and nothing it reads may go meanwhile.
    const std::shared_ptr<const ListFormat> format = format_;
    const std::vector<ListColumn>& columns = (format ? *format : NoFormat()).columns;
    const std::vector<TextPicture>& pictures = (format ? *format : NoFormat()).pictures;
    // Rendering a very long list lets other runtime threads run every 50 ms where its source
    // allows it; the rows rendered so far stay aside until the end.
    const bool may_yield = source_->MayYieldWhileRendered();
    auto slice_start = std::chrono::steady_clock::now();
    for (std::size_t r = 0; r < count; ++r) {
      // The clock is read only at rows 255, 511, 767 and so on, and a turn is given only when 50
      // ms have passed since the last one.
      if (may_yield && r % 256 == 255 &&
          std::chrono::steady_clock::now() - slice_start >= std::chrono::milliseconds(50)) {
        YIELD();
        slice_start = std::chrono::steady_clock::now();
      }
      std::vector<std::string> made;
      // A source that keeps its fields lends them, so only sources that make fields cost a copy
      // per row.
      const std::vector<std::string>* kept = source_->KeptFields(r);
      if (!kept) made = source_->Fields(r);
      const std::vector<std::string>& fields = kept ? *kept : made;
      // Each row gets one cell per format column, whatever number of fields the source gives.
      ListRow& row = rows.emplace_back(columns.size());
      for (std::size_t c = 0; c < columns.size(); ++c) {
        const ListColumn& col = columns[c];
        ListCell& cell = row[c];
        cell.text = pictures[c].Format(field(fields, col.field));
        cell.fg = col.normal_fg;
        cell.bg = col.normal_bg;
        cell.selected_fg = col.selected_fg;
        cell.selected_bg = col.selected_bg;
        // A colour column takes four consecutive fields from ColorField(): foreground, background,
        // selected foreground and selected background, replacing the column's own colours.
        if (col.colors) {
          cell.fg = TextToNumber(field(fields, col.ColorField()));
          cell.bg = TextToNumber(field(fields, col.ColorField() + 1));
          cell.selected_fg = TextToNumber(field(fields, col.ColorField() + 2));
          cell.selected_bg = TextToNumber(field(fields, col.ColorField() + 3));
        }
        if (col.icon) {
          const long n = TextToNumber(field(fields, col.IconField()));
          // The icon number counts from 1 into the icon list; 0 or a number past its end leaves
          // the cell without an icon.
          if (n >= 1 && n <= static_cast<long>(icons.size())) cell.icon = icons[n - 1];
        }
        if (col.tree) cell.level = TextToNumber(field(fields, col.TreeField()));
      }
    }
  } else {
    // Drop lists, combos and lists without a source get one cell per item, with a swatch only for
    // items that have one.
    for (std::size_t i = 0; i < items_.size(); ++i) {
      ListCell cell{items_[i]};
      if (i < item_swatches_.size()) cell.swatch = item_swatches_[i];
      rows.push_back(ListRow{std::move(cell)});
    }
  }
  // A new vector replaces the old rather than changing it, so a front end still holding the
  // previous rows keeps reading them unchanged.
  rows_ = std::make_shared<const std::vector<ListRow>>(std::move(rows));
  window_.AnnounceRows(*this);
}

void Control::ApplyInput(const Event& event) {
  switch (type_) {
    case ControlType::Entry:
      // A keystroke of an immediate entry brings the caret with it (choice, from 1).
      if (event.number == EVENT_NewSelection && event.choice > 0) {
        // A caret at 5 sets SelStart 5 and SelEnd 4, an end one before the start.
        Set(Prop::SelStart, event.choice);
        Set(Prop::SelEnd, event.choice - 1);
      }
      [[fallthrough]];
    case ControlType::Text:
    case ControlType::Spin:
      Set(Prop::Value, event.text);
      Update();
      break;
    case ControlType::RichEdit: {
      RichEditInput input;
      // An edit text that cannot be read changes nothing.
      if (ReadRichEditInput(event.text, input))
        Set(Prop::Value, input.rtf).Set(Prop::SelStart, input.start).Set(Prop::SelEnd, input.end);
      break;
    }
    case ControlType::Combo:
      // A positive choice means an item was picked from the list; otherwise the typed text is
      // taken as it stands.
      if (event.choice > 0) {
        Choose(event.choice);
      } else {
        Set(Prop::Value, event.text);
        Update();
      }
      break;
    case ControlType::Check:
      // Any nonzero choice ticks the check.
      Set(Prop::Value, event.choice ? "1" : "0");
      Update();
      break;
    case ControlType::Option:
    case ControlType::DropList:
    case ControlType::Sheet:
      Choose(event.choice);
      break;
    case ControlType::Ruler:
      // A ruler keeps the place clicked in Selected and stores no variable.
      Set(Prop::Selected, event.choice);
      break;
    case ControlType::List:
      // In column selection a front end also says which column the user moved to ("column").
      if (event.number == EVENT_NewSelection && Is(Prop::SelectedColumn) && !event.text.empty()) {
        const long column = TextToNumber(event.text);
        // A column number outside the format's columns is ignored, but the row choice below is
        // still taken.
        if (column >= 1 && column <= static_cast<long>(Columns().size()))
          Set(Prop::SelectedColumn, column);
      }
      Choose(event.choice);
      break;
    default:
      break;
  }
}

namespace {

// Reads up to `count` numbers separated by blanks; answers how many were read.
int ReadNumbers(std::string_view text, long* out, int count) {
  const char* p = text.data();
  const char* end = p + text.size();
  int n = 0;
  while (n < count) {
    while (p < end && *p == ' ') ++p;
    if (p == end) break;
    auto [next, ec] = std::from_chars(p, end, out[n]);
    if (ec != std::errc()) break;
    p = next;
    ++n;
  }
  return n;
}

}  // namespace

void Control::ApplyMouse(const Event& e) {
  if (e.number == EVENT_ColumnResize) {
    long v[2] = {0, 0};
    // The text is "column width": "2 120" sets column 2 to 120 and rewrites the format through
    // Format, which re-renders and, once the window is open, leaves the design format alone.
    if (ReadNumbers(e.text, v, 2) == 2 && v[0] >= 1 &&
        v[0] <= static_cast<long>(Columns().size()) && v[1] > 0) {
      std::vector<ListColumn> columns = Columns();
      columns[static_cast<std::size_t>(v[0] - 1)].width = static_cast<int>(v[1]);
      Format(WriteListFormat(columns));
    }
    return;
  }
  if (e.number == EVENT_ListScrolled) {
    long v[2] = {0, 0};
    // The text is "top count": the first row in view, from 1, and how many rows are in view.
    if (ReadNumbers(e.text, v, 2) == 2 && v[0] >= 1 && v[1] >= 0)
      Set(Prop::TopRow, v[0]).Set(Prop::Items, v[1]);
    return;
  }
  if (e.number == EVENT_Accepted) {
    // A double click or Enter on a row: the mouse is on that row, not on the header. A double
    // click says on which column ("row column zone"); Enter is on none.
    long v[3] = {e.choice, 0, 0};
    // The row comes from the choice; a text with fewer than two numbers (Enter) sets field and
    // zone to 0, and an empty text leaves them at 0 too.
    if (!e.text.empty() && ReadNumbers(e.text, v, 3) < 2) v[1] = v[2] = 0;
    Set(Prop::MouseDownRow, e.choice)
        .Set(Prop::MouseDownField, v[1])
        .Set(Prop::MouseDownZone, v[2]);
    return;
  }
  // Events numbered below EVENT_ListLeftDown are not mouse events of a list, except the alert key,
  // which carries the same "row field zone" text.
  if (e.number < EVENT_ListLeftDown && e.number != EVENT_AlertKey) return;
  long v[3] = {0, 0, 0};
  if (e.text.empty() || ReadNumbers(e.text, v, 3) < 2) return;
  // Only the two button releases go to the MouseUp properties; every other event here sets the
  // MouseDown ones.
  const bool release = e.number == EVENT_ListLeftUp || e.number == EVENT_ListRightUp;
  Set(release ? Prop::MouseUpRow : Prop::MouseDownRow, v[0]);
  Set(release ? Prop::MouseUpField : Prop::MouseDownField, v[1]);
  Set(release ? Prop::MouseUpZone : Prop::MouseDownZone, v[2]);
}

std::string Control::Header(int column) const {
  const std::vector<ListColumn>& columns = Columns();
  return column >= 1 && column <= static_cast<int>(columns.size()) ? columns[column - 1].header
                                                                   : std::string();
}

// A control with no format shows the shared empty format, so Columns() is never a dangling
// reference.
const ListFormat& Control::Shown() const { return format_ ? *format_ : NoFormat(); }

const std::vector<ListColumn>& Control::DesignColumns() const {
  return (design_ ? *design_ : NoFormat()).columns;
}

std::shared_ptr<ControlSnapshot> Control::LendSnapshot() {
  auto s = std::make_shared<ControlSnapshot>();
  s->control = number_;
  s->type = type_;
  s->parent = parent_;
  // The variable travels only as its address, as a number.
  s->use = reinterpret_cast<std::uintptr_t>(use_.address());
  s->props = props_.Lend();
  return s;
}

void Control::TakeBack(std::shared_ptr<ControlSnapshot> snapshot) {
  // A count of 1 means the front end has dropped its copy, so the properties can move back;
  // otherwise they are copied, leaving the front end's snapshot whole.
  if (snapshot.use_count() == 1) {
    // Nobody else holds it: what the front end read of it happened before it let go.
    std::atomic_thread_fence(std::memory_order_acquire);
    props_.TakeBack(std::move(snapshot->props));
  } else {
    props_.TakeBack(PropertyMap(snapshot->props));
  }
}

}  // namespace vx
