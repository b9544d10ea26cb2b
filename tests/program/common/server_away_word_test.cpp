// A database server that goes away while the program runs: every table that fails for it, on
// any path (a file manager's open or read, a numbered warning), adds nothing to the one box of
// the outage, which names the server and its reason; the next outage is said again once the
// server has answered in between. A failure of another kind keeps its own box and text.
#include <gtest/gtest.h>

#include <string>

#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/table_managers.h"
#include "framework/file_manager.h"
#include "program/common/numbered_warnings.h"
#include "program/shell_fixture.h"
#include "runtime/storage/server_connection.h"
#include "runtime/storage/server_store.h"
#include "runtime/storage/stored_name.h"
#include "runtime/storage/table_backend.h"

namespace vx {
namespace {

class ServerAwayWord : public test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    storage::ServerSettings away;
    away.host = "127.0.0.1";
    away.port = "1";  // nothing listens there
    away.dbname = "team";
    away.connect_timeout_seconds = 2;
    storage::InstallTableStore(storage::MakeServerStore(away));
    storage::ServerAnsweredAgain();
  }
  void TearDown() override {
    storage::InstallTableStore(nullptr);
    ShellTest::TearDown();
  }
};

TEST_F(ServerAwayWord, EveryFailureOfAnOutageIsTheOneBoxNamingTheServer) {
  EXPECT_NE(ACCESS_SCHEDULE->Open(), 0);
  EXPECT_NE(ACCESS_TODO->Open(), 0);
  EXPECT_NE(ACCESS_SCHEDULE->Open(), 0);
  EXPECT_NE(storage::File::For(SCHEDULE_TABLE()).Open(), 0);
  ShowNamedWarning(30, "VX97.TPS");
  ASSERT_EQ(reporter_.shown.size(), 1u);
  EXPECT_EQ(reporter_.shown[0].caption, "Database Server Not Reachable");
  EXPECT_NE(reporter_.shown[0].text.find(
                "the database server (host 127.0.0.1, port 1, database team), which cannot be "
                "reached: connection to server at \"127.0.0.1\", port 1 failed"),
            std::string::npos)
      << reporter_.shown[0].text;
  EXPECT_NE(reporter_.shown[0].text.find("Varnodex waits for the server"), std::string::npos);
  EXPECT_EQ(reporter_.shown[0].text.find("VX97.TPS"), std::string::npos);

  // Answered in between: the next outage is its own word.
  storage::ServerAnsweredAgain();
  EXPECT_NE(ACCESS_TODO->Open(), 0);
  EXPECT_NE(ACCESS_TODO->Open(), 0);
  EXPECT_EQ(reporter_.shown.size(), 2u);
}

// A refusal or any other failure is no outage: its box stays, naming the table on the server
// (never a file of the data folder that does not exist) with the server's own text.
TEST_F(ServerAwayWord, OtherFailuresNameTheTableOnTheServer) {
  EXPECT_EQ(storage::FileOnDisk("VX97\\!s"),
            "table VX97!S on the database server (host 127.0.0.1, port 1, database team)");
  storage::SetError(storage::kDriverError, "VX97\\!s", 42501,
                    "permission denied for table VX97!S (SQLSTATE 42501)");
  ShowNumberedWarning(35, "");
  ASSERT_EQ(reporter_.shown.size(), 1u);
  EXPECT_EQ(reporter_.shown[0].caption, "Record Retrieval Error");
  EXPECT_NE(reporter_.shown[0].text.find("permission denied for table VX97!S"), std::string::npos)
      << reporter_.shown[0].text;
}

}  // namespace
}  // namespace vx
