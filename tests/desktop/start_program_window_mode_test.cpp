// The built VX in a desktop session of its own (an X server with openbox): a due task's script
// starts three real programs, "Start maximized with focus", "Start minimized with focus" and
// "Start hidden": the window manager shows the first maximised and the second minimised, and the
// third runs on with its window off the desktop.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "datadll/dictionary/scripting_table.h"
#include "datadll/dictionary/table_managers.h"
#include "datadll/dictionary/vx_files.h"
#include "support/temp_folder.h"
#include "tests/desktop/due_message_task.h"
#include "tests/desktop/openbox_session.h"
#include "tests/desktop/x_windows.h"
// After gtest: Xlib's macros None and Bool would break its headers.
#include <X11/Xatom.h>

namespace vx {
namespace {

using namespace std::chrono_literals;

class StartProgramWindowModeTest : public test::OpenboxSessionTest {
 protected:
  // The programs the script started run in the data folder.
  void EndTestsOwnPrograms() override { test::EndProcessesIn(root()); }

  // A "Start Program" step of task 1 with these option characters.
  static void AddStartStep(std::int32_t sequence, const std::string& command, const char* options) {
    SCR = SCRIPTING_RECORD{};
    SCR.ID = 1;
    SCR.Sequence = sequence;
    SCR.Action = "Start Program";
    SCR.Command = command;
    SCR.DDEApplicationName = options;
    ASSERT_EQ(ACCESS_SCRIPTING->Insert(), 0);
  }

  bool Maximised(const std::string& title) {
    const ::Window w = test::FindWindowTitled(display_, DefaultRootWindow(display_), title);
    const std::vector<unsigned long> states =
        Longs(w, XInternAtom(display_, "_NET_WM_STATE", False), XA_ATOM);
    const auto has = [&](const char* name) {
      return std::find(states.begin(), states.end(), XInternAtom(display_, name, False)) !=
             states.end();
    };
    return w != 0 && has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
  }

  bool Minimised(const std::string& title) {
    const ::Window w = test::FindWindowTitled(display_, DefaultRootWindow(display_), title);
    const Atom wm_state = XInternAtom(display_, "WM_STATE", False);
    const std::vector<unsigned long> state = Longs(w, wm_state, wm_state);
    constexpr unsigned long kIconic = 3;
    return w != 0 && !state.empty() && state[0] == kIconic;
  }
};

TEST_F(StartProgramWindowModeTest, AScriptsProgramStartsMaximisedMinimisedOrHiddenAsItsStepSays) {
  const std::string big = "Maximised-" + std::to_string(getpid());
  const std::string small = "Minimised-" + std::to_string(getpid());
  const std::string unseen = "Hidden-" + std::to_string(getpid());
  VX_Files_Load();
  test::AddDueProgramTask("Window modes", "N/A");
  ASSERT_EQ(ACCESS_SCRIPTING->Open(), 0);
  // Option characters: no wait, normal priority, then the window mode ("3" maximised with
  // focus, "2" minimised with focus, "0" hidden).
  AddStartStep(1, "xterm -T " + big + " -e sleep 60", "023");
  AddStartStep(2, "xterm -T " + small + " -e sleep 60", "022");
  AddStartStep(3, "xterm -T " + unseen + " -e sleep 60", "020");
  ACCESS_SCRIPTING->Close();
  VX_Files_Unload();
  if (!std::filesystem::exists("VX97.TPS")) test::MakeEmptyDatabase("VX97.TPS");

  vx_ = test::StartWithoutSessionBus(program_.string(), {}, Environment());
  ASSERT_NE(vx_, 0);
  const ::Window root = DefaultRootWindow(display_);
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        return test::HasWindowTitled(display_, root, big) &&
               test::HasWindowTitled(display_, root, small) &&
               test::HasWindowTitled(display_, root, unseen);
      },
      60s))
      << "the script starts the three programs";
  EXPECT_TRUE(test::WaitUntil([&] { return Maximised(big); }, 15s))
      << "the first program's window is maximised";
  EXPECT_TRUE(test::WaitUntil([&] { return Minimised(small); }, 15s))
      << "the second program's window is minimised";
  // The hidden program's window was shown a moment before it was taken off: once it is off, it
  // stays off while the program runs on.
  EXPECT_TRUE(test::WaitUntil(
      [&] {
        return test::HasWindowTitled(display_, root, unseen) && !test::Shown(display_, unseen);
      },
      15s))
      << "the third program's window is off the desktop";
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(test::HasWindowTitled(display_, root, unseen)) << "the hidden program runs on";
  EXPECT_FALSE(test::Shown(display_, unseen)) << "its window stays off the desktop";
}

}  // namespace
}  // namespace vx
