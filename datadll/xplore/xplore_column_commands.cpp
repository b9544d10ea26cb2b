// The commands on the list's columns: an attribute changed from the popup, a column moved,
// hidden or shown again, every column fitted to its contents, and the column bar shown or hidden.
#include "datadll/xplore/xplore_class.h"

#include <algorithm>

#include "framework/window_manager.h"
#include "runtime/pictures.h"
#include "runtime/text_functions.h"
#include "runtime/threads.h"
#include "runtime/window/cursor_scope.h"
#include "runtime/window/window.h"

namespace vx {

void XPLORECLASS::MODCOLATTRIBUTE(std::string_view code) {
  GETCOLUMNINFO();
  if (code == "EQL") {
    FILTEREQUAL = !FILTEREQUAL;
    SETKEYCODE(0);
    return;
  }
  if (code == "HSC" || code == "VSC") {
    const bool horizontal = code == "HSC";
    SetListScrollBar(horizontal, !ListScrollBar(horizontal));
    SETKEYCODE(0);
    return;
  }
  XPGQ* column = SQEntry(CURRENTCOL);
  if (!column) return;
  if (code.size() == 3 && (code[0] == 'H' || code[0] == 'F') && code[1] == 'J') {
    (code[0] == 'H' ? column->HJUST : column->FJUST) = code[2];
  } else if (code == "FXD") {
    column->FIXED = !column->FIXED;
  } else if (code == "ULI") {
    column->ULINE = !column->ULINE;
  } else if (code == "BDR") {
    column->BORDER = !column->BORDER;
  } else if (code == "RSZ") {
    column->RESIZE = !column->RESIZE;
  } else {
    return;
  }
  REFORMATLISTBOX();
  SETKEYCODE(0);
}

bool XPLORECLASS::MOVECOLLEFT() {
  if (CURRENTCOL <= 1) return false;  // the first column stays where it is
  return MoveColumn(CURRENTCOL, -1);
}

bool XPLORECLASS::MOVECOLRIGHT() {
  if (CURRENTCOL >= static_cast<int>(SQ.size())) return false;
  return MoveColumn(CURRENTCOL, 1);
}

bool XPLORECLASS::HIDECOLUMN() {
  GETCOLUMNINFO();
  if (SQ.size() <= 1 || !SQEntry(CURRENTCOL)) return false;
  const XPGQ hidden = SQ[static_cast<std::size_t>(CURRENTCOL - 1)];
  if (XPGQ* known = FQByQnos(hidden.QNOS)) {
    *known = hidden;
    known->COL = 0;
  }
  SQ.erase(SQ.begin() + (CURRENTCOL - 1));
  const bool sorted_hidden = VIEWORDER && QNOS == hidden.QNOS;
  if (!REFORMATLISTBOX()) return false;
  GETCOLUMNINFO();
  if (sorted_hidden) {
    // The list stays in that column's order; its mark has no column to stand on.
    SEQUENCENBR = 0;
  }
  if (CURRENTCOL > static_cast<int>(SQ.size())) CURRENTCOL = static_cast<int>(SQ.size());
  return true;
}

bool XPLORECLASS::SHOWCOLUMN(int qnos) {
  GETCOLUMNINFO();
  const XPGQ* known = FQByQnos(qnos);
  if (!known) return false;
  for (const XPGQ& shown : SQ) {
    if (shown.QNOS == qnos) return false;
  }
  XPGQ column = *known;
  column.DISPLAY = true;
  if (column.WIDTHDLU <= 0) column.WIDTHDLU = 40;
  SQ.push_back(column);
  if (!REFORMATLISTBOX()) {
    SQ.pop_back();
    return false;
  }
  GETCOLUMNINFO();
  return true;
}

void XPLORECLASS::ADJUSTALLCOLUMNS() {
  // Every cell of every column is measured: a long list takes a moment.
  const CursorScope busy(OwnerWindow(), CursorWait);
  GETCOLUMNINFO();
  auto letters = [](std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
  };
  const BrowseClass* browse = Browse();
  for (XPGQ& column : SQ) {
    std::size_t widest = letters(PlainHeader(column));
    for (std::size_t r = 0; browse && r < browse->Records(); ++r)
      widest = std::max(widest, letters(CellText(r, column)));
    int width = static_cast<int>(widest) * 4;
    if (column.FJUST == 'L' || column.FJUST == 'R') width += column.FOFFSET;
    if (column.FJUST == 'D') width += 1;
    if (column.ICONX) width += 11;
    column.WIDTHDLU = width + 1;
  }
  REFORMATLISTBOX();
}

void XPLORECLASS::TOGGLEBAR() {
  // Row selection or column selection, which starts on the first column.
  if (Control* list = ListBox())
    list->Set(Prop::SelectedColumn, list->Is(Prop::SelectedColumn) ? 0L : 1L);
}

}  // namespace vx
