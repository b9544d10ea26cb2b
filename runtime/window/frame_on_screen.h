// The moment the program's frame is drawn on the screen, for the work of a start that is better
// done after it than beside it.
//
// The rest of a start (its tables, the tray, the hot keys, the windows the user starts with)
// reads and writes the disk, starts threads and talks to the display server; done while the
// frame is still being built it takes processors, and the display server's attention, from the
// frame: on a machine of two processors that made the start a tenth longer. A front end that
// draws windows says, once it exists, that the frame is yet to come (FrameOnScreenPending(true)),
// and once the display has asked for the frame's contents, or the frame was shown minimised or
// hidden, or the front end has stopped waiting for it, that it has come (false).
// WaitForFrameOnScreen waits for that without the runtime lock. With no such front end
// (headless, a test driver) there is nothing to wait for; a frame that has not come within the
// limit is waited for no longer.
#pragma once

#include <chrono>

namespace vx {

inline constexpr std::chrono::milliseconds kFrameOnScreenWait{1000};

// For front ends: the frame is yet to be drawn (true), or has been, or will not be (false).
void FrameOnScreenPending(bool pending);

// Waits up to `limit` for a pending frame: true once it is drawn or when none was pending, false
// when the limit ran out (and at once for every later wait until the next frame is pending).
bool WaitForFrameOnScreen(std::chrono::milliseconds limit = kFrameOnScreenWait);

}  // namespace vx
