// A team's data folder on a real database server (the tests' cluster): the administrator's
// one set-up makes the tables and gives the members the records alone, and every helper program
// that opens the program's tables opens them on the server, as a member, where VX keeps them.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/message_link.h"
#include "datadll/dictionary/message_tables.h"
#include "datadll/dictionary/user_tables.h"
#include "datadll/dictionary/vx_files.h"
#include "platform/program_folder.h"
#include "program/common/data_server.h"
#include "program/tools/server_set_up.h"
#include "runtime/storage/file.h"
#include "runtime/storage/server_store.h"
#include "runtime/storage/table_backend.h"
#include "support/command_run.h"
#include "support/local_pg_cluster.h"
#include "support/team_roles.h"
#include "support/temp_folder.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY";

class TeamServerHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(platform::RunningProgramFolder() / "vx-msg"))
      GTEST_SKIP() << "helpers not built";
    cluster_ = test::LocalPgCluster::Get();
    ASSERT_NE(cluster_, nullptr);
    ASSERT_EQ(test::MakeTeamRoles(*cluster_, team_, ann_, "ann-pw"), "");
    ASSERT_TRUE(cluster_->FreshDatabase(db_));
    old_ = fs::current_path();
    fs::current_path(folder_.path());
    VX_Files_Load();
  }
  void TearDown() override {
    storage::InstallTableStore(nullptr);
    if (VX_Files_Loaded()) VX_Files_Unload();
    if (!old_.empty()) fs::current_path(old_);
    if (!cluster_) return;
    cluster_->Admin("DROP DATABASE IF EXISTS " + db_ + " WITH (FORCE)");
    for (const std::string& role : {ann_, team_}) cluster_->Admin("DROP ROLE IF EXISTS " + role);
  }

  // The data folder names the server, connecting as ann with `password`.
  void NameServer(const std::string& password) {
    const storage::ServerSettings s = cluster_->Settings(db_, ann_, password);
    std::ofstream(kServerFile) << "[Server]\nHost=" << s.host << "\nPort=" << s.port
                               << "\nDatabase=" << s.dbname << "\nUser=" << s.user
                               << "\nPassword=" << s.password << "\n";
    ASSERT_EQ(::chmod(kServerFile, 0600), 0);
  }
  // Writes a message for the message program as ann's VX does, through the program's tables.
  static void AddMessageAsAnn(std::int32_t& id) {
    ASSERT_EQ(UseProgramTables(), "");
    storage::File& link = storage::File::For(MSGLINK_TABLE());
    ASSERT_EQ(link.Open(), 0) << FILEERROR();
    ASSERT_EQ(AddMessageLink("Call Anna", "About the budget", "", id), 0) << FILEERROR();
    link.Close();
    storage::InstallTableStore(nullptr);
  }
  // What the helper says on either output, but the line every program says without a display.
  test::CommandRun Run(const std::string& helper, const std::string& args) const {
    test::CommandRun run = test::RunCommandLine(
        "cd '" + folder_.path().string() + "' && " + kNoDisplay + " '" +
        (platform::RunningProgramFolder() / helper).string() + "' " + args + " 2>&1");
    const std::string said = "VX: no display";
    for (std::size_t at = run.output.find(said); at != std::string::npos;
         at = run.output.find(said))
      run.output.erase(at, run.output.find('\n', at) + 1 - at);
    return run;
  }
  // ann's own statement on the server; "" when it ran, else the server's refusal.
  std::string AsAnn(const std::string& sql) const {
    const storage::ServerSettings s = cluster_->Settings(db_, ann_, "ann-pw");
    const std::string conninfo = "host=" + s.host + " port=" + s.port + " dbname=" + s.dbname +
                                 " user=" + s.user + " password=ann-pw";
    PGconn* conn = PQconnectdb(conninfo.c_str());
    PGresult* r = PQexec(conn, sql.c_str());
    const ExecStatusType st = PQresultStatus(r);
    std::string error = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK
                            ? std::string()
                            : std::string(PQresultErrorMessage(r));
    PQclear(r);
    PQfinish(conn);
    return error;
  }

  test::LocalPgCluster* cluster_ = nullptr;
  const std::string team_ = test::LocalPgCluster::Name("helpers_team");
  const std::string ann_ = test::LocalPgCluster::Name("helpers_ann");
  const std::string db_ = test::LocalPgCluster::Name("vx_helpers");
  test::TempFolder folder_{"vx team helpers"};
  fs::path old_;
};

