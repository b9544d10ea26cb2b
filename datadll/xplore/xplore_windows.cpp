// The small windows of the list extension: the graph preferences with their font chooser, the
// column colours and the single-attribute windows (the list properties have a file of their
// own). Each applies what it changes to the list at once.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include "datadll/xplore/xplore_class.h"
#include "framework/window_manager.h"
#include "runtime/events.h"
#include "runtime/ini_file.h"
#include "runtime/text_functions.h"
#include "runtime/window/text_rows.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

// The order matters: ColourName returns the first name whose value (looked up with -2 as the
// second argument) matches, and the drop lists offer the names in this order, with "None" first.
constexpr const char* kColourNames[] = {"None",   "Black", "Maroon",  "Green",  "Olive", "Navy",
                                        "Purple", "Teal",  "Gray",    "Silver", "Red",   "Lime",
                                        "Yellow", "Blue",  "Fuchsia", "Aqua",   "White"};
// The graph colours as the preferences store them: fuchsia keeps the spelling that INI files
// already hold ("Fuschia"), and is shown spelt right.
constexpr std::string_view kStoredFuchsia = "Fuschia";
// The sixteen defaults for the keys Col01 to Col16, in key order; Reset in the preferences window
// puts the list back to exactly this order.
constexpr const char* kPreferenceColours[] = {
    "Maroon", "Olive",  "Navy", "Silver", "Purple",  "Green", "Teal",  "Gray",
    "Red",    "Yellow", "Blue", "Lime",   "Fuschia", "Aqua",  "White", "Black"};

// Compares in upper case, so "Fuschia", "fuschia" or "FUSCHIA" from an INI file all show as
// "Fuchsia"; any other stored name is shown unchanged.
std::string ShownColourName(const std::string& stored) {
  return vx::UPPER(stored) == vx::UPPER(kStoredFuchsia) ? std::string("Fuchsia") : stored;
}
// The index is bit-coded and matches StyleIndex and StyleOf: 1 adds bold, 2 italic and 4
// underline, so index 5 (1|4) is "Bold Underline".
constexpr const char* kStyleNames[] = {
    "Regular",           "Bold",           "Italic",           "Bold Italic",
    "Regular Underline", "Bold Underline", "Italic Underline", "Bold Italic Underline"};
// The italic and underline flags sit above the low twelve bits, which StyleIndex masks with 0xFFF
// to read the weight.
constexpr long kItalic = 0x1000;
constexpr long kUnderline = 0x2000;

// Yields "None" when no named colour has this value, so the drop lists show an unnamed colour as
// None.
std::string ColourName(long value) {
  for (const char* name : kColourNames) {
    if (XPLORECLASS::COLORSTRINGTOLONG(name, -2) == value) return name;
  }
  return "None";
}

// Joins the names with "|" into one choice string: "None|Black|Maroon|...|White".
std::string ColourChoices() {
  std::string from;
  for (const char* name : kColourNames) from += (from.empty() ? "" : "|") + std::string(name);
  return from;
}

// A drop list of the named colours, each shown with a sample of itself ("None" without).
Control& ColourDropList(ControlMaker& parent, std::string& name) {
  // One sample per name, in the same order as the choices, so each drop-list entry lines up with
  // its own sample.
  std::vector<long> samples;
  for (const char* colour : kColourNames)
    samples.push_back(XPLORECLASS::COLORSTRINGTOLONG(colour, -1));
  return parent.DropList(name, ColourChoices()).Swatches(std::move(samples));
}

// Adds up a kStyleNames index: 1 when the weight reaches 700, 2 for the italic flag and 4 for the
// underline flag.
int StyleIndex(long style) {
  return (style >= 700 || (style & 0xFFF) >= 700 ? 1 : 0) + ((style & kItalic) ? 2 : 0) +
         ((style & kUnderline) ? 4 : 0);
}

// The inverse of StyleIndex: index 3 gives weight 700 with the italic flag, and an even index
// gives weight 400.
long StyleOf(int index) {
  return ((index & 1) ? 700 : 400) | ((index & 2) ? kItalic : 0) | ((index & 4) ? kUnderline : 0);
}

}  // namespace

