// The libraries Qt's application loads for the display, loaded before the program's other
// threads start.
//
// The application loads its display plugin and what that plugin needs (some twenty libraries
// for X11) while it connects to the display. Every library mapped while other threads of the
// process run interrupts the processors those threads run on, once for each change to the
// process's memory map (to keep their address translations true); on a virtual machine each of
// those interruptions costs tens of microseconds, and a start made some fifty of them. Loaded
// here, alone, the application finds them in place and only counts them.
//
// Only what the environment says Qt will load is loaded: the X11 plugin when Qt is told to use
// X11 or nothing points at Wayland, its input method when none other is named. Where Qt may
// look elsewhere first (QT_PLUGIN_PATH) nothing is loaded: a second copy of a plugin would only
// cost.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vx::qt {

// The libraries to load, by path or by name, for an environment read through `env` (null for
// a name not set) and Qt's plugin folder.
std::vector<std::string> DisplayLibrariesFor(const std::function<const char*(const char*)>& env,
                                             const std::string& plugin_folder);

// Loads DisplayLibrariesFor the process's environment; a library that fails to load is left to
// Qt, which reports it as it would have.
void LoadDisplayLibraries();

}  // namespace vx::qt
