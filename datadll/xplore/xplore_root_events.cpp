// The list's sort mark in its header, the mouse on the list and its header (sorting by a click,
// moving a column by a drag) and the events the list's window takes.
#include "datadll/xplore/xplore_root_class.h"

#include <algorithm>
#include <utility>

#include "datadll/utility/zq_browse_class.h"
#include "framework/window_manager.h"
#include "runtime/events.h"
#include "runtime/pictures.h"
#include "runtime/shared_memo.h"
#include "runtime/text_functions.h"
#include "runtime/window/cursor_scope.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/window.h"

namespace vx {

namespace {

// The label of a column that has none: the header, or the field's number.
std::string HeaderOf(const XPGQ& column) { return column.HEADER; }

}  // namespace

// ---- sorting and its mark ----

void XPLOREROOTCLASS::SHOWNEWSORT() {
  // The old mark is erased first, while SEQUENCENBR and QNOS still name the previously sorted
  // column; the ">Header" branch of ERASEVISUAL strips a token only from the column whose QNOS
  // matches.
  ERASEVISUAL();
  // This makes SETVISUAL write the ">Header" token again; without it that branch would leave the
  // new header bare.
  RESTOREHEADER = true;
  XPGQ* column = SQEntry(CURRENTCOL);
  if (!column) return;
  // A second click on the column already sorted flips its direction: ASCDESC 0 becomes 1, and
  // HDRTOKEN then takes DESCTOKEN.
  if (VIEWORDER && SEQUENCENBR == CURRENTCOL) {
    column->ASCDESC = column->ASCDESC ? 0 : 1;
  } else {
    // A newly sorted column starts in the direction held in the object's ASCDESC, which is then
    // reset to 0 so that only this one sort uses it.
    column->ASCDESC = ASCDESC;
    ASCDESC = 0;
    SEQUENCENBR = CURRENTCOL;
  }
  HDRTOKEN = column->ASCDESC ? DESCTOKEN : ASCTOKEN;
  QNOS = column->QNOS;
  // The FQ entry of the same field takes the direction too, so both lists agree.
  if (XPGQ* known = FQByQnos(QNOS)) known->ASCDESC = column->ASCDESC;
  VIEWORDER = true;
  // A column sort ends file sequence, both here and in the browse.
  FILESEQON = false;
  if (browse_) browse_->SetFileSequence(false);
  // The hook runs once the column, direction and QNOS are set, and before ApplySort hands the
  // order to the browse.
  SETNEWORDERFIELDS();
  ApplySort();
  SETVISUAL();
  SETKEYCODE(0);
}

void XPLOREROOTCLASS::SETVISUAL() {
  // Nothing is marked while no list is attached or the browse's own order holds (SEQUENCENBR 0).
  if (!list_ || !VIEWORDER || !SEQUENCENBR) return;
  // SQ is reread from the list first, so the mark lands on the format as shown now, after any
  // resize or move the user made.
  GETCOLUMNINFO();
  XPGQ* column = SQEntry(SEQUENCENBR);
  if (!column) return;
  if (VISUAL == "Underline") {
    column->ULINE = true;
    REFORMATLISTBOX();
  } else if (VISUAL == ">Header") {
    // The token is added once per sort: RESTOREHEADER is cleared right after, so repeated calls
    // never stack ">>".
    if (RESTOREHEADER) {
      column->HEADER = HDRTOKEN + HeaderOf(*column);
      RESTOREHEADER = false;
      REFORMATLISTBOX();
    }
  } else if (VISUAL == "Text Bar") {
    Window& w = OwnerWindow();
    std::string title = TITLETEXT;
    // The title is TITLETEXT up to its first double quote (all of it without one), or the column's
    // header when TITLETEXT is empty; e.g. `Holidays "x"` with an ascending sort gives `Holidays
    // (Ascending)`.
    const std::size_t quote = title.find('"');
    title = title.empty() ? HeaderOf(*column) : title.substr(0, quote);
    w.Title(title + (column->ASCDESC ? "(Descending)" : "(Ascending)"));
  }
}

void XPLOREROOTCLASS::ERASEVISUAL() {
  if (!list_) return;
  GETCOLUMNINFO();
  if (VISUAL == "Underline") {
    // Every underline is cleared, but the list is reformatted only when one was actually set.
    bool any = false;
    for (XPGQ& column : SQ) {
      any = any || column.ULINE;
      column.ULINE = false;
    }
    if (any) REFORMATLISTBOX();
  } else if (VISUAL == ">Header") {
    bool any = false;
    for (XPGQ& column : SQ) {
      // A header loses a token only when it starts with it and belongs to the sorted field, so
      // another column whose header begins with ">" keeps it; an empty token is skipped, since
      // rfind("", 0) would match any header.
      for (const std::string& token : {ASCTOKEN, DESCTOKEN}) {
        if (!token.empty() && column.HEADER.rfind(token, 0) == 0 && column.QNOS == QNOS) {
          column.HEADER.erase(0, token.size());
          any = true;
          break;
        }
      }
    }
    if (any) REFORMATLISTBOX();
  } else if (VISUAL == "Text Bar") {
    Window& w = OwnerWindow();
    std::string title = TITLETEXT.empty() ? w.Title() : TITLETEXT;
    const std::size_t quote = title.find('"');
    // The title is kept up to and including its first double quote and "Key Sequence" follows; a
    // title without a quote is left unchanged.
    if (quote != std::string::npos) w.Title(title.substr(0, quote + 1) + "Key Sequence");
  }
}

void XPLOREROOTCLASS::KeySequence() {
  // The mark is erased while QNOS still names the sorted field; zeroing it afterwards makes
  // ApplySort apply no column order.
  ERASEVISUAL();
  SEQUENCENBR = 0;
  QNOS = 0;
  VIEWORDER = false;
  ApplySort();
}

// ---- the mouse ----

void XPLOREROOTCLASS::LEFTBUTTONDOWN() {
  // Each left press clears the press state, so a press off the header leaves pressed_ false and
  // the release then does nothing.
  pressed_ = false;
  dragging_ = false;
  const long row = list_->GetNumber(Prop::MouseDownRow);
  const long field = list_->GetNumber(Prop::MouseDownField);
  const long zone = list_->GetNumber(Prop::MouseDownZone);
  // Only a press on the header row (row 0) over a column, not on its right border or outside,
  // starts a click or a drag.
  if (row != 0 || field <= 0 || zone == ListZone_RightBorder || zone == ListZone_Outside) return;
  GETCOLUMNINFO();
  CURRENTCOL = static_cast<int>(field);
  press_col_ = CURRENTCOL;
  pressed_ = true;
}

void XPLOREROOTCLASS::LEFTBUTTONUP(bool show_message) {
  const long row = list_->GetNumber(Prop::MouseUpRow);
  const long field = list_->GetNumber(Prop::MouseUpField);
  const long zone = list_->GetNumber(Prop::MouseUpZone);
  // The state is taken and cleared at once, so each press is handled by one release only.
  const bool was_pressed = pressed_;
  const bool was_dragging = dragging_;
  pressed_ = false;
  dragging_ = false;
  if (!was_pressed) return;
  if (was_dragging) {
    // A header dropped on another column's header moves its column there, a place at a time.
    if (row != 0 || field <= 0 || field == press_col_) return;
    CURRENTCOL = press_col_;
    drop_col_ = static_cast<int>(field);
    // The move is posted rather than done here: TakeEvent moves the column one place and posts
    // again until it reaches drop_col_; a press on column 4 dropped on 2 goes 4 to 3 to 2.
    OwnerWindow().Post(field < press_col_ ? EVENT_ListMoveLeft : EVENT_ListMoveRight,
                       list_->Number());
    return;
  }
  // A release outside a header column only rereads SQ, which picks up a width changed by dragging
  // a right border.
  if (zone == ListZone_RightBorder || zone == ListZone_Outside || row != 0 || field <= 0) {
    GETCOLUMNINFO();
    return;
  }
  CURRENTCOL = static_cast<int>(field);
  const XPGQ* column = SQEntry(CURRENTCOL);
  if (!column) return;
  // Only a column marked SORTFIELD sorts; EVENT_ListSorted is posted so the rows are read again in
  // TakeEvent, under the busy pointer and after HANDLEMYEVENTS.
  if (column->SORTFIELD) {
    SHOWNEWSORT();
    OwnerWindow().Post(EVENT_ListSorted, list_->Number());
  } else if (show_message) {
    MESSAGE("Data cannot be ordered on column: " + CLIP(column->HEADER) + "(" +
                CLIP(column->FIELD) + ")",
            "Re-Order Option", MessageIcon::Information);
  }
}

void XPLOREROOTCLASS::RIGHTBUTTONDOWN() {
  const long field = list_->GetNumber(Prop::MouseDownField);
  const long zone = list_->GetNumber(Prop::MouseDownZone);
  GETCOLUMNINFO();
  // Unlike the left press, the row is not checked: a right press over any column but its right
  // border sets CURRENTCOL.
  if (zone != ListZone_RightBorder && field >= 1) CURRENTCOL = static_cast<int>(field);
}

void XPLOREROOTCLASS::RIGHTBUTTONUP() {
  const long row = list_->GetNumber(Prop::MouseUpRow);
  const long field = list_->GetNumber(Prop::MouseUpField);
  const long zone = list_->GetNumber(Prop::MouseUpZone);
  // The popup is offered only for a right release on a header column.
  if (row != 0 || field < 1 || zone == ListZone_RightBorder) return;
  SETKEYCODE(0);
  IGNOREEVENT = true;
  const int choice = POPUP("Cancel|Key Sequence|File Sequence");
  // Choices 2 and 3 both drop the column sort; 3 then turns file sequence on, and Reset(false)
  // rereads the rows. Cancel (1) or no choice leaves the order alone.
  if (choice == 2 || choice == 3) {
    KeySequence();
    FILESEQON = choice == 3;
    browse_->SetFileSequence(FILESEQON);
    if (manager_) manager_->Reset(false);
  }
}

bool XPLOREROOTCLASS::MoveColumn(int column, int step) {
  GETCOLUMNINFO();
  const int to = column + step;
  // The column and its target must both lie within SQ; moving column 1 left gives 0 and returns
  // false, which ends a drag's chain of posted moves.
  if (column < 1 || to < 1 || column > static_cast<int>(SQ.size()) ||
      to > static_cast<int>(SQ.size()))
    return false;
  std::swap(SQ[static_cast<std::size_t>(column - 1)], SQ[static_cast<std::size_t>(to - 1)]);
  // When the new format would pass kMaxFormat, the list keeps its own format and false ends the
  // chain.
  if (!REFORMATLISTBOX()) return false;
  GETCOLUMNINFO();
  // CURRENTCOL follows the moved column, so the next posted step moves the same column again.
  CURRENTCOL = to;
  return true;
}

// ---- the window ----

void XPLOREROOTCLASS::SetAlerts() {
  // opened_ tells Kill the layout must be kept; the sort orders are added before GETBBSIZE because
  // a kept sort is restored there only on a column with SORTFIELD set.
  opened_ = true;
  ADDALLCOLUMNSORTORDERS();
  GETBBSIZE(procedure_, list_name_);
}

void XPLOREROOTCLASS::Kill() {
  if (opened_ && list_) {
    // The sorted column's list position and direction are kept; sequence stays 0 under the key
    // order. A descending sort on the third shown column keeps PrevCol 3 and AscDesc 1.
    const bool sorted = VIEWORDER && QNOS;
    const int direction = sorted && SortedDescending() ? 1 : 0;
    int sequence = 0;
    if (sorted) {
      for (const XPGQ& q : SQ) {
        if (q.QNOS == QNOS) sequence = q.COL;
      }
    }
    ERASEVISUAL();  // the layout is kept without the sort's mark; the sort is kept beside it
    PUTINIX(procedure_, list_name_, sequence, direction);
  }
  // Clearing opened_ keeps a second Kill from writing the layout again; KILL runs even when the
  // window never opened.
  opened_ = false;
  KILL();
}

Level XPLOREROOTCLASS::TakeEvent() {
  // Only events of this list's control reach the handlers below.
  if (!list_ || FIELD() != list_->Number()) return Level_Benign;
  switch (EVENT()) {
    case EVENT_ListLeftDown:
      LEFTBUTTONDOWN();
      return Level_Benign;
    case EVENT_ListDragBegun:
      // A drag counts only when it began from a press on a header.
      if (pressed_) dragging_ = true;
      return Level_Benign;
    case EVENT_ListLeftUp:
      // Cleared before the release, so a release that does not sort never re-adds a header token;
      // SHOWNEWSORT sets it again when it sorts.
      RESTOREHEADER = false;
      LEFTBUTTONUP(true);
      return Level_Benign;
    case EVENT_ListRightDown:
      RIGHTBUTTONDOWN();
      return Level_Benign;
    case EVENT_ListRightUp:
      RIGHTBUTTONUP();
      return Level_Benign;
    case EVENT_ListSorted: {
      // Re-reading the rows in a column's order shows the busy pointer; the key order does not.
      const CursorScope busy(VIEWORDER ? &OwnerWindow() : nullptr, CursorWait);
      HANDLEMYEVENTS();  // the popup's filter is applied to the new order first
      // Reset(false) rereads the rows in the new order.
      if (manager_) manager_->Reset(false);
      return Level_Benign;
    }
    case EVENT_ListMoveLeft:
    case EVENT_ListMoveRight: {
      const int step = EVENT() == EVENT_ListMoveLeft ? -1 : 1;
      // The move is posted again until the column stands on drop_col_; once it arrives or a move
      // fails, drop_col_ is cleared.
      if (MoveColumn(CURRENTCOL, step) && drop_col_ && CURRENTCOL != drop_col_) {
        OwnerWindow().Post(EVENT(), list_->Number());
      } else {
        drop_col_ = 0;
      }
      return Level_Benign;
    }
    case EVENT_ColumnResize:
      GETCOLUMNINFO();
      return Level_Benign;
    case EVENT_AlertKey:
      // A double click goes to LEFTBUTTON2 only when the browse has not claimed it; either way it
      // is not passed to HANDLEMYEVENTS.
      if (KEYCODE() == MouseLeft2) {
        if (!claimed_by_browse_) LEFTBUTTON2();
        return Level_Benign;
      }
      return HANDLEMYEVENTS();
    default:
      return HANDLEMYEVENTS();
  }
}

bool XPLOREROOTCLASS::LEFTBUTTON2() {
  if (!list_) return false;
  const long row = list_->GetNumber(Prop::MouseDownRow);
  const long field = list_->GetNumber(Prop::MouseDownField);
  const long zone = list_->GetNumber(Prop::MouseDownZone);
  // Only a double click on a header's right border fits the column; the result is still true for
  // any header double click (row 0) or row 255, even though nothing was fitted.
  if (row != 0 || zone != ListZone_RightBorder || field < 1) return row == 0 || row == 255;
  GETCOLUMNINFO();
  XPGQ* column = SQEntry(static_cast<int>(field));
  if (!column) return true;
  // The widest value the column shows under its picture, or its header: a dialog unit is a
  // quarter of a letter.
  std::size_t widest = 0;
  // Letters are counted as UTF-8 code points: every byte that is not a continuation byte
  // (10xxxxxx). "Zürich" has 7 bytes and counts 6.
  auto measure = [](std::string_view text) {
    std::size_t letters = 0;
    for (unsigned char c : text) letters += (c & 0xC0) != 0x80 ? 1 : 0;
    return letters;
  };
  const std::size_t field_index = static_cast<std::size_t>(column->QNOS);
  for (std::size_t r = 0; r < browse_->Records(); ++r) {
    const std::vector<std::string> fields = browse_->Fields(r);
    // A row whose fields do not reach the column's QNOS is skipped.
    if (field_index == 0 || field_index > fields.size()) continue;
    const std::string shown = column->PICTURE.empty()
                                  ? fields[field_index - 1]
                                  : FORMAT(fields[field_index - 1], column->PICTURE);
    widest = std::max(widest, measure(CLIP(LEFT(shown))));
  }
  widest = std::max(widest, measure(column->HEADER));
  // E.g. a widest value of 10 letters gives 40; a left indent of 2 makes 42, an icon 53, and the
  // final +1 gives WIDTHDLU 54.
  int width = static_cast<int>(widest) * 4;
  switch (column->FJUST) {
    case 'L':
      width += column->FOFFSET;
      break;
    case 'R':
      width += column->FOFFSET;
      break;
    case 'D':
      width += 1;
      break;
    default:
      break;
  }
  if (column->ICONX) width += 11;
  column->WIDTHDLU = width + 1;
  // When the format would pass kMaxFormat, the list keeps its old width even though WIDTHDLU was
  // changed.
  REFORMATLISTBOX();
  return true;
}

}  // namespace vx
