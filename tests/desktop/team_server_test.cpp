// The built VX on a real X display with its data folder's tables on a database server (the
// tests' PostgreSQL cluster): a "Display Message" task's message is shown by the vx-msg helper,
// which reads it where the scheduler wrote it and then holds no connection while its window is
// open; a server that does not answer at start is one
// window, and End ends VX with no other box.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/virtual_keys.h"
#include "platform/x11_fake_keys.h"
#include "runtime/storage/server_store.h"
#include "runtime/storage/table_backend.h"
#include "support/local_pg_cluster.h"
#include "support/temp_folder.h"
#include "tests/desktop/due_message_task.h"
#include "tests/desktop/x_windows.h"

namespace vx {
namespace {

using namespace std::chrono_literals;

constexpr const char* kTitle = "Team stand-up 6120";
constexpr const char* kAway = "Database Server Not Reachable";

class TeamServerTest : public test::TempFolderTest {
 protected:
  void SetUp() override {
    test::TempFolderTest::SetUp();
    test::CloseDataFiles();
    if (!test::XDisplayAvailable()) GTEST_SKIP() << "no X display";
    if (!std::filesystem::exists(test::BuiltProgram())) GTEST_SKIP() << "VX is not built";
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
    storage::InstallTableStore(nullptr);
    EXPECT_EQ(test::EndProcessesIn(root()), 0) << "a process VX started was left running";
    if (cluster_) cluster_->DropDatabase(database_);
    test::TempFolderTest::TearDown();
  }

  // The data folder's connection file names `settings`.
  static void NameServer(const storage::ServerSettings& s) {
    std::ofstream("VXSERVER.INI") << "[Server]\nHost=" << s.host << "\nPort=" << s.port
                                  << "\nDatabase=" << s.dbname << "\nUser=" << s.user
                                  << "\nPassword=" << s.password << "\n";
    ASSERT_EQ(::chmod("VXSERVER.INI", 0600), 0);
  }

  test::LocalPgCluster* cluster_ = nullptr;
  const std::string database_ = test::LocalPgCluster::Name("vx_desktop_team");
  Display* display_ = nullptr;
};

TEST_F(TeamServerTest, TheMessageHelperShowsTheMessageTheSchedulerWroteOnTheServer) {
  cluster_ = test::LocalPgCluster::Get();
  ASSERT_NE(cluster_, nullptr);
  ASSERT_EQ(cluster_->InstallFreshSchema(database_), "");
  test::AddDueMessageTask(kTitle, "In the small room.", true);
  storage::InstallTableStore(nullptr);
  std::filesystem::remove("VX97.TPS");  // the folder's own files hold nothing of the team's
  NameServer(cluster_->Settings(database_));

  const pid_t vx = test::StartWithoutSessionBus(test::BuiltProgram().string());
  ASSERT_NE(vx, 0);
  pid_t owner = 0;
  test::WaitUntil(
      [&] {
        const ::Window w = test::FindWindowTitled(display_, DefaultRootWindow(display_), kTitle);
        owner = w ? test::WindowProcess(display_, w) : 0;
        return owner != 0;
      },
      30s);
  int status = 0;
  EXPECT_TRUE(test::EndWithin(vx, 30s, status));
  ASSERT_NE(owner, 0) << "a window titled with the task's description appears";
  EXPECT_NE(owner, vx) << "the helper's window, not the program's";
  // VX has ended; the open message window has read its text and holds no connection.
  const std::string sessions =
      "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
      "pg_backend_pid() AND backend_type = 'client backend'";
  std::string held;
  EXPECT_TRUE(test::WaitUntil(
      [&] {
        held = cluster_->Scalar(sessions, database_);
        return held == "0";
      },
      10s))
      << held << " connections held while the message is open";
  EXPECT_EQ(kill(owner, 0), 0) << "the window is still open";
  kill(owner, SIGTERM);  // the helper lives on until its window is closed
  EXPECT_TRUE(test::WaitUntil([&] { return kill(owner, 0) != 0; }, 10s));
  EXPECT_FALSE(test::Shown(display_, "File Access Error"));
}

TEST_F(TeamServerTest, AServerAwayAtStartIsOneWindowAndEndEndsVx) {
  storage::ServerSettings away;
  away.host = "127.0.0.1";
  away.port = "1";  // nothing listens there
  away.dbname = "team";
  away.user = "ann";
  NameServer(away);

  const pid_t vx = test::StartWithoutSessionBus(test::BuiltProgram().string());
  ASSERT_NE(vx, 0);
  ASSERT_TRUE(test::WaitUntil([&] { return test::Shown(display_, kAway); }, 30s))
      << "the window that waits for the server";
  std::this_thread::sleep_for(4s);  // a try or more later: still the one window
  for (const char* other :
       {"File Access Error", "Disk Error", "Record Retrieval Error", "Varnodex 2000"}) {
    EXPECT_FALSE(test::Shown(display_, other)) << other << " shown beside " << kAway;
  }
  int status = -1;
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        if (test::FocusWindowTitled(display_, kAway)) {
          std::this_thread::sleep_for(200ms);
          platform::FakeKeyChord(platform::kHotKeyAlt, 'E');  // "&End"
        }
        return waitpid(vx, &status, WNOHANG) == vx;
      },
      30s))
      << "End ends VX";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

  // The end of the session while it waits ends VX cleanly too.
  const pid_t again = test::StartWithoutSessionBus(test::BuiltProgram().string());
  ASSERT_NE(again, 0);
  ASSERT_TRUE(test::WaitUntil([&] { return test::Shown(display_, kAway); }, 30s));
  kill(again, SIGTERM);
  EXPECT_TRUE(test::WaitUntil([&] { return waitpid(again, &status, WNOHANG) == again; }, 10s));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
}  // namespace vx
