// A zone of a window's status bar: a framed label that keeps to a least width of its own while
// always asking for the room its whole text needs.
//
// The model gives a zone a width in dialog units (Width: it keeps to it, MinWidth: it may take
// spare width too). Held as the widget's own minimum width, that width would win over the text:
// a window narrowed to its status bar's least width would cut a longer text (a long weekday's
// date) at the zone's frame. Here it is a floor under what the text asks for instead, so the
// bar's least width, and the window's, always leaves every zone its whole text.
//
// A zone kept to its width holds itself at exactly the size it asks for. Qt lays out the bar,
// and the window around it, whenever the text of a label that may change size changes; for a
// widget of one fixed size it asks no layout at all, so a new text of the same size (the clock's
// zone, every minute) only has the zone drawn again. A text of another size fixes the zone at its
// new size, which lays the bar out as before.
//
// A zone is opaque: it fills its own background (the bar's plain colour), so a new text is drawn
// in the zone alone, without the bar and the window drawn first beneath it.
#pragma once

#include <QLabel>

namespace vx::qt {

class StatusZoneLabel final : public QLabel {
 public:
  explicit StatusZoneLabel(QWidget* parent) : QLabel(parent) { setAutoFillBackground(true); }

  // The least width in pixels, 0 for none.
  void SetLeastWidth(int pixels);
  // Whether the zone keeps to its width (Width) or may take spare width (MinWidth, or none).
  void SetKeptToWidth(bool kept);
  // Shows a new text; the zone's size follows it.
  void SetZoneText(const QString& text);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // Fixes a zone kept to its width at the size it asks for, or frees any other zone.
  void HoldSize();

  int least_width_ = 0;
  bool held_ = false;
};

}  // namespace vx::qt
