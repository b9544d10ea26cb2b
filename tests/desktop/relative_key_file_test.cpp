// A display that takes only clients holding its key, named by XAUTHORITY relative to the folder
// VX is started in. VX moves into its data folder while it is still connecting to the display
// (and its hot keys and tray connect on threads of their own): each connection still finds the
// key, the frame stands and no connection is refused.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tests/desktop/run_script_start.h"
#include "tests/desktop/x_server.h"
#include "tests/desktop/x_windows.h"
#include "tests/support/damaged_files.h"

namespace vx {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Adds `cookie` for `display` to the key file `file`; answers whether xauth did.
bool AddKey(const fs::path& file, const std::string& display, const std::string& cookie) {
  const std::string command =
      "xauth -q -f '" + file.string() + "' add '" + display + "' . " + cookie + " 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

std::string NewCookie() {
  std::random_device random;
  std::string hex;
  for (int i = 0; i < 32; ++i) hex += "0123456789abcdef"[random() % 16];
  return hex;
}

class RelativeKeyFileTest : public test::TempFolderTest {
 protected:
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
    if (pid_ != 0) {
      int status = 0;
      test::EndWithin(pid_, 10s, status);
    }
    server_.reset();
    test::TempFolderTest::TearDown();
  }
  std::unique_ptr<test::XServer> server_;
  Display* display_ = nullptr;
  pid_t pid_ = 0;
};

TEST_F(RelativeKeyFileTest, EveryConnectionFindsAKeyFileNamedFromTheStartFolder) {
  if (!fs::exists(test::BuiltProgram())) GTEST_SKIP() << "VX is not built beside the tests";
  const fs::path start = root() / "start";
  const fs::path data = root() / "data";
  const fs::path errors = root() / "stderr.txt";
  fs::create_directories(start / "keys");
  fs::create_directories(data);
  const fs::path key_file = start / "keys" / "display-key";
  const std::string cookie = NewCookie();
  // The server loads every key of its file when it starts; the entry for its own number, which
  // clients look up, is added once the number is known.
  if (!AddKey(key_file, ":0", cookie)) GTEST_SKIP() << "xauth is not installed";
  server_ = std::make_unique<test::XServer>(
      std::vector<std::string>{"-auth", key_file.string(), "-noreset"});
  const test::XServer& server = *server_;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  ASSERT_TRUE(AddKey(key_file, server.name(), cookie));
  ASSERT_EQ(XOpenDisplay(server.name().c_str()), nullptr)
      << "the server lets in a client without its key: the test would prove nothing";
  setenv("XAUTHORITY", key_file.c_str(), 1);
  display_ = XOpenDisplay(server.name().c_str());
  ASSERT_NE(display_, nullptr) << "the key file does not let the test in";

  pid_ = test::StartWithoutSessionBus(
      "/bin/sh",
      {"-c", "cd '" + start.string() + "' && exec '" + test::BuiltProgram().string() +
                 "' 'Data=" + data.string() + "' 2>'" + errors.string() + "'"},
      {"DISPLAY=" + server.name(), "XAUTHORITY=keys/display-key"});
  ASSERT_NE(pid_, 0);
  ASSERT_TRUE(test::WaitUntil([&] { return test::Shown(display_, "Varnodex 2000"); }, 60s))
      << test::FileBytes(errors);
  // The box saying where the data lives: the program went on past its frame on this display.
  EXPECT_TRUE(test::WaitUntil([&] { return test::Shown(display_, "Data Folder"); }, 60s))
      << test::FileBytes(errors);
  EXPECT_EQ(test::FileBytes(errors).find("uthorization"), std::string::npos)
      << test::FileBytes(errors);
}

}  // namespace
}  // namespace vx
