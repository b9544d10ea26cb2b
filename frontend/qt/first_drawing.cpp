#include "frontend/qt/first_drawing.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QString>

#include "frontend/qt/named_icons.h"

namespace vx::qt {

void PrepareFirstDrawing() {
  // Measuring a text reads the font configuration and opens the face behind the font.
  const QFontMetrics metrics(QApplication::font());
  (void)metrics.horizontalAdvance(QStringLiteral("Varnodex 0123456789"));
  // The first icon asked for by name looks through the theme's folders; its picture is read
  // at the size of a toolbar's.
  (void)NamedIcon("EXIT.ICO").pixmap(24);
}

}  // namespace vx::qt
