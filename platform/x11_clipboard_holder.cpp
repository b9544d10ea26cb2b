#include "platform/x11_clipboard_holder.h"

#include <X11/Xlib.h>
#include <poll.h>

#include "platform/x11_display.h"

namespace vx::platform {
namespace {

// Waits until the holder's answer to `window`'s request arrives, `limit` at most. The answer is
// sent to the requesting window whatever events it asked for.
bool AnswerArrives(Display* display, Window window, std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    XEvent event;
    // Also reads what the server has sent meanwhile, without waiting for more.
    if (XCheckTypedWindowEvent(display, window, SelectionNotify, &event)) return true;
    if (X11ConnectionLost(display)) return false;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    (void)poll(&connection, 1, static_cast<int>(left));
  }
}

}  // namespace

bool ClipboardHolderSilent(std::chrono::milliseconds limit, const std::string& display_name) {
  Display* display = OpenX11Display(display_name);
  if (!display) return false;
  bool silent = false;
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  if (XGetSelectionOwner(display, clipboard) != None) {
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // The holder writes its list of forms into this property of the window; the window, and so
    // the property, goes with the connection.
    XConvertSelection(display, clipboard, XInternAtom(display, "TARGETS", False),
                      XInternAtom(display, "VX_CLIPBOARD_FORMS", False), window, CurrentTime);
    XFlush(display);
    silent = !AnswerArrives(display, window, limit) && !X11ConnectionLost(display);
  }
  XCloseDisplay(display);
  return silent;
}

}  // namespace vx::platform
