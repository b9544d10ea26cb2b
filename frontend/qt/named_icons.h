// Pictures for the icon names the program uses ("tray_ico", "~done.ico", "EXIT.ICO" ...): the
// desktop theme's icon of the fitting freedesktop name, else the program's own copy of the
// picture, compiled in from resources/icons/ so the program looks the same without that theme.
#pragma once

#include <QIcon>
#include <functional>
#include <string_view>

#include "runtime/message_box.h"

namespace vx::qt {

// What an icon name shows: a freedesktop icon name (empty where no theme name fits, as for the
// program's own mark and its animation frames) and the file stem of the program's own picture.
struct IconPicture {
  std::string_view theme;
  std::string_view file;
};

// The picture behind an icon name ("~Done.ICO", "done_ico" and "done.ico" are one name), or
// nullptr for a name the program does not use.
const IconPicture* FindIconPicture(std::string_view name);

// The program's own picture for an icon name, never the theme's; null for an unknown name.
QIcon FallbackIcon(std::string_view name);

// The picture for an icon name or an image file's path. An unknown name gives a null icon (a
// control then shows its text alone) and a warning naming it.
QIcon NamedIcon(std::string_view name);

// Whether the desktop names an icon theme of its own. Where it names none, Qt answers "hicolor",
// the base theme every desktop shares, which holds programs' own icons and none of the action,
// place or status names used here: looking through it (hundreds of folders) would find nothing
// and cost a start about 10 ms of work, so the program's own pictures are shown at once.
bool DesktopNamesIconTheme();

// Makes the first look into the desktop's icon theme run `ready` first, once: for a look through
// the theme under way on another thread, which Qt's icon loader must not meet. A theme icon is
// looked up when it is first drawn or measured, not when it is made, so a window is built and
// shown without waiting for the theme. Call on the GUI thread; an empty `ready` lets lookups go.
void LookIntoIconThemeAfter(std::function<void()> ready);
// Runs what LookIntoIconThemeAfter set, if that has not run yet: call before looking up an icon
// in the theme directly (QIcon::fromTheme).
void AwaitIconTheme();

// The program's mark: the idle tray picture, also every window's icon unless it names its own.
QIcon ProgramIcon();

// The picture of a message box of this kind; null for none.
QIcon MessageBoxIcon(MessageIcon icon);

}  // namespace vx::qt
