// The program's own picture of a file stem, compiled in at 16, 22 and 32 pixels
// (resources/icons/, ":/vx/icons/SIZE/STEM.png"); Qt scales the nearest one for other sizes.
//
// The icon is made at once, but its files are read only when it is first drawn or measured:
// a window of a dozen buttons and menu items is built without reading three dozen pictures
// first, most of which no one draws yet or the desktop's theme answers instead. Whether the
// picture exists is told without reading it.
#pragma once

#include <QIcon>
#include <string_view>

namespace vx::qt {

QIcon OwnPicture(std::string_view file);

}  // namespace vx::qt
