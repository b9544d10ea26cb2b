// A started program's window mode applied to its window: real xterm windows on a private X
// server with openbox end up maximised or minimised, one started without focus leaves the focus
// where it was, one started hidden runs on with its window withdrawn; without a window manager
// the watch says nobody applies the mode, and a program that shows no window is given up after
// the limit.
#include "platform/window_mode_watch.h"

#include <gtest/gtest.h>
// After gtest: Xlib's macros None and Bool would break its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "private_display_test.h"

namespace vx::platform {
namespace {

using namespace std::chrono_literals;

// xterm names its process on its window (_NET_WM_PID), as the watch needs.
std::vector<std::string> Terminal(const char* title) {
  return {"xterm", "-T", title, "-geometry", "20x4", "-e", "sleep", "60"};
}

class WindowModeWatchTest : public test::PrivateDisplayTest {
 protected:
  void TearDown() override {
    watch_.reset();
    for (ProcessHandle h : started_) launcher_.Kill(h, 2s);
    PrivateDisplayTest::TearDown();
  }

  ProcessHandle Start(std::vector<std::string> argv) {
    ProcessRequest request;
    request.argv = std::move(argv);
    request.environment = {"DISPLAY=" + server_.name(), "DBUS_SESSION_BUS_ADDRESS=disabled:"};
    const StartResult started = launcher_.Start(request);
    EXPECT_TRUE(started) << request.argv[0] << " starts";
    started_.push_back(started.handle);
    return started.handle;
  }

  void StartWindowManager() {
    Start({"openbox"});
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    for (auto until = std::chrono::steady_clock::now() + 20s;
         Property(DefaultRootWindow(display_), check, XA_WINDOW).empty() &&
         std::chrono::steady_clock::now() < until;) {
      std::this_thread::sleep_for(20ms);
    }
    ASSERT_FALSE(Property(DefaultRootWindow(display_), check, XA_WINDOW).empty()) << "openbox runs";
  }

  // Watches `handle`'s program and answers the outcome, waiting at most `patience`.
  std::future<WindowModeOutcome> Watch(ProcessHandle handle, ShowMode mode,
                                       std::chrono::milliseconds limit = 10s) {
    if (!watch_) {
      const std::string name = server_.name();
      watch_ =
          std::make_unique<WindowModeWatch>([name] { return MakeX11DesktopWindows(name); }, limit);
    }
    auto outcome = std::make_shared<std::promise<WindowModeOutcome>>();
    std::future<WindowModeOutcome> future = outcome->get_future();
    EXPECT_TRUE(watch_->Watch(launcher_.ProcessId(handle), mode,
                              [outcome](WindowModeOutcome o) { outcome->set_value(o); }));
    return future;
  }

  std::vector<unsigned long> Property(Window window, Atom property, Atom type) {
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display_, window, property, 0, 64, False, type, &actual, &format, &items,
                           &after, &data) == Success &&
        format == 32) {
      const auto* longs = reinterpret_cast<const unsigned long*>(data);
      values.assign(longs, longs + items);
    }
    if (data) XFree(data);
    return values;
  }

  // The window whose _NET_WM_PID is the program's.
  Window WindowOf(ProcessHandle handle) {
    const std::unique_ptr<DesktopWindows> desktop = MakeX11DesktopWindows(server_.name());
    for (const DesktopWindow& w : desktop->TopWindows()) {
      if (desktop->ProcessOf(w.handle) == launcher_.ProcessId(handle)) return w.handle;
    }
    return 0;
  }

  // Waits up to 15 seconds (a busy machine may take several to show an xterm) for `holds` about
  // the program's window.
  bool Eventually(ProcessHandle handle, const std::function<bool(Window)>& holds) {
    for (auto until = std::chrono::steady_clock::now() + 15s;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(20ms)) {
      if (const Window w = WindowOf(handle); w != 0 && holds(w)) return true;
    }
    return false;
  }

  // Starts the window manager and a terminal the user types in, which gets the focus; answers
  // its window, 0 when it never got the focus.
  Window StartTypingWindow() {
    StartWindowManager();
    const std::unique_ptr<DesktopWindows> desktop = MakeX11DesktopWindows(server_.name());
    const ProcessHandle editor = Start(Terminal("typing here"));
    if (!Eventually(editor, [&](Window w) { return desktop->Activate(w); })) return 0;
    const Window typing = WindowOf(editor);
    return Eventually(editor, [&](Window w) { return desktop->ActiveWindow() == w; }) ? typing : 0;
  }

  // Starts a terminal watched for `mode` and waits until the mode is applied to it.
  ProcessHandle StartApplied(const char* title, ShowMode mode) {
    const ProcessHandle handle = Start(Terminal(title));
    std::future<WindowModeOutcome> outcome = Watch(handle, mode);
    if (outcome.wait_for(15s) != std::future_status::ready) {
      ADD_FAILURE() << title << ": no outcome";
    } else {
      EXPECT_EQ(outcome.get(), WindowModeOutcome::Applied) << title;
    }
    return handle;
  }

  SystemProcessLauncher launcher_;
  std::vector<ProcessHandle> started_;
  std::unique_ptr<WindowModeWatch> watch_;
};

