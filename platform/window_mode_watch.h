// Applying a window mode to a program this program started. X11 hands no window mode to a new
// program, so the mode is applied afterwards: once the program's first top-level window
// appears (the first the desktop lists whose owning process is the program), the window manager
// is asked to minimise or maximise it, or it is withdrawn from the desktop (a hidden start: the
// program runs on without a window in sight). A program started without focus, or hidden, gets
// none: while its new window holds the focus in the moments after it appears, the focus goes
// back to the window that had it before. The looking runs on a thread of the watch's own, a few
// times a second, for at most a bounded time, so no caller ever waits for another program's window.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>

#include "platform/desktop_windows.h"
#include "platform/process.h"

namespace vx::platform {

enum class WindowModeOutcome {
  Applied,   // the window manager was asked (and the focus kept away for a while)
  NoWindow,  // no window of the program appeared in time
  Refused,   // its window appeared, but there is no window manager to ask
};

class WindowModeWatch {
 public:
  using Done = std::function<void(WindowModeOutcome)>;
  // `desktop` makes the desktop to look at (called on the watch's thread); `limit` bounds the
  // wait for each program's window.
  WindowModeWatch(std::function<std::unique_ptr<DesktopWindows>()> desktop,
                  std::chrono::milliseconds limit);
  // Stops at once; watches still waiting end without their `done`.
  ~WindowModeWatch();
  WindowModeWatch(const WindowModeWatch&) = delete;
  WindowModeWatch& operator=(const WindowModeWatch&) = delete;

  // Whether the mode asks for anything to be done to the program's window: minimised (with or
  // without focus), maximised, shown without focus, or hidden.
  static bool Applies(ShowMode mode);

  // Watches for the first window of process `pid` and applies `mode` to it; `done` (may be
  // empty) hears the outcome on the watch's thread. False, and nothing watched, for a mode that
  // does not apply or no process.
  bool Watch(pid_t pid, ShowMode mode, Done done);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process-wide watch on the X11 desktop named by $DISPLAY, waiting up to 10 seconds for a
// program's window.
WindowModeWatch& SystemWindowModes();

}  // namespace vx::platform
