/*
 * Builds and runs the list's popup for the extension. ADDITEMSTOPOPUP adds the Output, List,
 * Filter and Xplore submenus, with items chosen by LISTTYPE and the MASK bits, and hooks
 * PREPAREPOPUP to run before each showing. PREPAREPOPUP picks the current column: the one under
 * the mouse, or the selected one when INVOKEPOPUP opened the popup from the keys. It then sets
 * each item's check, text and greying from that column and the highlighted cell. SetAlerts adds
 * four keys to the list, and HANDLEMYEVENTS turns those keys and the items' events into column,
 * list, filter, print and export operations.
 */
#include "datadll/xplore/xplore_class.h"

#include <algorithm>
#include <initializer_list>

#include "framework/window_manager.h"
#include "runtime/csv.h"
#include "runtime/events.h"
#include "runtime/pictures.h"
#include "runtime/text_functions.h"
#include "runtime/threads.h"
#include "runtime/window/cursor_scope.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

// At most `bytes` bytes of a text, never cutting a character in two.
std::string CutAt(std::string text, std::size_t bytes) {
  // Example: with bytes 2 and the text "aé" (the é is two bytes, the second a continuation byte
  // 10xxxxxx), the step back lands on 1 and "a" is kept; a cut already on a character's first byte
  // stays where it is.
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

// Alerts a control on several keys as one Alert call per key would (each key once, after those
// it had), with one change of its alert list.
void AlertKeys(Control& control, std::initializer_list<int> keycodes) {
  // The alert list is a "|"-separated text of key codes. Example: "1146" with keys {1146, 1147}
  // becomes "1146|1147"; an empty list gets no leading "|", and the control is set only when
  // something was added.
  const std::string before = control.Get(Prop::Alert);
  std::string keys = before;
  for (int keycode : keycodes) {
    const std::string key = std::to_string(keycode);
    bool known = false;
    // On an empty list the single empty token never equals a key, so the key is appended.
    for (std::size_t start = 0; start <= keys.size() && !known;) {
      const std::size_t end = std::min(keys.find('|', start), keys.size());
      known = std::string_view(keys).substr(start, end - start) == key;
      start = end + 1;
    }
    if (known) continue;
    if (!keys.empty()) keys += '|';
    keys += key;
  }
  if (keys != before) control.Set(Prop::Alert, keys);
}

struct PopupEntry {
  const char* code;
  int event;
};

}  // namespace

// ---- the popup ----

