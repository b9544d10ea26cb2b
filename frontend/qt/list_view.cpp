/*
 * ListView sizes a list's table from the pixel widths it is handed and keeps its columns inside
 * its own width. SetColumnWidths stores the widths in widths_, and both it and resizeEvent then
 * call FitColumns. FitColumns scales the columns down in proportion when they want more room than
 * the view has, but keeps each one at least as wide as its heading. sizeHint adds up the same
 * stored widths. The fitting_ flag stops FitColumns from running again while it is still setting
 * widths.
 */
#include "frontend/qt/list_view.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

namespace vx::qt {
namespace {
constexpr int kRowsShown = 10;
constexpr int kHeadingMargins = 12;  // a header section's margins round its text, in pixels
}  // namespace

QSize ListView::sizeHint() const {
  const QHeaderView* header = horizontalHeader();
  int width = 0;
  for (int i = 0; i < header->count(); ++i) {
    if (header->isSectionHidden(i)) continue;
    const auto column = static_cast<std::size_t>(i);
    // Sections past the end of widths_ count at the header's current size.
    width += column < widths_.size() ? widths_[column] : header->sectionSize(i);
  }
  // The scroll bar's width is counted whether or not it shows, the same as in FitColumns, so a
  // view at its hinted width does not scale its columns.
  width += 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
  const int height = 2 * frameWidth() + (header->isHidden() ? 0 : header->sizeHint().height()) +
                     kRowsShown * verticalHeader()->defaultSectionSize();
  return {std::max(width, 160), height};
}

void ListView::SetColumnWidths(std::vector<int> widths) {
  widths_ = std::move(widths);
  FitColumns();
}

void ListView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  FitColumns();
}

void ListView::FitColumns() {
  // With no widths stored, Qt's own column widths stay as they are.
  if (fitting_ || widths_.empty()) return;
  fitting_ = true;
  QHeaderView* header = horizontalHeader();
  const int count = std::min(header->count(), static_cast<int>(widths_.size()));
  int wanted = 0;
  for (int i = 0; i < count; ++i) {
    if (!header->isSectionHidden(i)) wanted += widths_[static_cast<std::size_t>(i)];
  }
  // The room inside the frame and the vertical scroll bar, whether or not the bar shows yet:
  // rows added later must not push the last column under it.
  const int room = width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width();
  // Hidden sections are left out of `wanted`, and the `wanted > 0` test avoids a division by zero.
  // For example, wanted 600 and room 450 give a scale of 0.75, so a 200-pixel column becomes 150.
  const double scale = wanted > room && wanted > 0 ? static_cast<double>(room) / wanted : 1.0;
  for (int i = 0; i < count; ++i) {
    const int own = widths_[static_cast<std::size_t>(i)];
    const QString heading = model() ? model()->headerData(i, Qt::Horizontal).toString() : QString();
    // The heading's width is capped at the column's own width. For example, a column of its own 40
    // pixels under a heading needing 70 gets a floor of 40, not 70.
    const int least =
        std::min(own, std::max(header->minimumSectionSize(),
                               header->fontMetrics().horizontalAdvance(heading) + kHeadingMargins));
    // The cast rounds the scaled width down.
    setColumnWidth(i, std::max(least, static_cast<int>(own * scale)));
  }
  fitting_ = false;
}

}  // namespace vx::qt