TEST_F(WindowModeWatchTest, TheWindowManagerMaximisesOrMinimisesTheProgramsFirstWindow) {
  StartWindowManager();
  const Atom state = XInternAtom(display_, "_NET_WM_STATE", False);
  const Atom vertical = XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  const Atom horizontal = XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  const Atom wm_state = XInternAtom(display_, "WM_STATE", False);

  const ProcessHandle big = Start(Terminal("big"));
  const ProcessHandle small = Start(Terminal("small"));
  std::future<WindowModeOutcome> maximised = Watch(big, ShowMode::Maximised);
  std::future<WindowModeOutcome> minimised = Watch(small, ShowMode::MinimisedNoActivate);
  ASSERT_EQ(maximised.wait_for(15s), std::future_status::ready);
  ASSERT_EQ(minimised.wait_for(15s), std::future_status::ready);
  EXPECT_EQ(maximised.get(), WindowModeOutcome::Applied);
  EXPECT_EQ(minimised.get(), WindowModeOutcome::Applied);

  EXPECT_TRUE(Eventually(big, [&](Window w) {
    const std::vector<unsigned long> states = Property(w, state, XA_ATOM);
    return std::find(states.begin(), states.end(), vertical) != states.end() &&
           std::find(states.begin(), states.end(), horizontal) != states.end();
  })) << "the window manager marks the window maximised";
  constexpr unsigned long kIconic = 3;
  EXPECT_TRUE(Eventually(small, [&](Window w) {
    const std::vector<unsigned long> s = Property(w, wm_state, wm_state);
    return !s.empty() && s[0] == kIconic;
  })) << "the window is minimised";
}

TEST_F(WindowModeWatchTest, AProgramStartedWithoutFocusLeavesItWhereTheUserWas) {
  const Window typing = StartTypingWindow();
  ASSERT_NE(typing, 0u) << "the user's terminal has the focus";
  const std::unique_ptr<DesktopWindows> desktop = MakeX11DesktopWindows(server_.name());

  const ProcessHandle quiet = StartApplied("quiet", ShowMode::NoActivate);
  EXPECT_NE(WindowOf(quiet), 0u) << "the program's window is shown";
  EXPECT_EQ(desktop->ActiveWindow(), typing) << "the focus stays where the user was typing";
}

// A hidden start: the program runs on, its window withdrawn (unmapped, out of the window
// manager's list, so no task-bar entry), and the focus stays where the user was typing; without a
// window manager the window is withdrawn all the same.
TEST_F(WindowModeWatchTest, AHiddenProgramRunsOnWithItsWindowWithdrawn) {
  const auto withdrawn = [&](ProcessHandle handle) {
    const std::unique_ptr<DesktopWindows> desktop = MakeX11DesktopWindows(server_.name());
    for (const DesktopWindow& w : desktop->ChildWindows(DefaultRootWindow(display_))) {
      XWindowAttributes attributes{};
      if (desktop->ProcessOf(w.handle) == launcher_.ProcessId(handle) &&
          XGetWindowAttributes(display_, w.handle, &attributes) != 0)
        return attributes.map_state == IsUnmapped && WindowOf(handle) == 0;
    }
    return false;
  };
  {
    const ProcessHandle bare = StartApplied("hidden without a window manager", ShowMode::Hidden);
    XWindowAttributes attributes{};
    const Window w = WindowOf(bare);  // no client list: the root's children stand for it
    EXPECT_TRUE(w == 0 || (XGetWindowAttributes(display_, w, &attributes) != 0 &&
                           attributes.map_state != IsViewable));
    EXPECT_EQ(launcher_.ExitCode(bare), STILL_ACTIVE) << "the program runs on";
  }

  const Window typing = StartTypingWindow();
  ASSERT_NE(typing, 0u) << "the user's terminal has the focus";
  const std::unique_ptr<DesktopWindows> desktop = MakeX11DesktopWindows(server_.name());

  const ProcessHandle hidden = StartApplied("hidden", ShowMode::Hidden);
  EXPECT_TRUE(withdrawn(hidden)) << "the window is off the desktop and out of the client list";
  EXPECT_EQ(launcher_.ExitCode(hidden), STILL_ACTIVE) << "the program runs on";
  EXPECT_EQ(desktop->ActiveWindow(), typing) << "the focus stays where the user was typing";
}

TEST_F(WindowModeWatchTest, WithoutAWindowManagerOrAWindowTheModeIsNotApplied) {
  // No window manager runs: the window appears, but nobody applies the mode.
  const ProcessHandle terminal = Start(Terminal("plain"));
  std::future<WindowModeOutcome> refused = Watch(terminal, ShowMode::Maximised, 1500ms);
  // A program that shows no window is given up once the limit has passed.
  const auto asked = std::chrono::steady_clock::now();
  std::future<WindowModeOutcome> none = Watch(Start({"sleep", "60"}), ShowMode::Minimised);
  ASSERT_EQ(refused.wait_for(15s), std::future_status::ready);
  ASSERT_EQ(none.wait_for(15s), std::future_status::ready);
  EXPECT_EQ(refused.get(), WindowModeOutcome::Refused);
  EXPECT_EQ(none.get(), WindowModeOutcome::NoWindow);
  EXPECT_GE(std::chrono::steady_clock::now() - asked, 1400ms);

  // Modes a window manager has nothing to do for are not watched.
  EXPECT_FALSE(watch_->Watch(launcher_.ProcessId(terminal), ShowMode::Normal, {}));
}

}  // namespace
}  // namespace vx::platform