void XPLORECLASS::ADDITEMSTOPOPUP() {
  BrowseClass* browse = Browse();
  if (!browse || !ListBox()) return;
  PopupClass& popup = browse->Popup;
  const int list = ListBox()->Number();
  auto item = [&](std::string_view text, std::string_view name, int event, int level) {
    popup.AddItemEvent(text, name, event, list, level);
  };
  auto masked = [&](long bits) { return (MASK & bits) != 0; };
  // A list of type 1 gets a separator before these items when the popup already holds some of its
  // own.
  if (LISTTYPE == 1 && !popup.MenuTextEmpty()) popup.AddItemAt("-", "S11", 1);
  popup.AddSubMenu("&Output", "Output", 1);
  item("Print All", "PVW", EVENT_XplorePrintAll, 2);
  item("Print Page", "PPG", EVENT_XplorePrintPage, 2);
  item("Export to ASCII (" + ASCIIFILENAME + ")", "ASC", EVENT_XploreExportAscii, 2);
  item("Export to HTML (" + HTMLFILENAME + ")", "HTM", EVENT_XploreExportHtml, 2);
  item("Graph on", "GBR", EVENT_XploreGraph, 2);
  popup.AddSubMenu("&List", "List", 1);
  item("Reset to Default", "DEF", EVENT_XploreResetToDefault, 2);
  item("Best-fit Column Widths", "ADJ", EVENT_XploreBestFit, 2);
  if (masked(0x100000)) item("List Properties", "PRP", EVENT_XploreListProperties, 2);
  item("Sort on", "SRT", EVENT_XploreSortOn, 2);
  if (LISTTYPE == 1) {
    popup.AddSubMenu("&Filter", "Filter", 2);
    item("Add Filter of", "ADDF1", EVENT_XploreFilterEqual, 3);
    item("Add Filter of", "ADDF4", EVENT_XploreFilterNotEqual, 3);
    popup.AddItemAt("-", "S31", 3);
    item("Add Filter of", "ADDF2", EVENT_XploreFilterLess, 3);
    item("Add Filter of", "ADDF3", EVENT_XploreFilterGreater, 3);
    item("Add = to Filter", "EQL", EVENT_XploreFilterEquality, 3);
    popup.AddItemAt("-", "S32", 3);
    item("Cancel Filter", "VOID", EVENT_XploreFilterCancel, 3);
  }
  // The "&ListBox" items live in "&Xplore" too, so a mask of only the list's font or vertical
  // scroll bar (bits outside 0xEDEFEFFF) still gets the menu that holds them.
  if (masked(0xEDEFEFFF | 0x1FE00000)) {
    popup.AddSubMenu("&Xplore", "Xplore", 2);
    // From here each item is added only when its bit is set in MASK, and a group's separator only
    // when some item of the group was.
    if (masked(0x2000)) {
      item("Move Left", "MCL", EVENT_ListMoveLeft, 3);
      item("Move Right", "MCR", EVENT_ListMoveRight, 3);
      popup.AddItemAt("-", "S21", 3);
    }
    if (masked(0x200)) item("Header offset", "HOS", EVENT_XploreHeaderOffset, 3);
    if (masked(0x10)) item("Data offset", "DOS", EVENT_XploreDataOffset, 3);
    if (masked(0x800)) item("Width", "WID", EVENT_XploreWidth, 3);
    if (masked(0x400)) item("Header Text", "HDR", EVENT_XploreHeaderText, 3);
    // 0xE10 is the four bits just tested together: 0x800, 0x400, 0x200 and 0x10.
    if (masked(0xE10)) popup.AddItemAt("-", "S22", 3);
    // Data justification takes bits 1, 2, 4 and 8 for left, centre, right and decimal; the events
    // are the numbers HANDLEMYEVENTS maps back to the same codes.
    const PopupEntry data[] = {{"FJL", 1041}, {"FJC", 1043}, {"FJR", 1042}, {"FJD", 1044}};
    const char* data_text[] = {"Data Just left", "Data Just Center", "Data Just Right",
                               "Data Just Decimal"};
    for (int i = 0; i < 4; ++i) {
      if (masked(1L << i)) item(data_text[i], data[i].code, data[i].event, 3);
    }
    if (masked(0xF)) popup.AddItemAt("-", "S23", 3);
    const PopupEntry header[] = {{"HJL", 1037}, {"HJC", 1039}, {"HJR", 1038}, {"HJD", 1040}};
    const char* header_text[] = {"Hdr Just left", "Hdr Just Center", "Hdr Just Right",
                                 "Hdr Just Decimal"};
    for (int i = 0; i < 4; ++i) {
      // Header justification takes 0x20 to 0x100 in the same order, and 0x1E0 joins them for the
      // separator.
      if (masked(0x20L << i)) item(header_text[i], header[i].code, header[i].event, 3);
    }
    if (masked(0x1E0)) popup.AddItemAt("-", "S24", 3);
    const PopupEntry flags[] = {{"RSZ", 1054}, {"BDR", 1053}, {"ULI", 1052}, {"FXD", 1051}};
    const char* flag_text[] = {"Resize", "Border", "Underline", "Fixed"};
    for (int i = 0; i < 4; ++i) {
      // Resize, border, underline and fixed take 0x80000 down to 0x10000, joined as 0xF0000.
      if (masked(0x80000L >> i)) item(flag_text[i], flags[i].code, flags[i].event, 3);
    }
    if (masked(0xF0000)) popup.AddItemAt("-", "S25", 3);
    popup.AddItemAt("-", "S29", 3);
    if (masked(0x1FE00000)) {
      popup.AddSubMenu("&ListBox", "ListBox", 3);
      const PopupEntry place[] = {{"XPS", EVENT_XploreListX},
                                  {"YPS", EVENT_XploreListY},
                                  {"BWI", EVENT_XploreListWidth},
                                  {"BHI", EVENT_XploreListHeight}};
      const char* place_text[] = {"X Pos", "Y Pos", "Width", "Height"};
      for (int i = 0; i < 4; ++i) {
        // X, Y, width and height take 0x200000 up to 0x1000000, the bits 0x1E00000 joins.
        if (masked(0x200000L << i)) item(place_text[i], place[i].code, place[i].event, 4);
      }
      if (masked(0x1E00000)) popup.AddItemAt("-", "S31", 4);
      if (masked(0x4000000)) item("Line Height", "LHI", EVENT_XploreLineHeight, 4);
      if (masked(0x8000000)) item("H Scroll", "HSC", EVENT_XploreHScroll, 4);
      if (masked(0x10000000)) item("V Scroll", "VSC", EVENT_XploreVScroll, 4);
      if (masked(0x1C000000)) popup.AddItemAt("-", "S32", 4);
      if (masked(0x2000000)) item("Font", "FNT", EVENT_XploreListFont, 4);
      popup.AddItemAt("-", "S26", 3);
    }
    if (masked(0x8000)) item("Colors", "CLR", EVENT_XploreColors, 3);
  }
  // Checks, texts and greying depend on the column at the moment of showing, so they are set each
  // time the popup is asked for.
  popup.BeforeAsk = [this] { PREPAREPOPUP(); };
}

