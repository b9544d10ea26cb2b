// How the columns of a list's printout share the width of the page.
//
// Each column needs the width of its widest text (its header, a cell or its total) at the
// print's font size. The largest size between the two limits at which every column fits on one
// line is taken, and what is left of the width is shared out equally among the columns. When
// not even the smallest size leaves them all on one line, they print at that size and the widest
// are narrowed alike until the page holds them: a column that needs no more than that equal
// width keeps its own, the narrowed ones wrap their cells onto further lines of the row. Only
// when a narrowed column would be narrower than kLeastWrapWidth is the rightmost column left out
// (and the sharing starts again), so every column printed holds its texts whole.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace vx {

inline constexpr long kPrintColumnGap = 100;  // after each column's text, in report units
inline constexpr long kLeastWrapWidth = 700;  // the narrowest a column is made to wrap in

struct PrintedColumn {
  std::size_t column = 0;  // which of the list's columns (from 0)
  long x = 0;              // from the page's left margin
  long width = 0;          // for the column's texts; the gap follows
  bool narrowed = false;   // narrower than its widest text: its texts wrap
};

struct PrintColumns {
  int size = 0;                        // the font size the columns print in
  std::vector<PrintedColumn> columns;  // left to right, the leftmost of the list's columns
  long width = 0;                      // what they take of the page, gaps included
};

// Lays out `count` columns on a page `page_width` wide (at least the leftmost column is kept);
// `need(column, size)` answers the width of the column's widest text at a font size.
PrintColumns LayOutPrintColumns(std::size_t count,
                                const std::function<long(std::size_t, int)>& need, long page_width,
                                int least_size, int largest_size);

}  // namespace vx
