// What one member of a team can do to another through their own log-in on the database server
// (the tests' cluster), after the administrator's set-up: with a plain client, nothing of
// another person's claims, user record or task states, and a task's program or script they
// rewrote is not run by the other person's VX, which logs why.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <string>
#include <utility>
#include <vector>

#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/schedule_table.h"
#include "datadll/dictionary/scripting_table.h"
#include "datadll/dictionary/table_managers.h"
#include "datadll/dictionary/user_tables.h"
#include "datadll/dictionary/vx_files.h"
#include "program/common/program_services.h"
#include "program/due_tasks/run_task_program.h"
#include "program/due_tasks/task_program_author.h"
#include "program/tools/member_rights.h"
#include "program/tools/server_set_up.h"
#include "runtime/storage/errors.h"
#include "runtime/storage/file.h"
#include "runtime/storage/server_claims.h"
#include "runtime/storage/server_store.h"
#include "runtime/storage/table_backend.h"
#include "runtime/text_functions.h"
#include "support/local_pg_cluster.h"
#include "support/team_roles.h"

namespace vx {
namespace {

std::string Table(const storage::TableDef& def) { return QuotedServerTable(def); }

// Adds a copy of the rows of `def` that match `where`, with `column` set to `value`.
std::string CopyRowSql(const storage::TableDef& def, const std::string& column,
                       const std::string& value, const std::string& where) {
  std::string names, values;
  for (const storage::FieldDef& f : def.fields) {
    names += (names.empty() ? "\"" : ", \"") + f.name + "\"";
    values += (values.empty() ? "" : ", ") + (f.name == column ? value : "\"" + f.name + "\"");
  }
  return "INSERT INTO " + Table(def) + " (" + names + ") SELECT " + values + " FROM " + Table(def) +
         " WHERE " + where;
}

class TeamMemberRights : public ::testing::Test {
 protected:
  void SetUp() override {
    cluster_ = test::LocalPgCluster::Get();
    ASSERT_NE(cluster_, nullptr);
    ASSERT_EQ(test::MakeTeamRoles(*cluster_, team_, {{ann_, "ann-pw"}, {bob_, "bob-pw"}}), "");
    ASSERT_TRUE(cluster_->FreshDatabase(db_));
    VX_Files_Load();
    const SetUpReport report = SetUpServerTables(cluster_->Settings(db_), team_);
    ASSERT_TRUE(report.ok()) << report.problems.front();
    ASSERT_NO_FATAL_FAILURE(StoreAnnsRecords());
  }
  void TearDown() override {
    storage::InstallTableStore(nullptr);
    if (VX_Files_Loaded()) VX_Files_Unload();
    if (!cluster_) return;
    cluster_->Admin("DROP DATABASE IF EXISTS " + db_ + " WITH (FORCE)");
    for (const std::string& role : {ann_, bob_, team_})
      cluster_->Admin("DROP ROLE IF EXISTS " + role);
  }

  void UseStoreOf(const std::string& member, const std::string& password) const {
    storage::InstallTableStore(storage::MakeServerStore(cluster_->Settings(db_, member, password)));
  }
  // As ann's VX stores them: her tasks 1 and 2 with a script step each, her user record and
  // her state of task 1.
  void StoreAnnsRecords() const {
    UseStoreOf(ann_, "ann-pw");
    storage::File& tasks = storage::File::For(SCHEDULE_TABLE());
    storage::File& steps = storage::File::For(SCRIPTING_TABLE());
    storage::File& users = storage::File::For(USERS_TABLE());
    storage::File& states = storage::File::For(VXUSD_TABLE());
    for (storage::File* file : {&tasks, &steps, &users, &states})
      ASSERT_EQ(file->Open(), 0) << FILEERROR();
    for (std::int32_t id : {1, 2}) {
      SCH = SCHEDULE_RECORD{};
      SCH.ID = id;
      SCH.Command = "ann.sh";
      ASSERT_EQ(tasks.Add(), 0) << FILEERROR();
      SCR = SCRIPTING_RECORD{};
      SCR.ID = id;
      SCR.Sequence = 1;
      ASSERT_EQ(steps.Add(), 0) << FILEERROR();
    }
    U_ = USERS_RECORD{};
    U_.USER = ann_;
    U_.PASSWORD = "ann-secret";
    ASSERT_EQ(users.Add(), 0) << FILEERROR();
    US = VXUSD_RECORD{};
    US.USER = ann_;
    US.ID = 1;
    US.DATE = 80000;
    ASSERT_EQ(states.Add(), 0) << FILEERROR();
    for (storage::File* file : {&tasks, &steps, &users, &states}) file->Close();
    storage::InstallTableStore(nullptr);
  }

