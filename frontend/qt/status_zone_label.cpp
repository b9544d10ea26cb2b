#include "frontend/qt/status_zone_label.h"

#include <algorithm>

namespace vx::qt {

void StatusZoneLabel::SetLeastWidth(int pixels) {
  if (pixels == least_width_) return;
  least_width_ = pixels;
  updateGeometry();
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

}  // namespace vx::qt