std::string XPLORECLASS::PlainHeader(const XPGQ& column) const {
  std::string header = CLIP(column.HEADER);
  // Only the header-sorted column carries the mark (its QNOS equals the list's and is nonzero).
  // The first token the header starts with is removed, ASCTOKEN tried before DESCTOKEN; an empty
  // token is never taken.
  if (VISUAL == ">Header" && column.QNOS == QNOS && QNOS) {
    for (const std::string& token : {ASCTOKEN, DESCTOKEN}) {
      if (!token.empty() && header.rfind(token, 0) == 0) {
        header.erase(0, token.size());
        break;
      }
    }
  }
  return header;
}

std::string XPLORECLASS::CellText(std::size_t row, const XPGQ& column) const {
  const BrowseClass* browse = Browse();
  if (!browse || row >= browse->Records()) return {};
  const std::vector<std::string> fields = browse->Fields(row);
  // QNOS counts the browse's fields from 1; 0, or a number past the last field, gives an empty
  // text.
  const std::size_t field = static_cast<std::size_t>(column.QNOS);
  if (field == 0 || field > fields.size()) return {};
  const std::string shown =
      column.PICTURE.empty() ? fields[field - 1] : FORMAT(fields[field - 1], column.PICTURE);
  return CLIP(LEFT(shown));
}

std::string XPLORECLASS::SelectedCell() const {
  const BrowseClass* browse = Browse();
  // A missing browse or column, or no highlighted row (Selected below 1), gives an empty cell.
  const XPGQ* column = const_cast<XPLORECLASS*>(this)->SQEntry(CURRENTCOL);
  if (!browse || !column || browse->Selected() < 1) return {};
  // Selected counts rows from 1 and CellText from 0; the cell is cut to 80 bytes for the filter
  // items' texts.
  return CutAt(CellText(static_cast<std::size_t>(browse->Selected() - 1), *column), 80);
}