// Works on local copies, so the caller's name, size, colour and style change only when OK is
// pressed; Cancel or closing the window returns false and leaves them untouched.
bool XPLORECLASS::FONTCHOOSER(std::string_view title, std::string& name, long& size, long& colour,
                              long& style) {
  std::string typeface = name;
  long points = size;
  std::string colour_name = ColourName(colour);
  // The clamp keeps the index within the eight style names, whatever bits the style holds.
  std::string style_name = kStyleNames[std::clamp(StyleIndex(style), 0, 7)];
  Window window(title);
  window.Prompt("&Typeface:");
  window.Entry(typeface, "@s40");
  window.Prompt("&Size:");
  // The size can only be chosen between MINFONTSIZE and 72 points.
  window.Spin(points, "@n3", MINFONTSIZE, 72);
  window.Prompt("St&yle:");
  std::string styles;
  for (const char* s : kStyleNames) styles += (styles.empty() ? "" : "|") + std::string(s);
  window.DropList(style_name, styles);
  window.Prompt("&Colour:");
  ColourDropList(window, colour_name);
  // Cancel is registered both with the window and as the manager's CancelControl; only the OK
  // handler sets chosen.
  const int ok = window.Button("OK").Default();
  const int cancel = window.Button("Cancel");
  window.SetCancelButton(cancel);
  WindowManager manager(window);
  bool chosen = false;
  manager.On(EVENT_Accepted, ok, [&] {
    manager.Update();
    chosen = true;
    manager.PostClose();
    return Level_Notify;
  });
  manager.CancelControl = cancel;
  manager.Run();
  if (!chosen) return false;
  // The typeface is stored through CLIP, while the other three values come from the controls as
  // they are.
  name = CLIP(typeface);
  size = points;
  // The current colour is passed as the second argument when the chosen name is turned back into a
  // value.
  colour = COLORSTRINGTOLONG(colour_name, colour);
  // If no style name matches, the caller's style stays as it was.
  for (int i = 0; i < 8; ++i) {
    if (style_name == kStyleNames[i]) style = StyleOf(i);
  }
  return true;
}

// Starts from the list's own font, using 0 as the colour and 400 as the weight when the list has
// no value set, and writes the result to both the list control and PARS so that the two agree.
void XPLORECLASS::LISTFONT() {
  Control* list = ListBox();
  if (!list) return;
  std::string name = list->Get(Prop::FontName);
  long size = ListFontSize();
  long colour = list->Get(Prop::FontColor).empty() ? 0 : list->GetNumber(Prop::FontColor);
  long style = list->Get(Prop::FontStyle).empty() ? 400 : list->GetNumber(Prop::FontStyle);
  if (!FONTCHOOSER("Font", name, size, colour, style)) return;
  list->Set(Prop::FontName, name);
  list->Set(Prop::FontSize, size);
  list->Set(Prop::FontColor, colour);
  list->Set(Prop::FontStyle, style);
  PARS.FONT = name;
  PARS.POINT = static_cast<int>(size);
  PARS.COLOR = colour;
  PARS.STYLE = style;
}

namespace {

// The list's property each list-level code of the attribute windows changes.
std::optional<Prop> ListProp(std::string_view code) {
  // Only these five codes are list-level; for any other code the result is empty, which is how
  // SPINCOLATTRIBUTE tells list codes from column codes.
  if (code == "XPS") return Prop::X;
  if (code == "YPS") return Prop::Y;
  if (code == "BWI") return Prop::Width;
  if (code == "BHI") return Prop::Height;
  if (code == "LHI") return Prop::LineHeight;
  return std::nullopt;
}

// The "Attribute" window of one number: each change of the spin is applied at once; OK closes.
void RunSpinWindow(const char* prompt, long& value, long high, const std::function<void()>& apply) {
  // Every accepted change of the spin calls apply at once, with value already holding the new
  // number; the value can range from 0 to high.
  Window window("Attribute");
  window.Prompt(prompt);
  const int spin = window.Spin(value, "@n4", 0, high);
  const int ok = window.Button("OK").Default();
  // OK also serves as the cancel button, so however the window closes, the changes already applied
  // remain.
  window.SetCancelButton(ok);
  WindowManager manager(window);
  manager.On(EVENT_Accepted, spin, [&] {
    apply();
    return Level_Benign;
  });
  manager.On(EVENT_Accepted, ok, [&] {
    manager.PostClose();
    return Level_Notify;
  });
  manager.Run();
}

}  // namespace

