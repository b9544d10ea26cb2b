// Whether the clipboard's holder answers, asked of a display of the test's own: nobody holding
// it, a holder that answers (also one that refuses the question) and one that does not.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/x11_clipboard_holder.h"
#include "support/private_x_server.h"

// After gtest: Xlib's macros None and Bool would break its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vx::platform {
namespace {

using namespace std::chrono_literals;

enum class Holder { Nobody, Answers, Refuses, Silent };

// Holds the display's clipboard on a connection of its own and, unless silent, answers each
// request for its forms on a thread: with a list of one form, or by refusing.
class TestHolder {
 public:
  TestHolder(const std::string& display_name, Holder kind) : kind_(kind) {
    display_ = XOpenDisplay(display_name.c_str());
    if (!display_ || kind == Holder::Nobody) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
    XSetSelectionOwner(display_, clipboard, window_, CurrentTime);
    XSync(display_, False);
    if (kind == Holder::Silent) return;
    answering_ = std::thread([this] {
      while (!stop_) {
        while (XPending(display_) > 0) {
          XEvent event;
          XNextEvent(display_, &event);
          if (event.type == SelectionRequest) Answer(event.xselectionrequest);
        }
        std::this_thread::sleep_for(5ms);
      }
    });
  }
  ~TestHolder() {
    stop_ = true;
    if (answering_.joinable()) answering_.join();
    if (display_) XCloseDisplay(display_);
  }
  bool ok() const { return display_ != nullptr; }

 private:
  void Answer(const XSelectionRequestEvent& request) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    if (kind_ == Holder::Answers) {
      const Atom forms[] = {XA_STRING};
      XChangeProperty(display_, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(forms), 1);
      reply.xselection.property = request.property;
    }
    XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
    XFlush(display_);
  }

  Holder kind_;
  Display* display_ = nullptr;
  Window window_ = 0;
  std::thread answering_;
  std::atomic<bool> stop_{false};
};

TEST(ClipboardHolderSilent, OnlyAHolderThatDoesNotAnswerIsSilent) {
  test::PrivateXServer server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb could not be started";
  const struct {
    Holder holder;
    bool silent;
  } cases[] = {
      {Holder::Nobody, false},
      {Holder::Answers, false},
      {Holder::Refuses, false},
      {Holder::Silent, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.holder));
    TestHolder holder(server.name(), c.holder);
    ASSERT_TRUE(holder.ok());
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(ClipboardHolderSilent(300ms, server.name()), c.silent);
    const auto took = std::chrono::steady_clock::now() - asked;
    // A silent holder is waited for as long as asked, and no longer.
    if (c.silent) {
      EXPECT_GE(took, 300ms);
      EXPECT_LT(took, 3s);
    }
  }
}

TEST(ClipboardHolderSilent, ADisplayThatCannotBeAskedIsNoReasonNotToRead) {
  test::PrivateXServer server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb could not be started";
  ASSERT_TRUE(server.Crash());
  EXPECT_FALSE(ClipboardHolderSilent(300ms, server.name()));
}

}  // namespace
}  // namespace vx::platform
