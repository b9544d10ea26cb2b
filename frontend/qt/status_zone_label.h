// A zone of a window's status bar: a framed label that keeps to a least width of its own while
// always asking for the room its whole text needs.
//
// The model gives a zone a width in dialog units (Width: it keeps to it, MinWidth: it may take
// spare width too). Held as the widget's own minimum width, that width would win over the text:
// a window narrowed to its status bar's least width would cut a longer text (a long weekday's
// date) at the zone's frame. Here it is a floor under what the text asks for instead, so the
// bar's least width, and the window's, always leaves every zone its whole text.
#pragma once

#include <QLabel>

namespace vx::qt {

class StatusZoneLabel final : public QLabel {
 public:
  using QLabel::QLabel;

  // The least width in pixels, 0 for none.
  void SetLeastWidth(int pixels);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  int least_width_ = 0;
};

}  // namespace vx::qt
