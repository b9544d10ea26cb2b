// Sends what the GUI thread has asked of the display so far, now.
//
// Qt writes its requests to the display only when its loop has nothing left to do: a window
// shown while the loop still has a long queue of other work (the windows of other threads,
// built just after the frame appears) would otherwise reach the screen only after all of it.
#pragma once

namespace vx::qt {

// Call on the GUI thread. Does nothing on a display that is not X11's.
void SendToDisplayNow();

}  // namespace vx::qt
