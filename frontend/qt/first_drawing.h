// Readies what drawing the program's first window will need, on the GUI thread, before that
// window is asked for.
//
// From the moment the Qt loop runs until the program's first window arrives, the GUI thread has
// nothing to do: the program is finding its data folder and opening its tables. The first
// window's text and icons would then each wait for a set-up Qt does once, on first use: reading
// the font configuration and opening the font, and looking through the icon theme's folders.
// Done in that idle time instead, the frame is built and shown that much sooner. Each is done
// only as far as the first use would have; nothing is drawn.
#pragma once

namespace vx::qt {

// Loads the application font and the icon theme. Call on the GUI thread, once the
// QApplication exists.
void PrepareFirstDrawing();

}  // namespace vx::qt
