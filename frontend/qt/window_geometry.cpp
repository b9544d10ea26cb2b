/*
 * Works out where a window's inside goes on a screen's free area, always keeping a fixed allowance
 * for the window manager's frame. OpeningPlace caps the size at RoomOn, then clamps the corner so
 * the framed window stays on the free area. ClearOfMenus may then move that result below a menu
 * strip. WithinScreen caps later sizes, and PlaceText writes a place back as text.
 */
#include "frontend/qt/window_geometry.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

#include "frontend/qt/prop_text.h"

namespace vx::qt {
namespace {

// Room the window manager's frame takes around a window (title bar and borders), kept free
// when a window is fitted to the screen.
constexpr int kFrameWidth = 16;
// kFrameHeight covers the title bar and the bottom border; kFrameHeight - kTitleHeight (16) is the
// part below the inside.
constexpr int kFrameHeight = 48;
constexpr int kTitleHeight = 32;

}  // namespace

int TitleRoom(const QWidget& window, const QString& title, int wide) {
  if (title.isEmpty()) return 0;
  if (wide > 0) {
    // Bold letters are wider than the regular ones by well under a quarter.
    const QFontMetrics regular(window.font());
    // A title 200 px wide with 15 px lines needs 250 + 144 = 394, so when wide is at least 394 it
    // is returned as is.
    if (regular.horizontalAdvance(title) * 5 / 4 + 9 * (regular.height() + 1) <= wide) return wide;
  }
  QFont bold = window.font();
  bold.setBold(true);
  const QFontMetrics title_font(bold);
  return title_font.horizontalAdvance(title) + 9 * title_font.height();
}

ModelPlace PlaceOf(PropertyMap& props) {
  return {Number(props[Prop::X]), Number(props[Prop::Y]), Number(props[Prop::Width]),
          Number(props[Prop::Height])};
}

// The floor of 1 keeps the size valid on a free area smaller than the frame.
QSize RoomOn(const QRect& free) {
  return QSize(std::max(1, free.width() - kFrameWidth), std::max(1, free.height() - kFrameHeight));
}

QRect OpeningPlace(const QSize& wanted, const ModelPlace& place, const QPoint& centre,
                   const QRect& free) {
  const QSize room = RoomOn(free);
  QSize size = wanted.boundedTo(room);
  if (place.Given())
    size = QSize(static_cast<int>(place.width), static_cast<int>(place.height)).boundedTo(room);
  QPoint at;
  if (place.Given()) {
    at = QPoint(static_cast<int>(place.x), static_cast<int>(place.y));
  } else {
    at = centre - QPoint(size.width() / 2, size.height() / 2);
  }
  // Kept wholly on the screen, frame included.
  const int left = free.left() + kFrameWidth / 2, top = free.top() + kTitleHeight;
  // The max keeps the upper bound no lower than the lower one, as std::clamp requires. With a free
  // area 1920 wide from x 0 and a size 800 wide, x lands between 8 and 1112.
  at.setX(
      std::clamp(at.x(), left, std::max(left, free.right() + 1 - size.width() - kFrameWidth / 2)));
  at.setY(
      std::clamp(at.y(), top,
                 std::max(top, free.bottom() + 1 - size.height() - (kFrameHeight - kTitleHeight))));
  return QRect(at, size);
}

QRect ClearOfMenus(const QRect& at, const QRect& menus, const QRect& free) {
  // The inside grown by its frame: 8 px on each side, 32 above and 16 below.
  const QRect outer =
      at.adjusted(-kFrameWidth / 2, -kTitleHeight, kFrameWidth / 2, kFrameHeight - kTitleHeight);
  if (menus.isEmpty() || !outer.intersects(menus)) return at;
  const int top = menus.bottom() + 1 + kTitleHeight;
  // The height left between the strip's foot and the free area's foot, less the bottom border.
  const int room = free.bottom() + 1 - (kFrameHeight - kTitleHeight) - top;
  return QRect(at.x(), top, at.width(), std::max(1, std::min(at.height(), room)));
}

QRect WithinScreen(const QRect& place, const QRect& free) {
  return QRect(place.topLeft(), place.size().boundedTo(QSize(free.width() - kFrameWidth,
                                                             free.height() - kFrameHeight)));
}

std::string PlaceText(const QRect& place) {
  return std::to_string(place.x()) + " " + std::to_string(place.y()) + " " +
         std::to_string(place.width()) + " " + std::to_string(place.height());
}

}  // namespace vx::qt
