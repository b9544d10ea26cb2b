// A log-in the database server (the tests' cluster) refuses while the program runs: one box in
// the server's words with Retry, which tries once; refused again it comes back, and once the
// password is mended the connections log in again.
#include "program/common/log_in_retry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "runtime/message_box.h"
#include "runtime/storage/errors.h"
#include "runtime/storage/server_connection.h"
#include "runtime/threads.h"
#include "support/local_pg_cluster.h"
#include "support/test_driver.h"

namespace vx {
namespace {

TEST(LogInRetry, ARefusalIsOneBoxWhoseRetryLetsTheProgramInOnceMended) {
  test::LocalPgCluster* cluster = test::LocalPgCluster::Get();
  ASSERT_NE(cluster, nullptr);
  const std::string role = test::LocalPgCluster::Name("retry_ann");
  ASSERT_EQ(cluster->Admin("DROP ROLE IF EXISTS " + role + "; CREATE ROLE " + role +
                           " LOGIN PASSWORD 'old-pw'"),
            "");
  // The program's log-in still has the old password when the server's has changed.
  const storage::ServerSettings settings = cluster->Settings("postgres", role, "old-pw");
  ASSERT_EQ(cluster->Admin("ALTER ROLE " + role + " PASSWORD 'new-pw'"), "");
  std::string reason;
  {
    storage::ServerConnection conn(settings, 0);
    ASSERT_NE(conn.Ready({}), 0);
    reason = FILEERROR();
  }
  const auto logs_in = [&] {
    storage::ServerConnection conn(settings, 0);
    return conn.Ready({}) == 0;
  };

  // The program runs meanwhile (a box asked while it closes down takes its default unseen).
  std::atomic<bool> ended{false};
  const auto run_until_ended = [&](bool* offered) {
    return [&ended, &reason, &settings, offered] {
      *offered = OfferLogInRetry(reason, &settings);
      while (!ended) SleepFor(std::chrono::milliseconds(10));
    };
  };
  {
    TestDriver ui(std::chrono::seconds(30));
    bool offered = false;
    ui.Start(run_until_ended(&offered));
    const SeenRequest first = ui.WaitMessage(BUTTON_RETRY);
    EXPECT_EQ(first.caption, kLogInRefusedCaption);
    EXPECT_EQ(first.buttons, BUTTON_RETRY | BUTTON_CANCEL);
    EXPECT_NE(first.text.find("password authentication failed"), std::string::npos) << first.text;
    EXPECT_NE(first.text.find("press Retry"), std::string::npos) << first.text;
    EXPECT_EQ(first.text.find("old-pw"), std::string::npos);
    // Refused again: the box comes back; closed, nothing logs in again by itself.
    const SeenRequest again = ui.WaitMessage(BUTTON_CANCEL);
    EXPECT_EQ(again.caption, kLogInRefusedCaption);
    ended = true;
    ui.Finish();
    EXPECT_TRUE(offered);
    EXPECT_EQ(ui.Messages().size(), 2u);
  }
  EXPECT_FALSE(logs_in()) << "a refusal is kept until the person acts";

  ASSERT_EQ(cluster->Admin("ALTER ROLE " + role + " PASSWORD 'old-pw'"), "");
  {
    ended = false;
    TestDriver ui(std::chrono::seconds(30));
    bool offered = false;
    ui.Start(run_until_ended(&offered));
    ui.WaitMessage(BUTTON_RETRY);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!logs_in() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(logs_in()) << FILEERROR();
    ended = true;
    ui.Finish();
    EXPECT_EQ(ui.Messages().size(), 1u) << "let in: no box comes back";
  }

  // A server that does not answer is the caller's box to show, not this one.
  EXPECT_FALSE(OfferLogInRetry("could not connect to server: Connection refused", &settings));
  EXPECT_FALSE(OfferLogInRetry(reason, nullptr));
  cluster->Admin("DROP ROLE IF EXISTS " + role);
}

}  // namespace
}  // namespace vx
