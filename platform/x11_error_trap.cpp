#include "platform/x11_error_trap.h"

#include <mutex>

namespace vx::platform {
namespace {

std::mutex gTrapMutex;
Display* gTrappedDisplay = nullptr;
int gTrappedError = 0;
XErrorHandler gPreviousHandler = nullptr;

// Waits for the server to handle what was sent on `display`, unless it is known to have: a round
// trip saved for each stretch that follows another (a grab after a grab, the trap's end right
// after its own Sync). Xlib learns of the server's progress from every reply, event and error it
// reads, so nothing unread can be outstanding when the last request sent is the last one known
// handled.
void SyncIfPending(Display* display) {
  if (NextRequest(display) - 1 != LastKnownRequestProcessed(display)) XSync(display, False);
}

int TrapHandler(Display* display, XErrorEvent* error) {
  if (display == gTrappedDisplay) {
    if (gTrappedError == 0) gTrappedError = error->error_code;
    return 0;
  }
  return gPreviousHandler ? gPreviousHandler(display, error) : 0;
}

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display) {
  gTrapMutex.lock();
  SyncIfPending(display_);  // errors of earlier requests are not this trap's
  gTrappedDisplay = display_;
  gTrappedError = 0;
  gPreviousHandler = XSetErrorHandler(TrapHandler);
}

X11ErrorTrap::~X11ErrorTrap() {
  SyncIfPending(display_);
  XSetErrorHandler(gPreviousHandler);
  gTrappedDisplay = nullptr;
  gPreviousHandler = nullptr;
  gTrapMutex.unlock();
}

int X11ErrorTrap::Sync() {
  SyncIfPending(display_);
  return gTrappedError;
}

}  // namespace vx::platform