void XPLORECLASS::PREPAREPOPUP() {
  Control* list = ListBox();
  BrowseClass* browse = Browse();
  if (!list || !browse) return;
  GETCOLUMNINFO();
  // A right click on a row names the column under the mouse; the popup opened from the keys
  // works on the column the user selected (INVOKEPOPUP).
  if (!keyboard_popup_ && list->GetNumber(Prop::MouseDownRow) > 0 &&
      list->GetNumber(Prop::MouseDownField) > 0) {
    CURRENTCOL = static_cast<int>(list->GetNumber(Prop::MouseDownField));
  }
  // A CURRENTCOL that names no column falls back to 1, or to 0 with no columns. The column may
  // then be null: every check is cleared and justification shows as left.
  if (!SQEntry(CURRENTCOL)) CURRENTCOL = SQ.empty() ? 0 : 1;
  const XPGQ* column = SQEntry(CURRENTCOL);
  PopupClass& popup = browse->Popup;
  const std::string header = column ? PlainHeader(*column) : std::string();
  popup.SetItemCheck("FXD", column && column->FIXED);
  popup.SetItemCheck("ULI", column && column->ULINE);
  popup.SetItemCheck("BDR", column && column->BORDER);
  popup.SetItemCheck("RSZ", column && column->RESIZE);
  const char hj = column ? column->HJUST : 'L';
  const char fj = column ? column->FJUST : 'L';
  popup.SetItemCheck("HJL", hj == 'L');
  popup.SetItemCheck("HJC", hj == 'C');
  popup.SetItemCheck("HJR", hj == 'R');
  popup.SetItemCheck("HJD", hj == 'D');
  popup.SetItemCheck("FJL", fj == 'L');
  popup.SetItemCheck("FJC", fj == 'C');
  popup.SetItemCheck("FJR", fj == 'R');
  popup.SetItemCheck("FJD", fj == 'D');
  popup.SetItemCheck("EQL", FILTEREQUAL);
  popup.SetItemCheck("HSC", ListScrollBar(true));
  popup.SetItemCheck("VSC", ListScrollBar(false));
  // A list that keeps to its window's layout has no place or size of its own to change.
  for (const char* name : {"XPS", "YPS", "BWI", "BHI"})
    popup.SetItemEnable(name, DEF.ALLOWBBRESIZE);
  const std::string cell = SelectedCell();
  const std::string eq = FILTEREQUAL ? "=" : "";
  // Example: header "Name", cell "Smith" and FILTEREQUAL set give "Add Filter of (Name <= Smith)"
  // and "(Name >= Smith)"; without it, "<" and ">".
  popup.SetText("ADDF1", "Add Filter of (" + header + " = " + cell + ")");
  popup.SetText("ADDF4", "Add Filter of (" + header + " <> " + cell + ")");
  popup.SetText("ADDF2", "Add Filter of (" + header + " <" + eq + " " + cell + ")");
  popup.SetText("ADDF3", "Add Filter of (" + header + " >" + eq + " " + cell + ")");
  // A filter needs a view field with a name and at least one row to take the cell from.
  const bool filterable =
      column && column->VIEWFIELD && !column->FIELD.empty() && browse->Records() > 0;
  for (const char* name : {"ADDF1", "ADDF2", "ADDF3", "ADDF4"})
    popup.SetItemEnable(name, filterable);
  popup.SetItemEnable("VOID", !conditions_.empty());
  // Sort, graph and print are greyed unless the column and the class's switches allow them;
  // HANDLEMYEVENTS tests the same switches again for events that arrive another way.
  popup.SetText("SRT", "Sort on " + header);
  popup.SetItemEnable("SRT", column && column->SORTFIELD);
  popup.SetText("GBR", "Graph on " + header);
  popup.SetItemEnable("GBR", GRAPH && column && column->GRAPHOK);
  popup.SetItemEnable("PVW", PRINTVIEW && browse->Records() > 0);
  popup.SetItemEnable("PPG", PRINTPAGE && browse->Records() > 0);
}

void XPLORECLASS::SetAlerts() {
  // The root's keys are set first; AlertKeys adds only those the list lacks, so a second call adds
  // no duplicates.
  XPLOREROOTCLASS::SetAlerts();
  if (Control* list = ListBox()) AlertKeys(*list, {AltF11, AltF12, CtrlAltR, AltM});
}