TEST_F(TeamServerHelpers, TheSetUpLeavesMembersTheRecordsAndNoRightOverTheTables) {
  const SetUpReport report = SetUpServerTables(cluster_->Settings(db_), team_);
  ASSERT_TRUE(report.ok()) << report.problems.front();
  EXPECT_GT(report.tables, 10u);
  EXPECT_EQ(report.made.size(), report.tables);
  EXPECT_EQ(cluster_->Scalar("SELECT count(*) FROM pg_tables WHERE schemaname = 'public' AND "
                             "tableowner <> current_user",
                             db_),
            "0");

  // ann works with the records as the program does ...
  NameServer("ann-pw");
  std::int32_t id = 0;
  ASSERT_NO_FATAL_FAILURE(AddMessageAsAnn(id));
  const std::string messages = "\"" + storage::ServerTableName(MSGLINK_TABLE().StoredName()) + "\"";
  EXPECT_EQ(AsAnn("UPDATE " + messages + " SET \"Title\" = 'x' WHERE false"), "");

  // The users' task states tell of their changes, a member's too.
  const std::string states = "\"" + storage::ServerTableName(VXUSD_TABLE().StoredName()) + "\"";
  const std::string triggers = "SELECT count(*) FROM pg_trigger WHERE tgrelid = '" + states +
                               "'::regclass AND tgname = 'vx_changes'";
  EXPECT_EQ(cluster_->Scalar(triggers, db_), "1");
  EXPECT_EQ(AsAnn("DELETE FROM " + states + " WHERE false"), "");

  // ... but may not drop, change or make a table, nor its trigger.
  for (const std::string& sql :
       {std::string("DROP TABLE \"VX97!S\""),
        std::string("ALTER TABLE \"VX97!S\" ADD COLUMN x int"), std::string("TRUNCATE vx_claims"),
        std::string("DELETE FROM vx_tables"), std::string("CREATE TABLE mine (x int)"),
        std::string("CREATE INDEX mine ON \"VX97!S\" (vx_pos)"),
        "DROP TRIGGER vx_changes ON " + states, std::string("DROP FUNCTION vx_changes()"),
        std::string("CREATE OR REPLACE FUNCTION vx_changes() RETURNS trigger LANGUAGE sql AS "
                    "'SELECT NULL::trigger'")}) {
    EXPECT_NE(AsAnn(sql), "") << sql << " was allowed";
  }
  EXPECT_EQ(cluster_->Scalar("SELECT count(*) FROM \"VX97!S\"", db_), "0");

  // Run again (after an upgrade), it keeps what is there.
  const SetUpReport again = SetUpServerTables(cluster_->Settings(db_), team_);
  EXPECT_TRUE(again.ok()) << again.problems.front();
  EXPECT_TRUE(again.made.empty());
  EXPECT_EQ(cluster_->Scalar("SELECT count(*) FROM " + messages, db_), "1");
  EXPECT_EQ(cluster_->Scalar(triggers, db_), "1");
}

// A server set up by a version before the trigger gets it when the set-up runs again.
TEST_F(TeamServerHelpers, SettingUpAgainGivesAnEarlierServerTheTrigger) {
  ASSERT_TRUE(SetUpServerTables(cluster_->Settings(db_), team_).ok());
  const std::string states = "\"" + storage::ServerTableName(VXUSD_TABLE().StoredName()) + "\"";
  ASSERT_EQ(
      cluster_->Admin("DROP TRIGGER vx_changes ON " + states + "; DROP FUNCTION vx_changes()", db_),
      "");
  const SetUpReport again = SetUpServerTables(cluster_->Settings(db_), team_);
  EXPECT_TRUE(again.ok()) << again.problems.front();
  EXPECT_EQ(cluster_->Scalar("SELECT count(*) FROM pg_trigger WHERE tgrelid = '" + states +
                                 "'::regclass AND tgname = 'vx_changes'",
                             db_),
            "1");
}

