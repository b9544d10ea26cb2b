// A database server that does not answer at start: one window names it (host, port, database)
// with its reason, waits for it and lets the start go on by itself once it answers, or ends the
// program at End.
#include "program/shell/data_server_wait.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>

#include "runtime/storage/errors.h"
#include "runtime/storage/server_connection.h"
#include "runtime/storage/server_store.h"
#include "support/local_pg_cluster.h"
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

// A log-in role whose password is "right-pw"; "" when made, else the server's refusal.
std::string MakeRole(const test::LocalPgCluster& cluster, const std::string& role) {
  return cluster.Admin("DROP ROLE IF EXISTS " + role + "; CREATE ROLE " + role +
                       " LOGIN PASSWORD 'right-pw'");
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

TEST(DataServerWait, TheServersRefusalsOfALogInAreKnownFromItsWords) {
  const std::pair<const char*, bool> cases[] = {
      {"connection to server at \"db\" (10.0.0.5), port 5432 failed: FATAL:  password "
       "authentication failed for user \"ann\"",
       true},
      {"fe_sendauth: no password supplied", true},
      {"FATAL:  role \"ann\" does not exist", true},
      {"FATAL:  role \"ann\" is not permitted to log in", true},
      {"FATAL:  no pg_hba.conf entry for host \"10.0.0.9\", user \"ann\"", true},
      {"Connection refused", false},
      {"FATAL:  the database system is starting up", false},
      {"FATAL:  sorry, too many clients already", false},
      {"timeout expired", false},
  };
  for (const auto& [reason, refused] : cases)
    EXPECT_EQ(storage::LogInRefused(reason), refused) << reason;
}

// A wrong password against a real server: one window says the log-in was refused, in the
// server's words, and nothing tries again until Retry; a Retry after the password is mended
// lets the start go on.
TEST(DataServerWait, ARefusedLogInIsSaidOnceAndTriedAgainOnlyAtRetry) {
  test::LocalPgCluster* cluster = test::LocalPgCluster::Get();
  ASSERT_NE(cluster, nullptr);
  const std::string role = test::LocalPgCluster::Name("wait_ann");
  ASSERT_EQ(MakeRole(*cluster, role), "");
  std::atomic<int> tries{0};
  std::atomic<bool> mended{false};
  const ServerProbe probe = [&](const storage::ServerSettings& s) {
    ++tries;
    storage::ServerSettings as_given = s;
    if (mended) as_given.password = "right-pw";
    return storage::ReachServer(as_given);
  };
  TestDriver ui(std::chrono::seconds(30));
  bool went_on = false;
  ui.Start(
      [&] { went_on = WaitForDataServer(cluster->Settings("postgres", role, "wrong-pw"), probe); });
  DriverWindow window = ui.WaitWindow(kLogInRefusedCaption);
  const std::string text = window.ControlNumber(1).Value();
  EXPECT_NE(text.find("refused the log-in"), std::string::npos) << text;
  EXPECT_NE(text.find("password authentication failed"), std::string::npos) << text;
  EXPECT_EQ(text.find("wrong-pw"), std::string::npos);
  // Longer than the wait between two tries of a server that is away.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  EXPECT_EQ(tries, 1) << "a refused log-in is not tried again by itself";
  mended = true;
  window.Control("&Retry").Press();
  ui.WaitClosed(window);
  ui.Finish();
  EXPECT_TRUE(went_on);
  EXPECT_EQ(tries, 2);
  EXPECT_TRUE(ui.Messages().empty());
  cluster->Admin("DROP ROLE IF EXISTS " + role);
}

// Once the server refused a log-in, no connection of the program logs in again by itself, however
// many threads meet it: only the explicit try (the window's Retry) reaches the server.
TEST(DataServerWait, AfterARefusedLogInNoConnectionLogsInAgainUntilAnExplicitTry) {
  test::LocalPgCluster* cluster = test::LocalPgCluster::Get();
  ASSERT_NE(cluster, nullptr);
  const std::string role = test::LocalPgCluster::Name("latch_ann");
  ASSERT_EQ(MakeRole(*cluster, role), "");
  const storage::ServerSettings settings = cluster->Settings("postgres", role, "given-pw");
  {
    storage::ServerConnection first(settings, 0);
    EXPECT_NE(first.Ready({}), 0);
    EXPECT_TRUE(storage::LogInRefused(FILEERROR())) << FILEERROR();
    EXPECT_NE(storage::ServerAwayText(FILEERROR()).find("refused the log-in"), std::string::npos);
  }
  // The password given is the role's now: a connection still does not try it by itself.
  ASSERT_EQ(cluster->Admin("ALTER ROLE " + role + " PASSWORD 'given-pw'"), "");
  {
    storage::ServerConnection again(settings, 0);
    EXPECT_NE(again.Ready({}), 0) << "no log-in tried after a refusal";
  }
  EXPECT_EQ(storage::ReachServer(settings), "");
  {
    storage::ServerConnection after(settings, 0);
    EXPECT_EQ(after.Ready({}), 0) << FILEERROR();
  }
  cluster->Admin("DROP ROLE IF EXISTS " + role);
}

}  // namespace
}  // namespace vx