Level XPLORECLASS::HANDLEMYEVENTS() {
  const int event = EVENT();
  if (event == EVENT_AlertKey) {
    // Any other alert key is left to others; every path of this handler answers Level_Benign.
    switch (KEYCODE()) {
      case AltF11:
        ADJUSTALLCOLUMNS();
        break;
      case AltF12:
        RESETTODEFAULT();
        break;
      case CtrlAltR:
        TOGGLEBAR();
        break;
      case AltM:
        INVOKEPOPUP();
        break;
      default:
        return Level_Benign;
    }
    return Level_Benign;
  }
  switch (event) {
    case EVENT_XploreResetToDefault:
      RESETTODEFAULT();
      break;
    // These numbers are the popup's events: 1037 to 1040 header left, right, centre and decimal,
    // 1041 to 1044 the same for data, 1051 to 1054 fixed, underline, border and resize.
    case 1037:
      MODCOLATTRIBUTE("HJL");
      break;
    case 1038:
      MODCOLATTRIBUTE("HJR");
      break;
    case 1039:
      MODCOLATTRIBUTE("HJC");
      break;
    case 1040:
      MODCOLATTRIBUTE("HJD");
      break;
    case 1041:
      MODCOLATTRIBUTE("FJL");
      break;
    case 1042:
      MODCOLATTRIBUTE("FJR");
      break;
    case 1043:
      MODCOLATTRIBUTE("FJC");
      break;
    case 1044:
      MODCOLATTRIBUTE("FJD");
      break;
    case 1051:
      MODCOLATTRIBUTE("FXD");
      break;
    case 1052:
      MODCOLATTRIBUTE("ULI");
      break;
    case 1053:
      MODCOLATTRIBUTE("BDR");
      break;
    case 1054:
      MODCOLATTRIBUTE("RSZ");
      break;
    case EVENT_XploreFilterEquality:
      MODCOLATTRIBUTE("EQL");
      break;
    case EVENT_XploreHScroll:
      MODCOLATTRIBUTE("HSC");
      break;
    case EVENT_XploreVScroll:
      MODCOLATTRIBUTE("VSC");
      break;
    case EVENT_XploreListX:
      SPINCOLATTRIBUTE("XPS");
      break;
    case EVENT_XploreListY:
      SPINCOLATTRIBUTE("YPS");
      break;
    case EVENT_XploreListWidth:
      SPINCOLATTRIBUTE("BWI");
      break;
    case EVENT_XploreListHeight:
      SPINCOLATTRIBUTE("BHI");
      break;
    case EVENT_XploreLineHeight:
      SPINCOLATTRIBUTE("LHI");
      break;
    case EVENT_XploreHideColumn:
      HIDECOLUMN();
      break;
    case EVENT_XploreListProperties:
      PROCREFORMAT();
      break;
    case EVENT_XploreWidth:
      SPINCOLATTRIBUTE("WID");
      break;
    case EVENT_XploreHeaderOffset:
      SPINCOLATTRIBUTE("HOS");
      break;
    case EVENT_XploreDataOffset:
      SPINCOLATTRIBUTE("DOS");
      break;
    case EVENT_XploreHeaderText:
      ENTRYCOLATTRIBUTE("HDR");
      break;
    case EVENT_XploreColors:
      COLORCOLATTRIBUTE();
      break;
    case EVENT_XploreListFont:
      LISTFONT();
      break;
    case EVENT_XploreBestFit:
      ADJUSTALLCOLUMNS();
      break;
    case EVENT_XploreSortOn:
      // After the sort, EVENT_ListSorted goes to the list's window with the list's number; when
      // that reaches this handler, its case below re-applies the filter.
      if (const XPGQ* column = SQEntry(CURRENTCOL); column && column->SORTFIELD) {
        SHOWNEWSORT();
        if (ListBox()) ListBox()->OwnerWindow().Post(EVENT_ListSorted, ListBox()->Number());
      }
      break;
    case EVENT_XploreGraph:
      if (const XPGQ* column = SQEntry(CURRENTCOL); column && GRAPH && column->GRAPHOK)
        SHOWBARGRAPH();
      break;
    case EVENT_XplorePrintAll:
      if (PRINTVIEW) PRINTBROWSE("View");
      break;
    case EVENT_XplorePrintPage:
      if (PRINTPAGE) PRINTBROWSE("Page");
      break;
    case EVENT_XploreExportAscii:
      EXPORTASCII();
      break;
    case EVENT_XploreExportHtml:
      EXPORTHTML();
      break;
    case EVENT_XploreFilterEqual:
    case EVENT_XploreFilterLess:
    case EVENT_XploreFilterGreater:
    case EVENT_XploreFilterNotEqual:
      ADDFILTER(event);
      break;
    case EVENT_XploreFilterCancel:
      CANCELFILTER();
      break;
    case EVENT_ListSorted:
      APPLYFILTER();
      break;
    default:
      return Level_Benign;
  }
  return Level_Benign;
}

void XPLORECLASS::INVOKEPOPUP() {
  Control* list = ListBox();
  BrowseClass* browse = Browse();
  if (!list || !browse) return;
  const long selected = list->GetNumber(Prop::SelectedColumn);
  // SelectedColumn counts from 1; no selected column, or one past the list's columns, opens no
  // popup.
  if (selected < 1 || selected > static_cast<long>(list->Columns().size())) return;
  CURRENTCOL = static_cast<int>(selected);
  // Under the list, at the middle of the selected column.
  long middle = 0;
  // The widths of the columns before it plus half its own. Example: widths 40, 60 and 80 with
  // column 3 give 40 + 60 + 40 = 140.
  for (long c = 1; c < selected; ++c)
    middle += list->Columns()[static_cast<std::size_t>(c - 1)].width;
  middle += list->Columns()[static_cast<std::size_t>(selected - 1)].width / 2;
  // The flag is set only while AskAt runs, so PREPAREPOPUP (BeforeAsk) keeps the selected column
  // instead of the one under the mouse.
  keyboard_popup_ = true;
  browse->Popup.AskAt(middle, -1, list->Number());
  keyboard_popup_ = false;
}

}  // namespace vx