long XPLORECLASS::ListAttribute(std::string_view code) const {
  const std::optional<Prop> prop = ListProp(code);
  // Gives 0 when there is no list or the code is not a list code.
  return ListBox() && prop ? ListBox()->GetNumber(*prop) : 0;
}

void XPLORECLASS::SetListAttribute(std::string_view code, long value) {
  const std::optional<Prop> prop = ListProp(code);
  Control* list = ListBox();
  // Unknown codes return here, so the final branch of the assignment below is reached only by
  // "LHI".
  if (!list || !prop) return;
  // Place and size belong to a list in a free area; elsewhere its window's layout decides them.
  if (*prop != Prop::LineHeight && !DEF.ALLOWBBRESIZE) return;
  list->Set(*prop, value);
  (code == "XPS"   ? PARS.XPOS
   : code == "YPS" ? PARS.YPOS
   : code == "BWI" ? PARS.WIDTH
   : code == "BHI" ? PARS.HEIGHT
                   : PARS.LINEHEIGHT) = value;
}

bool XPLORECLASS::ListScrollBar(bool horizontal) const {
  // Any value other than "0", including an empty one, counts as a shown scroll bar.
  return ListBox() && ListBox()->Get(horizontal ? Prop::HScroll : Prop::VScroll) != "0";
}

void XPLORECLASS::SetListScrollBar(bool horizontal, bool shown) {
  (horizontal ? PARS.HSCROLL : PARS.VSCROLL) = shown ? "1" : "0";
  if (Control* list = ListBox())
    list->Set(horizontal ? Prop::HScroll : Prop::VScroll, shown ? "1" : "0");
}