  // bob's own statement through a plain client: "" when it changed a row, "no row" when it
  // changed none, else the server's refusal.
  std::string AsBob(const std::string& sql) const {
    const storage::ServerSettings s = cluster_->Settings(db_, bob_, "bob-pw");
    const std::string conninfo = "host=" + s.host + " port=" + s.port + " dbname=" + s.dbname +
                                 " user=" + s.user + " password=bob-pw";
    PGconn* conn = PQconnectdb(conninfo.c_str());
    PGresult* r = PQexec(conn, sql.c_str());
    std::string said;
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
      said = PQresultErrorMessage(r);
    else if (std::string(PQcmdTuples(r)) == "0")
      said = "no row";
    PQclear(r);
    PQfinish(conn);
    return said;
  }
  std::string Scalar(const std::string& sql) const { return cluster_->Scalar(sql, db_); }

  test::LocalPgCluster* cluster_ = nullptr;
  const std::string team_ = test::LocalPgCluster::Name("rights_team");
  const std::string ann_ = test::LocalPgCluster::Name("rights_ann");
  const std::string bob_ = test::LocalPgCluster::Name("rights_bob");
  const std::string db_ = test::LocalPgCluster::Name("vx_rights");
};

TEST_F(TeamMemberRights, AMemberCannotWriteAsAnotherThroughTheServer) {
  const std::string users = Table(USERS_TABLE());
  const std::string states = Table(VXUSD_TABLE());
  const std::string anns = "\"USER\" = '" + ann_ + "'";
  // What the server holds of claims, user records and task states.
  const auto held = [&] {
    return Scalar(
        "SELECT string_agg(t::text, ';' ORDER BY t::text) FROM (SELECT name FROM "
        "vx_claims UNION ALL SELECT \"PASSWORD\" || \"USER\" FROM " +
        users + " UNION ALL SELECT \"USER\" || \"ID\" || \"DATE\" FROM " + states + ") t");
  };
  const std::string before = held();
  const struct {
    const char* what;
    std::string sql;
  } kTries[] = {
      {"claims a run in ann's name",
       "INSERT INTO vx_claims (name) VALUES ('run 1 " + UPPER(ann_) + " 80000 360001')"},
      {"claims one with ann's name after a space in its own",
       "INSERT INTO vx_claims (name) VALUES ('run 1 X " + UPPER(ann_) + " 80000 360001')"},
      {"changes a claim", "UPDATE vx_claims SET name = name || 'x'"},
      {"deletes the claims", "DELETE FROM vx_claims"},
      {"changes ann's password", "UPDATE " + users + " SET \"PASSWORD\" = 'x' WHERE " + anns},
      {"takes ann's user record", "UPDATE " + users + " SET \"USER\" = '" + bob_ + "'"},
      {"deletes ann's user record", "DELETE FROM " + users + " WHERE " + anns},
      {"adds a user record for somebody else", CopyRowSql(USERS_TABLE(), "USER", "'carol'", anns)},
      {"moves ann's next run", "UPDATE " + states + " SET \"DATE\" = 1 WHERE " + anns},
      {"takes ann's state of a task", "UPDATE " + states + " SET \"USER\" = '" + bob_ + "'"},
      {"deletes ann's state of her task", "DELETE FROM " + states + " WHERE " + anns},
      {"gives ann a task bob did not write", CopyRowSql(VXUSD_TABLE(), "ID", "2", anns)},
  };
  for (const auto& attempt : kTries) {
    EXPECT_NE(AsBob(attempt.sql), "") << "bob " << attempt.what << ": allowed";
  }
  EXPECT_EQ(held(), before);

  // What bob's own VX does in his own name goes on: his claim, his user record and his state of
  // a task, which he also takes out again.
  const std::string own = "'" + bob_ + "'";
  EXPECT_EQ(AsBob("INSERT INTO vx_claims (name) VALUES ('run 1 " + UPPER(bob_) + " 80000 360001')"),
            "");
  EXPECT_EQ(AsBob(CopyRowSql(USERS_TABLE(), "USER", own, anns)), "");
  EXPECT_EQ(AsBob("UPDATE " + users + " SET \"PASSWORD\" = 'b' WHERE \"USER\" = " + own), "");
  EXPECT_EQ(AsBob(CopyRowSql(VXUSD_TABLE(), "USER", own, anns)), "");
  EXPECT_EQ(AsBob("UPDATE " + states + " SET \"DATE\" = 2 WHERE \"USER\" = " + own), "");
  EXPECT_EQ(AsBob("DELETE FROM " + states + " WHERE \"USER\" = " + own), "");
}

// bob rewrites ann's task and a step of her other one, and claims to be her while doing it:
// the server records him, and ann's VX runs neither, saying why in the event log.
TEST_F(TeamMemberRights, AProgramAnotherMemberStoredDoesNotRunHere) {
  const std::string tasks = Table(SCHEDULE_TABLE());
  UseStoreOf(ann_, "ann-pw");
  EXPECT_EQ(TaskProgramRefusal(1), "");
  EXPECT_EQ(TaskProgramRefusal(2), "");

  ASSERT_EQ(AsBob("UPDATE " + tasks + " SET \"Command\" = 'bob.sh', vx_stored_by = '" + ann_ +
                  "' WHERE \"ID\" = 1"),
            "");
  ASSERT_EQ(AsBob(CopyRowSql(SCRIPTING_TABLE(), "Sequence", "2", "\"ID\" = 2")), "");
  EXPECT_EQ(TaskProgramRefusal(1), "stored by " + bob_);
  EXPECT_EQ(TaskProgramRefusal(2), "stored by " + bob_);

  std::vector<std::pair<std::string, std::string>> log;
  {
    ScopedProgramServices recorder(
        &ProgramServices::task_log,
        [&log](std::string_view text, std::string_view label) { log.emplace_back(text, label); });
    EXPECT_FALSE(RunTaskProgram(DueTaskProgram(1, "bob.sh", "")));
  }
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].first, "bob.sh not run: stored by " + bob_);
  EXPECT_EQ(log[0].second, "Run Program");

