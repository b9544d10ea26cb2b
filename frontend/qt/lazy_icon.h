// An icon whose pictures are found on the first question that needs one (drawing it, its sizes),
// not when a window's buttons and menus are built: the work behind an icon (reading picture
// files, looking through the desktop's icon theme) is then done while drawing, after a window
// has been put on the screen, and only for the icons somebody draws.
//
// Copies of the icon share the answer, found once. Use on the GUI thread only.
#pragma once

#include <QIcon>
#include <functional>

namespace vx::qt {

// `make` finds the icon; `surely_there`, asked instead while it has not been found, tells
// without finding it that the icon will not be null (where it cannot tell, it answers false and
// the icon is found to answer).
QIcon LazyIcon(std::function<QIcon()> make, std::function<bool()> surely_there);

}  // namespace vx::qt
