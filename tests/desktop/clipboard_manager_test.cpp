// The built VX program on a real X display with clipboard monitoring on and the Clipboard
// Manager opened at start: a text another program (xclip) puts on the X clipboard is captured
// and listed in the manager, and "&Copy to Clipboard" puts it back on the X clipboard; a start
// puts the newest entry back only on an empty clipboard.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/virtual_keys.h"
#include "platform/x11_fake_keys.h"
#include "support/temp_folder.h"
#include "tests/desktop/due_message_task.h"
#include "tests/desktop/x_windows.h"
#include "tests/support/damaged_files.h"

namespace vx {
namespace {

using namespace std::chrono_literals;

constexpr const char* kFrame = "Varnodex 2000";
constexpr const char* kManager = "Clipboard Manager";

// Runs a shell command line and answers what it printed.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// Another program takes the X clipboard with `text` (xclip stays behind to serve it).
void XclipSet(const std::string& text) {
  ASSERT_EQ(std::system(("printf %s '" + text + "' | xclip -selection clipboard -i").c_str()), 0);
}

std::string XclipGet() { return Output("xclip -selection clipboard -o 2>/dev/null"); }

// Whether the program has stored `text` as a captured clipboard entry in the data folder.
bool Captured(const std::string& text) {
  sqlite3* db = nullptr;
  bool found = false;
  if (sqlite3_open_v2("VX97.TPS", &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 1000);
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM \"Clipboard\" WHERE \"ClipContents\" = ?", -1, &q,
                           nullptr) == SQLITE_OK) {
      sqlite3_bind_text(q, 1, text.c_str(), -1, SQLITE_TRANSIENT);
      found = sqlite3_step(q) == SQLITE_ROW;
    }
    sqlite3_finalize(q);
  }
  sqlite3_close(db);
  return found;
}

class ClipboardManagerTest : public test::TempFolderTest {
 public:
  // The title of the window holding the keyboard focus, or of its nearest titled parent.
  std::string FocusedTitle() {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    while (focus > PointerRoot) {
      if (std::string title = test::WindowName(display_, focus); !title.empty())
        return "\"" + title + "\"";
      ::Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(display_, focus, &root, &parent, &children, &count)) break;
      if (children) XFree(children);
      focus = parent;
    }
    return "no titled window";
  }

 protected:
  void SetUp() override {
    test::TempFolderTest::SetUp();
    if (!test::XDisplayAvailable()) GTEST_SKIP() << "no X display";
    if (std::system("command -v xclip >/dev/null") != 0) GTEST_SKIP() << "xclip is missing";
    program_ = test::BuiltProgram();
    if (!std::filesystem::exists(program_)) GTEST_SKIP() << "VX is not built beside the tests";
    // Stored with the settings table closed again: left open, it would take the next test's
    // settings to this test's folder after it is gone.
    // The manager is the only window at start ("StartUpSchedule" stores the inverse): a task list
    // appearing after the manager took the focus would take the keys the test types.
    test::StoreSettings({{"MinimizeOnCloseRequest", "0"},
                         {"MonitorClipboard", "1"},
                         {"StartUpClipboardSaver", "1"},
                         {"StartUpSchedule", "1"}});
    if (!std::filesystem::exists("VX97.TPS")) test::MakeEmptyDatabase("VX97.TPS");
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (pid_ != 0) test::EndWithin(pid_, 30s, status_);
    if (display_) XCloseDisplay(display_);
    test::TempFolderTest::TearDown();
  }

  std::filesystem::path program_;
  Display* display_ = nullptr;
  pid_t pid_ = 0;
  int status_ = 0;
};

TEST_F(ClipboardManagerTest, AnotherProgramsTextIsListedAndCopiedBackToTheXClipboard) {
  pid_ = test::StartWithoutSessionBus(program_.string());
  ASSERT_NE(pid_, 0);
  ASSERT_TRUE(test::WaitUntil([&] { return test::Shown(display_, kFrame); }, 30s));
  ASSERT_TRUE(test::WaitUntil([&] { return test::Shown(display_, kManager); }, 30s))
      << "the manager opens at start";
  ASSERT_TRUE(test::FocusWindowTitled(display_, kManager));
  std::this_thread::sleep_for(500ms);

  const std::string text = "Desk clip 4417 " + std::to_string(getpid());
  XclipSet(text);
  // Captured on one of Main's ticks, then listed when the window next looks at the table (each
  // second): waited for rather than slept over, since a busy machine makes both late.
  ASSERT_TRUE(test::WaitUntil([&] { return Captured(text); }, 30s)) << "the text is captured";
  // A blank clipboard is never captured; copying from the list is then the only way back.
  XclipSet("   ");
  ASSERT_TRUE(test::WaitUntil([&] { return XclipGet() == "   "; }, 5s));
  // "&Copy to Clipboard" copies the list's newest row; pressed again while the list has not yet
  // shown the capture, which is harmless: it copies what the list shows.
  EXPECT_TRUE(test::WaitUntil(
      [&] {
        platform::FakeKeyChord(platform::kHotKeyAlt, 'C');
        return test::WaitUntil([&] { return XclipGet() == text; }, 1s);
      },
      30s))
      << "the list's newest row is the text, copied back: got [" << XclipGet()
      << "]; the keys went to " << FocusedTitle();
}

// The newest stored entry goes back on an empty clipboard at start, never over a text another
// program holds there: the program's start reads the desktop's clipboard only after its frame is
// on the screen, and the restore waits for that read rather than take the clipboard for empty.
TEST_F(ClipboardManagerTest, AStartLeavesATextAnotherProgramHoldsOnTheClipboard) {
  const std::string stored = "Stored clip 5120 " + std::to_string(getpid());
  pid_ = test::StartWithoutSessionBus(program_.string());
  ASSERT_NE(pid_, 0);
  ASSERT_TRUE(test::WaitUntil([&] { return test::Shown(display_, kFrame); }, 30s));
  XclipSet(stored);
  ASSERT_TRUE(test::WaitUntil([&] { return Captured(stored); }, 30s)) << "the text is captured";
  ASSERT_TRUE(test::EndWithin(pid_, 30s, status_));
  pid_ = 0;

  const std::string held = "Held clip 5121 " + std::to_string(getpid());
  XclipSet(held);
  pid_ = test::StartWithoutSessionBus(program_.string());
  ASSERT_NE(pid_, 0);
  ASSERT_TRUE(test::WaitUntil([&] { return test::Shown(display_, kManager); }, 30s))
      << "the start's work is done once the manager it opens stands";
  std::this_thread::sleep_for(1500ms);  // past the first tick
  EXPECT_EQ(XclipGet(), held) << "the stored entry went over the other program's text";
}

}  // namespace
}  // namespace vx