  // What the administrator stores runs on every member's computer.
  ASSERT_EQ(
      cluster_->Admin("UPDATE " + tasks + " SET \"Command\" = 'admin.sh' WHERE \"ID\" = 1", db_),
      "");
  EXPECT_EQ(TaskProgramRefusal(1), "");
  storage::InstallTableStore(nullptr);
}

// A change of a task's run state alone is not a change of what it runs; a member's VX claims its
// runs in its own name.
TEST_F(TeamMemberRights, RunStateChangesKeepTheAuthorAndOwnClaimsAreStored) {
  const std::string tasks = Table(SCHEDULE_TABLE());
  ASSERT_EQ(AsBob("UPDATE " + tasks + " SET \"Date\" = 5, \"Disabled\" = 1, vx_stored_by = '" +
                  bob_ + "' WHERE \"ID\" = 1"),
            "");
  EXPECT_EQ(Scalar("SELECT vx_stored_by FROM " + tasks + " WHERE \"ID\" = 1"), ann_);

  UseStoreOf(ann_, "ann-pw");
  EXPECT_EQ(storage::ClaimOnce("run 1 " + UPPER(ann_) + " 80000 360001"),
            storage::ClaimResult::Ours)
      << FILEERROR();
  EXPECT_EQ(storage::ClaimOnce("run 1 " + UPPER(bob_) + " 80000 360001"),
            storage::ClaimResult::Failed);
  EXPECT_NE(FILEERROR().find("row-level security"), std::string::npos) << FILEERROR();
  storage::InstallTableStore(nullptr);
}

// Deleting a task takes every person's state of it with it: the program does so for the task's
// writer, and the server refuses anybody else, the task and every state of it kept whole.
TEST_F(TeamMemberRights, ATaskOthersKeepAStateOfIsDeletedByItsWriterAlone) {
  const std::string anns = "\"USER\" = '" + ann_ + "'";
  ASSERT_EQ(AsBob(CopyRowSql(VXUSD_TABLE(), "USER", "'" + bob_ + "'", anns)), "");
  const auto delete_task_one = [] {
    ACCESS_SCHEDULE->Open();
    SCH = SCHEDULE_RECORD{};
    SCH.ID = 1;
    int code = ACCESS_SCHEDULE->TryFetch(SCH_KEYID);
    if (code == 0) {
      RELATE_SCHEDULE->Open();
      code = RELATE_SCHEDULE->Delete(false);
      RELATE_SCHEDULE->Close();
    }
    ACCESS_SCHEDULE->Close();
    return code;
  };
  const std::string left = "SELECT (SELECT count(*) FROM " + Table(SCHEDULE_TABLE()) +
                           " WHERE \"ID\" = 1) || ' ' || (SELECT count(*) FROM " +
                           Table(VXUSD_TABLE()) + " WHERE \"ID\" = 1)";
  UseStoreOf(bob_, "bob-pw");
  EXPECT_NE(delete_task_one(), 0);
  EXPECT_EQ(Scalar(left), "1 2");
  UseStoreOf(ann_, "ann-pw");
  EXPECT_EQ(delete_task_one(), 0) << FILEERROR();
  EXPECT_EQ(Scalar(left), "0 0");
  storage::InstallTableStore(nullptr);
}

// A server whose tables do not say who stored them (set up by an earlier version) runs nothing
// of a task on a member's computer, and everything on the computer of the tables' owner.
TEST_F(TeamMemberRights, WithoutTheRecordOfAuthorsOnlyTheOwnersVxRunsPrograms) {
  ASSERT_EQ(
      cluster_->Admin(
          "ALTER TABLE " + Table(SCHEDULE_TABLE()) + " DROP COLUMN vx_stored_by CASCADE", db_),
      "");
  UseStoreOf(ann_, "ann-pw");
  EXPECT_NE(TaskProgramRefusal(1).find("vx-dbase --set-up-server"), std::string::npos);
  storage::InstallTableStore(storage::MakeServerStore(cluster_->Settings(db_)));
  EXPECT_EQ(TaskProgramRefusal(1), "");
  storage::InstallTableStore(nullptr);
}

}  // namespace
}  // namespace vx
