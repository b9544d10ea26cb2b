// The built VX in a desktop session of its own (an X server with openbox): a reminder falls due
// while the user types into another program's window. Its message window shows above that
// window, and every key typed, before, while and after it appears, reaches the window typed in.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/x11_fake_keys.h"
#include "support/temp_folder.h"
#include "tests/desktop/due_message_task.h"
#include "tests/desktop/openbox_session.h"
#include "tests/desktop/x_windows.h"
// After gtest: Xlib's macros None and Bool would break its headers.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace vx {
namespace {

using namespace std::chrono_literals;

constexpr const char* kFrame = "Varnodex 2000";
constexpr const char* kList = "Scheduled Tasks";
constexpr const char* kReminder = "Stretch your legs 5120";
constexpr const char* kEditor = "Letter being typed";

class MessageBesideTypingTest : public test::OpenboxSessionTest {
 protected:
  bool Shown(const char* title) { return test::FindWindowTitled(display_, Root(), title, true); }

  // Where a window stands in the window manager's stacking order (higher: nearer the top); -1
  // when it is not listed.
  int StackPlace(::Window window) {
    const std::vector<unsigned long> stack =
        Longs(Root(), XInternAtom(display_, "_NET_CLIENT_LIST_STACKING", False), XA_WINDOW);
    for (std::size_t i = 0; i < stack.size(); ++i) {
      if (stack[i] == window) return static_cast<int>(i);
    }
    return -1;
  }

  // The text the editor window has received as key presses so far.
  std::string Received(::Window editor) {
    std::string text;
    XEvent event;
    while (XCheckWindowEvent(display_, editor, KeyPressMask, &event)) {
      char letter[8] = {};
      KeySym sym = 0;
      if (XLookupString(&event.xkey, letter, sizeof letter, &sym, nullptr) == 1) text += letter[0];
    }
    return text;
  }
};

TEST_F(MessageBesideTypingTest, AReminderShowsOnTopAndLeavesTheTypingWhereItGoes) {
  test::AddDueMessageTask(kReminder, "Ten minutes away from the desk.", false, 12);
  vx_ = test::StartWithoutSessionBus(program_.string(), {}, Environment());
  ASSERT_NE(vx_, 0);
  ASSERT_TRUE(test::WaitUntil([&] { return Shown(kFrame) && Shown(kList); }, 30s))
      << "the frame and the task list show";
  ASSERT_FALSE(Shown(kReminder)) << "the reminder is not due yet";

  // Another program's window, which the user types into.
  const ::Window editor = XCreateSimpleWindow(display_, Root(), 100, 100, 400, 300, 1, 0, 0xFFFFFF);
  XStoreName(display_, editor, kEditor);
  XSelectInput(display_, editor, KeyPressMask);
  XMapWindow(display_, editor);
  XSync(display_, False);
  ASSERT_TRUE(test::WaitUntil([&] { return test::FocusWindowTitled(display_, kEditor); }, 10s));
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        return focus == editor;
      },
      10s))
      << "the editor has the keyboard";

  // Types a letter every 50 ms until the reminder has been up for a second.
  const std::string display_name = server_.name();
  std::string typed;
  auto shown_at = std::chrono::steady_clock::time_point{};
  for (auto until = std::chrono::steady_clock::now() + 40s;
       std::chrono::steady_clock::now() < until;) {
    const char letter = static_cast<char>('a' + typed.size() % 26);
    ASSERT_TRUE(
        platform::FakeKeyChord(0, static_cast<unsigned>('A' + typed.size() % 26), display_name));
    typed += letter;
    std::this_thread::sleep_for(50ms);
    if (shown_at == std::chrono::steady_clock::time_point{} && Shown(kReminder))
      shown_at = std::chrono::steady_clock::now();
    if (shown_at != std::chrono::steady_clock::time_point{} &&
        std::chrono::steady_clock::now() > shown_at + 1s)
      break;
  }
  ASSERT_NE(shown_at, std::chrono::steady_clock::time_point{}) << "the reminder appears";

  std::string received;
  test::WaitUntil(
      [&] {
        received += Received(editor);
        return received.size() >= typed.size();
      },
      5s);
  EXPECT_EQ(received, typed) << "every key typed reaches the window typed in";

  const ::Window reminder = test::FindWindowTitled(display_, Root(), kReminder, true);
  EXPECT_GT(StackPlace(reminder), StackPlace(editor)) << "the reminder shows above the editor";
  XDestroyWindow(display_, editor);
  XSync(display_, False);
}

}  // namespace
}  // namespace vx
