// A database server that does not answer at start: one window names it (host, port, database)
// with its reason, waits for it and lets the start go on by itself once it answers, or ends the
// program at End.
#include "program/shell/data_server_wait.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <string>

#include "support/test_driver.h"

namespace vx {
namespace {

constexpr std::string_view kCaption = "Database Server Not Reachable";

storage::ServerSettings Team() {
  storage::ServerSettings s;
  s.host = "127.0.0.1";
  s.port = "1";  // nothing listens there
  s.dbname = "varnodex";
  s.user = "ann";
  s.password = "s3cret";
  s.connect_timeout_seconds = 2;
  return s;
}

TEST(DataServerWait, AServerThatAnswersShowsNothing) {
  TestDriver ui;
  bool went_on = false;
  ui.Start([&] { went_on = WaitForDataServer(Team(), [](const auto&) { return std::string(); }); });
  ui.Finish();
  EXPECT_TRUE(went_on);
  EXPECT_TRUE(ui.OpenTitles().empty());
  EXPECT_TRUE(ui.Messages().empty());
}

// The real try against a port where nothing listens: the server and libpq's reason are named,
// never the password; End ends the start.
TEST(DataServerWait, TheWindowNamesTheServerAndItsReasonAndEndEndsTheStart) {
  TestDriver ui;
  bool went_on = true;
  ui.Start([&] { went_on = WaitForDataServer(Team()); });
  DriverWindow window = ui.WaitWindow(kCaption);
  const std::string text = window.ControlNumber(1).Value();
  EXPECT_NE(text.find("database server (host 127.0.0.1, port 1, database varnodex)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Connection refused"), std::string::npos) << text;
  EXPECT_NE(text.find("Varnodex waits for the server"), std::string::npos) << text;
  EXPECT_EQ(text.find("s3cret"), std::string::npos);
  window.Control("&End").Press();
  ui.WaitClosed(window);
  ui.Finish();
  EXPECT_FALSE(went_on);
  EXPECT_TRUE(ui.Messages().empty()) << "the window is the one word";
  EXPECT_EQ(ui.OpenTitles().size(), 0u);
}

TEST(DataServerWait, TheStartGoesOnByItselfOnceTheServerAnswers) {
  TestDriver ui(std::chrono::seconds(30));
  std::atomic<int> tries{0};
  const ServerProbe probe = [&tries](const storage::ServerSettings&) {
    return ++tries < 3 ? std::string("the database system is starting up") : std::string();
  };
  bool went_on = false;
  ui.Start([&] { went_on = WaitForDataServer(Team(), probe); });
  DriverWindow window = ui.WaitWindow(kCaption);
  DriverControl text = window.ControlNumber(1);
  ui.WaitUntil([&] { return text.Value().find("Tried again at") != std::string::npos; },
               "the second try said");
  ui.WaitClosed(window);
  ui.Finish();
  EXPECT_TRUE(went_on);
  EXPECT_EQ(tries, 3);
  EXPECT_TRUE(ui.Messages().empty());
}

}  // namespace
}  // namespace vx
