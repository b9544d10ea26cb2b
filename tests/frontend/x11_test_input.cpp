/*
 * Drives the X server for the front-end tests, each helper on an X connection of its own from
 * platform::OpenX11Display. FakeClick and FakeDrag send pointer motion and button events through
 * XTest, syncing and pausing between steps, and WindowCentre turns a window's middle into
 * root-window coordinates. TrayHost only holds a Trayer for its own lifetime. ClipboardOwner takes
 * the CLIPBOARD selection with a hidden window and answers requests on a background thread. That
 * thread shares the Impl's atomic flags and a mutex-guarded tally of requests with the owner's
 * methods until the destructor stops and joins it.
 */
#include "tests/frontend/x11_test_input.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/x11_display.h"
#include "tests/platform/tray_host_helpers.h"

namespace vx::test {

bool FakeClick(int x, int y, unsigned button) {
  Display* display = platform::OpenX11Display();
  if (!display) return false;
  // Screen -1 is the current screen; XSync waits until the server has handled the move, and the
  // pause comes before the press.
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Press and release go out back to back, both at CurrentTime, and are flushed by the XSync that
  // follows.
  XTestFakeButtonEvent(display, button, True, CurrentTime);
  XTestFakeButtonEvent(display, button, False, CurrentTime);
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

bool FakeDrag(int from_x, int from_y, int to_x, int to_y) {
  Display* display = platform::OpenX11Display();
  if (!display) return false;
  XTestFakeMotionEvent(display, -1, from_x, from_y, CurrentTime);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XSync(display, False);
  // Each step is interpolated with integer division: from x 100 to 200, step 3 gives 100 + 100 * 3
  // / 10 = 130, and step 10 lands exactly on the end point.
  constexpr int kSteps = 10;
  for (int i = 1; i <= kSteps; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    XTestFakeMotionEvent(display, -1, from_x + (to_x - from_x) * i / kSteps,
                         from_y + (to_y - from_y) * i / kSteps, CurrentTime);
    XSync(display, False);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

bool WindowCentre(unsigned long window, int* x, int* y) {
  Display* display = platform::OpenX11Display();
  if (!display) return false;
  XWindowAttributes attributes{};
  ::Window child = 0;
  // Short-circuits: a window that is missing or not viewable gives false without translating. x
  // and y are written only by XTranslateCoordinates, so they are untouched on failure.
  bool ok = XGetWindowAttributes(display, window, &attributes) != 0 &&
            attributes.map_state == IsViewable &&
            XTranslateCoordinates(display, window, DefaultRootWindow(display), attributes.width / 2,
                                  attributes.height / 2, x, y, &child) != 0;
  XCloseDisplay(display);
  return ok;
}

// The Trayer lives exactly as long as the TrayHost that owns it.
struct TrayHost::Impl {
  Trayer trayer;
};

TrayHost::TrayHost() : impl_(std::make_unique<Impl>()) {}
TrayHost::~TrayHost() = default;
bool TrayHost::Started() const { return impl_->trayer.started(); }

struct ClipboardOwner::Impl {
  Display* display = nullptr;
  Window window = 0;
  // Set by the constructor and cleared by the thread on SelectionClear; stop is set by the
  // destructor, hold by HoldAnswers, and requests is written by the thread and read by Requests
  // under mutex.
  std::atomic<bool> owning{false};
  std::atomic<bool> stop{false};
  std::atomic<bool> hold{false};
  std::thread serve;
  mutable std::mutex mutex;
  std::map<std::string, int> requests;  // by the target's name
};

ClipboardOwner::ClipboardOwner(std::string text, std::chrono::seconds serve_for, std::string rtf)
    : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.display = platform::OpenX11Display();
  // Without a display, owning stays false and no thread starts, so the destructor has nothing to
  // join or close.
  if (!s.display) return;
  Display* d = s.display;
  s.window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  XSetSelectionOwner(d, clipboard, s.window, CurrentTime);
  XSync(d, False);
  s.owning = XGetSelectionOwner(d, clipboard) == s.window;
  // When another client kept the selection, no thread runs; the open display is still closed by
  // the destructor.
  if (!s.owning) return;
  // The lambda holds s by reference, which stays valid because the destructor joins the thread
  // before the Impl goes.
  s.serve =
      std::thread([&s, d, clipboard, text = std::move(text), rtf = std::move(rtf), serve_for] {
        const Atom targets = XInternAtom(d, "TARGETS", False);
        const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
        const Atom rtf_type = XInternAtom(d, "text/rtf", False);
        const auto deadline = std::chrono::steady_clock::now() + serve_for;
        while (!s.stop && std::chrono::steady_clock::now() < deadline) {
          // Polls every 5 ms rather than blocking in XNextEvent, so stop, hold and the deadline
          // are rechecked; while held, requests wait unread in the queue.
          if (s.hold || !XPending(d)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
          }
          XEvent event;
          XNextEvent(d, &event);
          if (event.type == SelectionClear) {
            s.owning = false;
            break;
          }
          if (event.type != SelectionRequest) continue;
          const XSelectionRequestEvent& request = event.xselectionrequest;
          // A request is counted only once it is read, so requests that arrive during a hold are
          // counted after it is let go.
          if (char* name = XGetAtomName(d, request.target)) {
            const std::lock_guard lock(s.mutex);
            ++s.requests[name];
            XFree(name);
          }
          XSelectionEvent reply{};
          reply.type = SelectionNotify;
          reply.requestor = request.requestor;
          reply.selection = request.selection;
          reply.target = request.target;
          reply.time = request.time;
          // A requestor that gives no property (None, 0) gets the answer in a property named after
          // the target.
          reply.property = request.property ? request.property : request.target;
          if (request.target == targets) {
            // rtf_type stands last, so a count of 3 offers every form but RTF when no rtf was
            // given.
            Atom offered[] = {targets, utf8, XA_STRING, rtf_type};
            XChangeProperty(d, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(offered), rtf.empty() ? 3 : 4);
          } else if (request.target == rtf_type && !rtf.empty()) {
            XChangeProperty(d, request.requestor, reply.property, request.target, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(rtf.data()),
                            static_cast<int>(rtf.size()));
          } else if (request.target == utf8 || request.target == XA_STRING) {
            XChangeProperty(d, request.requestor, reply.property, request.target, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
          } else {
            reply.property = 0;  // None: that form is not offered
          }
          // An event mask of 0 delivers the reply to the client that created the requestor window.
          XSendEvent(d, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
          XFlush(d);
        }
      });
}

ClipboardOwner::~ClipboardOwner() {
  // The thread uses the display, so it is stopped and joined before XCloseDisplay.
  impl_->stop = true;
  if (impl_->serve.joinable()) impl_->serve.join();
  if (impl_->display) XCloseDisplay(impl_->display);
}

bool ClipboardOwner::Owning() const { return impl_->owning; }

void ClipboardOwner::HoldAnswers(bool hold) { impl_->hold = hold; }

// A form never asked for counts 0 and is not added to the map.
int ClipboardOwner::Requests(const std::string& target) const {
  const std::lock_guard lock(impl_->mutex);
  const auto found = impl_->requests.find(target);
  return found == impl_->requests.end() ? 0 : found->second;
}

}  // namespace vx::test