// Loads the sixteen graph colours and the legend font from the INI file, lets the user reorder the
// colours and change the font, and writes everything back when the window closes; there is no
// cancel.
void XPLORECLASS::PREFERENCES() {
  IniFile ini(INIFILENAME);
  const std::string section = "XplorePreferences";
  // Builds the key names from i: 0 gives "Col01" and 15 gives "Col16".
  auto key = [](int i) {
    char text[24];
    std::snprintf(text, sizeof text, "Col%02d", i + 1);
    return std::string(text);
  };
  std::vector<std::string> colours;
  for (int i = 0; i < 16; ++i) colours.push_back(ini.Get(section, key(i), kPreferenceColours[i]));
  std::string font = ini.Get(section, "FontName", "Arial");
  // The leading "0" lets an empty value parse as 0: an empty string becomes "0", and "12" becomes
  // "012", which reads as 12.
  long size = std::stol("0" + ini.Get(section, "FontSize", "12"));
  long font_colour = std::stol("0" + ini.Get(section, "FontColor", "0"));
  long style = std::stol("0" + ini.Get(section, "FontStyle", "700"));

  Window window("Preferences");
  TextRows rows;
  // Rebuilds every row from colours; after any change to colours the list must also be given the
  // rows again with From.
  auto fill = [&] {
    rows.rows.clear();
    for (const std::string& c : colours) {
      const std::string value = std::to_string(COLORSTRINGTOLONG(c, -1));
      rows.rows.push_back({ShownColourName(c), "", "-1", value, "-1", value});
    }
  };
  fill();
  window.Prompt("&Colors");
  Control& list = window.List("80L(2)|~Graph Colors~@s20@40L*~~@s1@");
  list.From(&rows);
  Control& moves = window.Row();
  const int up = moves.Button("Move Up").Icon("MOVEUP.ICO");
  const int down = moves.Button("Move Down").Icon("MOVEDOWN.ICO");
  const int reset = moves.Button("&Reset");
  window.String("Note: Only the top 8 colors will be used for graphing");
  Control& font_box = window.Group("Font");
  std::string font_text;
  auto describe = [&] {
    font_text = font + " " + std::to_string(size) + " pt " +
                kStyleNames[std::clamp(StyleIndex(style), 0, 7)];
  };
  describe();
  font_box.String(font_text, "@s60").Tip("Specify the font here to be used in the Graphs");
  const int change_font = font_box.Button("Change &Font");
  const int ok = window.Button("OK").Icon("ok.ico").Default();
  window.SetCancelButton(ok);

  WindowManager manager(window);
  auto move = [&](int step) {
    // Choice is 1-based. With sixteen colours, moving row 1 up gives a target of 0 and does
    // nothing, while moving row 3 down swaps entries 2 and 3 and highlights row 4.
    const long row = list.Choice();
    const long to = row + step;
    if (row < 1 || to < 1 || to > static_cast<long>(colours.size())) return Level_Benign;
    std::swap(colours[static_cast<std::size_t>(row - 1)],
              colours[static_cast<std::size_t>(to - 1)]);
    fill();
    list.From(&rows);
    list.Choose(to);
    return Level_Benign;
  };
  manager.On(EVENT_Accepted, up, [&] { return move(-1); });
  manager.On(EVENT_Accepted, down, [&] { return move(1); });
  manager.On(EVENT_Accepted, reset, [&] {
    colours.assign(std::begin(kPreferenceColours), std::end(kPreferenceColours));
    fill();
    list.From(&rows);
    return Level_Benign;
  });
  manager.On(EVENT_Accepted, change_font, [&] {
    // FONTCHOOSER changes the font, size, colour and style only on OK; describe then rebuilds
    // font_text and Display redraws it.
    if (FONTCHOOSER("Select font for vertical legend on graphs", font, size, font_colour, style)) {
      describe();
      window.Display();
    }
    return Level_Benign;
  });
  manager.On(EVENT_Accepted, ok, [&] {
    manager.PostClose();
    return Level_Notify;
  });
  manager.Run();
  // However the window closed, what it shows is kept.
  for (int i = 0; i < 16; ++i) ini.Put(section, key(i), colours[static_cast<std::size_t>(i)]);
  ini.Put(section, "FontName", font);
  ini.Put(section, "FontSize", std::to_string(size));
  ini.Put(section, "FontColor", std::to_string(font_colour));
  ini.Put(section, "FontStyle", std::to_string(style));
}

void XPLORECLASS::COLORCOLATTRIBUTE() {
  GETCOLUMNINFO();
  if (!SQEntry(CURRENTCOL)) return;
  const int column = CURRENTCOL;
  // Kept in the order NFG, NBG, SFG, SBG: in each group, entry g*2 is the text colour and entry
  // g*2+1 the background, matching the targets in apply.
  std::string names[4];
  {
    // The scope limits this reference to reading the starting colours; apply looks the entry up
    // again by its column number each time.
    const XPGQ& c = *SQEntry(column);
    const long values[4] = {c.NFG, c.NBG, c.SFG, c.SBG};
    for (int i = 0; i < 4; ++i) names[i] = ColourName(values[i]);
  }
  Window window("Column Colors");
  int lists[4] = {};
  const char* groups[] = {"Normal", "Selected"};
  Control& panes = window.Beside();
  for (int g = 0; g < 2; ++g) {
    Control& box = panes.Group(groups[g]);
    box.Prompt("Text");
    lists[g * 2] = ColourDropList(box, names[g * 2]);
    box.Prompt("Background");
    lists[g * 2 + 1] = ColourDropList(box, names[g * 2 + 1]);
  }
  const int reset = window.Button("&Reset");
  const int ok = window.Button("OK").Default();
  window.SetCancelButton(ok);
  WindowManager manager(window);
  auto apply = [&] {
    GETCOLUMNINFO();
    XPGQ* c = SQEntry(column);
    if (!c) return;
    long* targets[4] = {&c->NFG, &c->NBG, &c->SFG, &c->SBG};
    // Each name is turned into a value with the field's current value as the second argument, and
    // the list is then reformatted.
    for (int i = 0; i < 4; ++i) *targets[i] = COLORSTRINGTOLONG(names[i], *targets[i]);
    REFORMATLISTBOX();
  };
  for (int i = 0; i < 4; ++i) {
    manager.On(EVENT_Accepted, lists[i], [&] {
      apply();
      return Level_Benign;
    });
  }
  manager.On(EVENT_Accepted, reset, [&] {
    // Sets all four colours to "None", redraws the drop lists, and then applies the change to the
    // column.
    for (std::string& name : names) name = "None";
    window.Display();
    apply();
    return Level_Benign;
  });
  manager.On(EVENT_Accepted, ok, [&] {
    manager.PostClose();
    return Level_Notify;
  });
  manager.Run();
}