TEST_F(TeamServerHelpers, ADatabaseTheMembersOwnIsRefusedNamingTheWayOut) {
  ASSERT_EQ(cluster_->Admin("ALTER DATABASE " + db_ + " OWNER TO " + team_), "");
  const SetUpReport report = SetUpServerTables(cluster_->Settings(db_), team_);
  ASSERT_FALSE(report.ok());
  EXPECT_NE(report.problems.front().find("ALTER DATABASE"), std::string::npos)
      << report.problems.front();
  const SetUpReport nobody = SetUpServerTables(cluster_->Settings(db_), "vx_no_such_role");
  ASSERT_FALSE(nobody.ok());
  EXPECT_NE(nobody.problems.front().find("there is no role"), std::string::npos);
}

TEST_F(TeamServerHelpers, EveryHelperOpensTheTablesOnTheServer) {
  ASSERT_TRUE(SetUpServerTables(cluster_->Settings(db_), team_).ok());
  NameServer("ann-pw");
  std::int32_t id = 0;
  ASSERT_NO_FATAL_FAILURE(AddMessageAsAnn(id));
  storage::File& link = storage::File::For(MSGLINK_TABLE());

  // The message program finds the message the scheduler wrote on the server.
  test::CommandRun run = Run("vx-msg", "ID=" + std::to_string(id));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "");
  run = Run("vx-msg", "ID=" + std::to_string(id + 1));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, "vx-msg: no message " + std::to_string(id + 1) + "\n");

  // The maintenance program opens and counts the server's tables.
  run = Run("vx-dbase", "");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("MSGLINK: 1 records"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("tables on the database server (host 127.0.0.1, port " +
                            std::to_string(cluster_->port()) + ", database " + db_ + ")"),
            std::string::npos)
      << run.output;

  // The backup program dumps the server's tables into data files the program reads back.
  run = Run("vx-backup", "VX97.TPS");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("backed up to " + (folder_.path() / "Backup").string()),
            std::string::npos)
      << run.output;
  const fs::path dump = fs::directory_iterator(folder_.path() / "Backup")->path();
  EXPECT_EQ(fs::status(dump).permissions(), fs::perms(0700));
  fs::current_path(dump);
  ASSERT_EQ(link.Open(), 0);
  ML = MSGLINK_RECORD{};
  ML.ID = id;
  EXPECT_EQ(link.Get(ML_K_ID), 0);
  EXPECT_EQ(ML.Title.str(), "Call Anna");
  link.Close();
  fs::current_path(folder_.path());
}

// A member's copy of their folder's tables over the team's is refused by the server, said once
// in its words with whose step the copy is; the team's tables stay as they were.
TEST_F(TeamServerHelpers, AMembersCopyToTheServerNamesTheAdministratorsStep) {
  ASSERT_TRUE(SetUpServerTables(cluster_->Settings(db_), team_).ok());
  NameServer("ann-pw");
  std::int32_t id = 0;
  ASSERT_NO_FATAL_FAILURE(AddMessageAsAnn(id));
  storage::File& link = storage::File::For(MSGLINK_TABLE());
  ASSERT_EQ(link.Create(), 0) << FILEERROR();  // the folder's own table, with no record
  link.Close();

  const test::CommandRun run = Run("vx-dbase", "--to-server");
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  EXPECT_TRUE(run.output.find("must be owner") != std::string::npos ||
              run.output.find("permission denied") != std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("administrator's step"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("vx-dbase --set-up-server"), std::string::npos) << run.output;
  const std::string messages = "\"" + storage::ServerTableName(MSGLINK_TABLE().StoredName()) + "\"";
  EXPECT_EQ(cluster_->Scalar("SELECT count(*) FROM " + messages, db_), "1");
}

TEST_F(TeamServerHelpers, AServerThatRefusesTheLoginIsSaidOnceByEveryHelper) {
  ASSERT_TRUE(SetUpServerTables(cluster_->Settings(db_), team_).ok());
  NameServer("wrong-pw");
  for (const char* helper :
       {"vx-msg ID=1", "vx-dbase", "vx-dbase --from-server", "vx-backup VX97.TPS"}) {
    SCOPED_TRACE(helper);
    const std::string command(helper);
    const std::size_t space = command.find(' ');
    const test::CommandRun run =
        Run(command.substr(0, space), space == std::string::npos ? "" : command.substr(space + 1));
    EXPECT_EQ(run.status, 2) << run.output;
    // One line, with the server's own reason; never the password.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_NE(run.output.find("password authentication failed"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("wrong-pw"), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace vx
