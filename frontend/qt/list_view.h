// The table that shows a list control: as wide as its columns want (so a window opens with
// every column showing what it was designed to show) and some rows high. Where the view is
// narrower than its columns (a window sized smaller, the vertical scroll bar taking its width),
// the columns are narrowed to fit inside the view, each in proportion and none below its
// heading, so that the last one is never cut off behind the scroll bar; they take their own
// widths back as the view widens.
#pragma once

#include <QTableView>
#include <vector>

namespace vx::qt {

class ListView final : public QTableView {
  Q_OBJECT
 public:
  using QTableView::QTableView;
  QSize sizeHint() const override;
  // The columns' own widths in pixels, fitted to the view's width at once and at every resize.
  void SetColumnWidths(std::vector<int> widths);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitColumns();
  std::vector<int> widths_;
  bool fitting_ = false;
};

}  // namespace vx::qt