void XPLORECLASS::SPINCOLATTRIBUTE(std::string_view code) {
  // Codes for list-level attributes go to SpinListAttribute; for a column only WID, HOS and DOS
  // open a window, and any other code returns.
  if (ListProp(code)) {
    SpinListAttribute(code);
    return;
  }
  GETCOLUMNINFO();
  XPGQ* start = SQEntry(CURRENTCOL);
  if (!start) return;
  // The column is taken once, and every apply in the window changes that same column.
  const int column = CURRENTCOL;
  const char* prompt = code == "WID"   ? "Width:"
                       : code == "HOS" ? "Header offset:"
                       : code == "DOS" ? "Data offset:"
                                       : nullptr;
  if (!prompt) return;
  // Any code that reaches this line is WID, HOS or DOS, so the last branch reads the data offset.
  long value = code == "WID" ? start->WIDTHDLU : code == "HOS" ? start->HOFFSET : start->FOFFSET;
  // Width can go up to 2000, and the header and data offsets up to 99.
  RunSpinWindow(prompt, value, code == "WID" ? 2000 : 99, [&] {
    GETCOLUMNINFO();
    if (XPGQ* c = SQEntry(column)) {
      (code == "WID"   ? c->WIDTHDLU
       : code == "HOS" ? c->HOFFSET
                       : c->FOFFSET) = static_cast<int>(value);
      REFORMATLISTBOX();
    }
  });
}

void XPLORECLASS::SpinListAttribute(std::string_view code) {
  // The same condition as in SetListAttribute is checked first, so the window does not open when
  // its changes would be dropped.
  if (!ListBox() || (code != "LHI" && !DEF.ALLOWBBRESIZE)) return;
  const char* prompt = code == "XPS"   ? "X Pos:"
                       : code == "YPS" ? "Y Pos:"
                       : code == "BWI" ? "Width:"
                       : code == "BHI" ? "Height:"
                                       : "Line Height:";
  long value = ListAttribute(code);
  // Line height is limited to 99; position and size go up to 2000.
  RunSpinWindow(prompt, value, code == "LHI" ? 99 : 2000, [&] { SetListAttribute(code, value); });
}

void XPLORECLASS::ENTRYCOLATTRIBUTE(std::string_view code) {
  GETCOLUMNINFO();
  XPGQ* start = SQEntry(CURRENTCOL);
  // Only the "HDR" code has an entry window; any other code does nothing.
  if (!start || code != "HDR") return;
  const int column = CURRENTCOL;
  std::string header = PlainHeader(*start);
  Window window("Attribute");
  window.Prompt("Header Text:");
  const int entry = window.Entry(header, "@s25");
  const int ok = window.Button("OK").Default();
  window.SetCancelButton(ok);
  WindowManager manager(window);
  // Each accepted edit sets the clipped header between ERASEVISUAL and SETVISUAL; RESTOREHEADER is
  // set even if the column's entry is no longer found.
  manager.On(EVENT_Accepted, entry, [&] {
    ERASEVISUAL();
    if (XPGQ* c = SQEntry(column)) {
      c->HEADER = CLIP(header);
      REFORMATLISTBOX();
    }
    RESTOREHEADER = true;
    SETVISUAL();
    return Level_Benign;
  });
  manager.On(EVENT_Accepted, ok, [&] {
    manager.PostClose();
    return Level_Notify;
  });
  manager.Run();
}

}  // namespace vx
