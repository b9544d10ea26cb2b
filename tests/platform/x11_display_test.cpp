// Whether a display answers: a running server does, at once; one that has gone does not, once
// the retries for a busy server are spent; and Xlib's own connection to the same server opens.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/x11_display.h"
#include "support/private_x_server.h"

namespace vx::platform {
namespace {

TEST(X11DisplayAnswers, ARunningServerAnswersAndOneThatIsGoneDoesNot) {
  test::PrivateXServer server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb could not be started";
  EXPECT_TRUE(X11DisplayAnswers(server.name()));
  Display* display = OpenX11Display(server.name());
  EXPECT_NE(display, nullptr);
  if (display) XCloseDisplay(display);

  // The dead server's number stays taken, so no other test's server answers in its place.
  ASSERT_TRUE(server.Crash());
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_FALSE(X11DisplayAnswers(server.name()));
  // It tried again for a while, as for a server too busy to take the connection, then gave up.
  EXPECT_GT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
}

}  // namespace
}  // namespace vx::platform
