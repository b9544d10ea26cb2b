#include "frontend/qt/status_zone_label.h"

#include <QEvent>

#include <algorithm>

namespace vx::qt {

void StatusZoneLabel::SetLeastWidth(int pixels) {
  if (pixels == least_width_) return;
  least_width_ = pixels;
  updateGeometry();
  HoldSize();
}

void StatusZoneLabel::SetKeptToWidth(bool kept) {
  setSizePolicy(kept ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Preferred);
  HoldSize();
}

void StatusZoneLabel::SetZoneText(const QString& text) {
  if (text == this->text()) return;
  setText(text);
  HoldSize();
}

QSize StatusZoneLabel::sizeHint() const {
  QSize size = QLabel::sizeHint();
  size.setWidth(std::max(size.width(), least_width_));
  return size;
}

QSize StatusZoneLabel::minimumSizeHint() const {
  // The whole text, unless the zone may take spare width: then the label's own least.
  QSize size = sizePolicy().horizontalPolicy() == QSizePolicy::Fixed ? QLabel::sizeHint()
                                                                     : QLabel::minimumSizeHint();
  size.setWidth(std::max(size.width(), least_width_));
  return size;
}

void StatusZoneLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // The text's size follows the font and the style's frame.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) HoldSize();
}

void StatusZoneLabel::HoldSize() {
  // An empty zone asks for less height than its neighbours' texts: it is left free to take the
  // bar's height, as a zone that may change size is.
  if (sizePolicy().horizontalPolicy() != QSizePolicy::Fixed || text().isEmpty()) {
    if (!held_) return;
    held_ = false;
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return;
  }
  const QSize wanted = sizeHint();
  if (held_ && minimumSize() == wanted && maximumSize() == wanted) return;
  held_ = true;
  setFixedSize(wanted);
}

}  // namespace vx::qt
