// The session bus connected ahead, on a thread of its own: the connection the application then
// asks for is the one already made, to the bus the environment names; a bus that cannot be
// reached leaves the application without one, as asking itself would have, and nothing hangs.
//
// The session bus connection is the process's and is made once, so each case runs in a process
// of its own (a death test started afresh, running that case alone) with a private bus daemon.
#include "frontend/qt/session_bus_ahead.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <cstdlib>
#include <sstream>
#include <string>

#include "frontend/qt/display_probe.h"
#include "tests/support/command_run.h"

namespace vx::qt {
namespace {

// A session bus daemon of the test's own (when `start`), ended with this object; address() is
// empty when none was started.
class PrivateSessionBus {
 public:
  explicit PrivateSessionBus(bool start) {
    if (!start) return;
    // The daemon prints its address, then its process id, and goes on in the background.
    std::istringstream printed(test::RunCommandLine("dbus-daemon --session --fork "
                                                    "--print-address=1 --print-pid=1 "
                                                    "--address=unix:tmpdir=/tmp 2>/dev/null")
                                   .output);
    if (std::getline(printed, address_) && printed >> pid_ && pid_ > 0) return;
    address_.clear();
    pid_ = 0;
  }
  ~PrivateSessionBus() {
    if (pid_ > 0) kill(pid_, SIGTERM);
  }
  const std::string& address() const { return address_; }

 private:
  std::string address_;
  int pid_ = 0;
};

// In the process of its own: makes the application with the session bus at `address` (a
// private daemon's when empty), connects ahead and then looks the process's session bus
// connection up by the name Qt keeps it under, which makes none of its own. Exits 0 when it
// stands connected exactly when a daemon was asked for, and when the application's own ask then
// gets that same connection, this process's; 2 when no daemon could be started. The daemon is
// ended before the exit: it holds the pipe the test reads the exit through.
[[noreturn]] void ConnectAheadAndExit(const std::string& address) {
  int code = 1;
  {
    const PrivateSessionBus bus(address.empty());
    const std::string named = address.empty() ? bus.address() : address;
    if (named.empty()) std::_Exit(2);
    setenv("DBUS_SESSION_BUS_ADDRESS", named.c_str(), 1);
    int argc = 1;
    char name[] = "session_bus_ahead_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    { const SessionBusAhead ahead; }
    const QDBusConnection made(QStringLiteral("qt_default_session_bus"));
    bool ok = made.isConnected() == address.empty();
    if (ok && address.empty()) {
      const QDBusConnection asked = QDBusConnection::sessionBus();
      ok = asked.isConnected() && asked.baseService() == made.baseService() &&
           asked.interface()->servicePid(asked.baseService()).value() ==
               static_cast<uint>(QCoreApplication::applicationPid());
    }
    code = ok ? 0 : 1;
  }
  std::_Exit(code);
}

class SessionBusAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display (run under Xvfb)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  void TearDown() override { GTEST_FLAG_SET(death_test_style, style_); }

 private:
  const std::string style_ = GTEST_FLAG_GET(death_test_style);
};

TEST_F(SessionBusAheadTest, TheApplicationFindsTheConnectionMadeAhead) {
  if (std::system("command -v dbus-daemon >/dev/null") != 0)
    GTEST_SKIP() << "dbus-daemon is not installed";
  EXPECT_EXIT(ConnectAheadAndExit(""), ::testing::ExitedWithCode(0), "");
}

TEST_F(SessionBusAheadTest, ABusThatCannotBeReachedLeavesNoneAndNothingWaits) {
  EXPECT_EXIT(ConnectAheadAndExit("disabled:"), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(ConnectAheadAndExit("unix:path=/nonexistent/vx-test-bus"),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vx::qt
