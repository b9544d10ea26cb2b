// A desktop session of a test's own for the built VX: an X server (Xvfb) with openbox as its
// window manager, started before each test and ended after it. Tests that need a window manager
// to place, stack, maximise or iconify windows derive from it; VX itself is started by the test
// (`vx_`) and ended here.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tests/desktop/x_server.h"
#include "tests/desktop/x_windows.h"
// After gtest: Xlib's macros None and Bool would break its headers.
#include <X11/Xatom.h>

namespace vx::test {

class OpenboxSessionTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    program_ = BuiltProgram();
    if (!std::filesystem::exists(program_)) GTEST_SKIP() << "VX is not built beside the tests";
    if (!std::filesystem::exists("/usr/bin/openbox")) GTEST_SKIP() << "openbox is not installed";
    ASSERT_FALSE(server_.name().empty()) << "Xvfb starts";
    display_ = XOpenDisplay(server_.name().c_str());
    ASSERT_NE(display_, nullptr);
    window_manager_ = StartWithoutSessionBus("/usr/bin/openbox", {}, Environment());
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    ASSERT_TRUE(WaitUntil([&] { return !Longs(Root(), check, XA_WINDOW).empty(); },
                          std::chrono::seconds(20)))
        << "openbox runs";
  }
  void TearDown() override {
    int status = 0;
    if (vx_ != 0) EndWithin(vx_, std::chrono::seconds(30), status);
    EndTestsOwnPrograms();
    if (window_manager_ != 0) EndWithin(window_manager_, std::chrono::seconds(5), status);
    if (display_ != nullptr) XCloseDisplay(display_);
    TempFolderTest::TearDown();
  }
  // Ends what the test started besides VX, once VX has ended and before the window manager.
  virtual void EndTestsOwnPrograms() {}

  // The environment a program started on this session's display needs.
  std::vector<std::string> Environment() const { return {"DISPLAY=" + server_.name()}; }
  ::Window Root() const { return DefaultRootWindow(display_); }

  // A window's 32-bit property of type `type`, as a list (empty when it has none, or when the
  // window is gone: a program's window may close while it is looked at).
  std::vector<unsigned long> Longs(::Window window, Atom property, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    auto* previous = XSetErrorHandler(IgnoreXError);
    if (window != 0 &&
        XGetWindowProperty(display_, window, property, 0, 256, False, type, &actual, &format,
                           &items, &after, &data) == Success &&
        format == 32) {
      const auto* longs = reinterpret_cast<const unsigned long*>(data);
      values.assign(longs, longs + items);
    }
    if (data) XFree(data);
    XSync(display_, False);
    XSetErrorHandler(previous);
    return values;
  }

  XServer server_;
  std::filesystem::path program_;
  Display* display_ = nullptr;
  pid_t window_manager_ = 0, vx_ = 0;
};

}  // namespace vx::test
