// The X error trap: it reports the errors of its own requests, leaves those of earlier requests
// to the handler before it, and waits for the server only while requests are outstanding.
// Google Test comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "platform/x11_error_trap.h"

#include "platform/x11_display.h"
#include "tests/platform/x11_test_display.h"

namespace vx::platform {
namespace {

int gEarlierErrors = 0;
int CountEarlierError(Display*, XErrorEvent*) {
  ++gEarlierErrors;
  return 0;
}

// A window id no client has made: mapping it is a BadWindow error.
constexpr Window kNoWindow = 0x3fffff;

class X11ErrorTrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VX_REQUIRE_DISPLAY();
    display = OpenX11Display();
    ASSERT_NE(display, nullptr);
    previous = XSetErrorHandler(CountEarlierError);
    gEarlierErrors = 0;
  }
  void TearDown() override {
    if (!display) return;
    XSetErrorHandler(previous);
    XCloseDisplay(display);
  }
  // The requests sent so far on the display, round trips included.
  unsigned long Sent() const { return NextRequest(display) - 1; }

  Display* display = nullptr;
  XErrorHandler previous = nullptr;
};

TEST_F(X11ErrorTrapTest, ItsOwnErrorsAreCaughtAndEarlierOnesGoToTheHandlerBefore) {
  XMapWindow(display, kNoWindow);  // sent before the trap, not yet answered
  {
    X11ErrorTrap trap(display);
    EXPECT_EQ(gEarlierErrors, 1) << "the earlier request's error is not the trap's";
    EXPECT_EQ(trap.Sync(), 0);
    XMapWindow(display, kNoWindow);
    EXPECT_EQ(trap.Sync(), BadWindow);
  }
  EXPECT_EQ(gEarlierErrors, 1) << "the trap's own error never reached the handler";
}

TEST_F(X11ErrorTrapTest, ItWaitsForTheServerOnlyWhileRequestsAreOutstanding) {
  XSync(display, False);
  struct Case {
    const char* what;
    int requests;               // requests made inside the trap before its Sync
    unsigned long round_trips;  // waits for the server the whole trap made
  };
  const Case cases[] = {
      {"nothing sent, nothing outstanding", 0, 0},
      {"one request, synced once, ended without another wait", 1, 1},
      {"several requests, one wait for all", 4, 1},
  };
  for (const Case& c : cases) {
    const unsigned long before = Sent();
    {
      X11ErrorTrap trap(display);
      for (int i = 0; i < c.requests; ++i) XNoOp(display);
      EXPECT_EQ(trap.Sync(), 0) << c.what;
    }
    EXPECT_EQ(Sent() - before, c.requests + c.round_trips) << c.what;
  }

  // A request left unanswered when the trap ends is waited for there.
  const unsigned long before = Sent();
  {
    X11ErrorTrap trap(display);
    XMapWindow(display, kNoWindow);
  }
  EXPECT_EQ(Sent() - before, 2u);
  EXPECT_EQ(gEarlierErrors, 0) << "an error of the trap's time is the trap's, even unread";
}

}  // namespace
}  // namespace vx::platform
