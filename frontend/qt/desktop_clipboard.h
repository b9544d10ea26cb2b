// Whether any program holds the desktop's clipboard, asked of the display without reading it.
//
// Reading the clipboard through Qt makes a window to receive it, asks its owner for its forms
// and waits for the answer: about a millisecond even when nobody holds it, as at the start of a
// session, when the program most often starts. Asking who holds it takes two short questions to
// the display server.
#pragma once

namespace vx::qt {

// Call on the GUI thread while the application lives. On X11, whether the CLIPBOARD selection
// has an owner; elsewhere true, so that the caller reads the clipboard as it would have.
bool DesktopClipboardHeld();

}  // namespace vx::qt
